// Texts longer than one message: the parts, their headers and lengths, and the reference.

#include "gsm/concatenation.h"

#include <QtTest>

using namespace tavrel::gsm;

namespace {

const QString kNumber = QStringLiteral("+70001112233");

QString repeated(const QString& phrase, qsizetype length)
{
    return phrase.repeated(length / phrase.size() + 1).left(length);
}

QString cyrillic(qsizetype length)
{
    return repeated(QStringLiteral("Дневник: алгебра 5, ДЗ §12. "), length);
}

QString latin(qsizetype length)
{
    return repeated(QStringLiteral("Ocenki: 5 @ £ ÄÖÑÜ à; DZ 12. "), length);
}

} // namespace

class ConcatenationTest : public QObject
{
    Q_OBJECT

private slots:
    void parts_data();
    void parts();
    void referenceChangesPerMessage();
    void knownPdus_data();
    void knownPdus();
    void headersOfEveryLength_data();
    void headersOfEveryLength();
};

void ConcatenationTest::parts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coding");
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<QStringList>("udl");
    const int ucs2 = SmsPdu::Ucs2;
    const int gsm7 = SmsPdu::Gsm7;
    QTest::newRow("empty") << QString() << ucs2 << QList<int>{0} << QStringList{"00"};
    QTest::newRow("UCS-2 66: one message")
        << cyrillic(66) << ucs2 << QList<int>{66} << QStringList{"84"};
    QTest::newRow("UCS-2 67: 66 and 1")
        << cyrillic(67) << ucs2 << QList<int>{66, 1} << QStringList{"8A", "08"};
    QTest::newRow("UCS-2 132: two full parts")
        << cyrillic(132) << ucs2 << QList<int>{66, 66} << QStringList{"8A", "8A"};
    QTest::newRow("UCS-2 133: three parts")
        << cyrillic(133) << ucs2 << QList<int>{66, 66, 1} << QStringList{"8A", "8A", "08"};
    QTest::newRow("UCS-2 keeps a surrogate pair in one part")
        << QString(65, u'Ж') + QStringLiteral("😀Ж") << ucs2 << QList<int>{65, 3}
        << QStringList{"88", "0C"};
    QTest::newRow("7-bit 131: one message")
        << latin(131) << gsm7 << QList<int>{131} << QStringList{"83"};
    QTest::newRow("7-bit 132: one message")
        << latin(132) << gsm7 << QList<int>{132} << QStringList{"84"};
    QTest::newRow("7-bit 133: 132 and 1, header and fill bit in the length")
        << latin(133) << gsm7 << QList<int>{132, 1} << QStringList{"8B", "08"};
    QTest::newRow("7-bit 265: three parts")
        << latin(265) << gsm7 << QList<int>{132, 132, 1} << QStringList{"8B", "8B", "08"};
    QTest::newRow("7-bit escapes filling 160 septets: one message")
        << QString(100, u'a') + QString(30, u'{') << gsm7 << QList<int>{130} << QStringList{"A0"};
    QTest::newRow("7-bit escapes beyond 153 septets shorten the part")
        << QString(132, u'{') << gsm7 << QList<int>{76, 56} << QStringList{"9F", "77"};
}

void ConcatenationTest::parts()
{
    QFETCH(QString, text);
    QFETCH(int, coding);
    QFETCH(QList<int>, pieces);
    QFETCH(QStringList, udl);
    ConcatenationReference reference(0x43);
    const QList<SubmitPart> parts = encodeMessage(kNumber, text, coding, reference);
    QCOMPARE(parts.size(), pieces.size());
    const auto total = static_cast<int>(parts.size());
    qsizetype from = 0;
    for (int k = 0; k < total; ++k) {
        const QString& pdu = parts[k].pdu;
        const QString piece = text.mid(from, pieces[k]);
        from += pieces[k];
        QCOMPARE(pdu.mid(2, 2), total > 1 ? "51" : "11");
        QCOMPARE(pdu.mid(28, 2), udl[k]);
        QCOMPARE(parts[k].length, pdu.size() / 2 - 1);
        SmsPdu back;
        back.setPdu(pdu);
        QCOMPARE(back.decodedText(), piece);
        QCOMPARE(back.UDH,
                 total > 1 ? QString::asprintf("05000343%02X%02X", total, k + 1) : QString());
        if (total > 1 && coding == SmsPdu::Ucs2) {
            SmsPdu single;
            single.Number = kNumber;
            single.Text = piece;
            single.Coding = coding;
            single.encodeSubmit();
            QCOMPARE(parts[k].length, single.TPDULength + 6);
        }
    }
    QCOMPARE(from, text.size());
}

void ConcatenationTest::referenceChangesPerMessage()
{
    ConcatenationReference reference(0xFF);
    const auto referenceOf = [&](const QString& text) {
        const QList<SubmitPart> parts = encodeMessage(kNumber, text, SmsPdu::Ucs2, reference);
        QStringList references;
        for (const SubmitPart& part : parts) {
            SmsPdu sms;
            sms.setPdu(part.pdu);
            references << sms.UDH.mid(6, 2);
        }
        references.removeDuplicates();
        return references.join(u',');
    };
    QCOMPARE(referenceOf(cyrillic(200)), "FF");
    QCOMPARE(referenceOf(cyrillic(10)), ""); // a single message takes none
    QCOMPARE(referenceOf(cyrillic(67)), "00");
    QCOMPARE(referenceOf(cyrillic(67)), "01");
}

void ConcatenationTest::knownPdus_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coding");
    QTest::addColumn<int>("reference");
    QTest::addColumn<QString>("messageRef");
    QTest::addColumn<QStringList>("pdus");
    const QString latin = QStringLiteral("Ocenki: 5 @ £ ÄÖÑÜ à; {DZ} [12] ~ | € ^ \\ ок. ");
    const QString cyrillic = QStringLiteral("Иванов Пётр: алгебра 5, геометрия 4/5-; ДЗ §12. ");
    QString outsideAlphabet;
    for (char16_t c = 0x20; c < 0x2C0; c += 5)
        outsideAlphabet += QChar(c);
    const int gsm7 = SmsPdu::Gsm7;
    const int ucs2 = SmsPdu::Ucs2;
    QTest::newRow("7-bit, two parts, extension characters, a message reference")
        << QStringLiteral("+70001112233") << latin.repeated(5) << gsm7 << 0xFE
        << QStringLiteral("A7")
        << QStringList{
               QStringLiteral(
                   "0051A70B910700112132F30000FF9F050003FE02019EE3B27B9DD6816A20002800DA72BB5ED07F0"
                   "7DAA088DA4D0AB4E1C5641B1F68D3036D80A04D19B4A180362FD0EFE7023DC765F73AAD03D54000"
                   "5000B4E576BDA0FF0EB44111B59B1468C38BC9363ED0A607DA00419B326843016D5EA0DFCF057A8"
                   "ECBEE755A07AA8100A00068CBED7A41FF1D6883226A3729D08617936D7CA04D0FB4018200"),
               QStringLiteral("0051A70B910700112132F30000FF82050003FE02023665D08602DABC40BF9F0BF41C"
                              "97DDEBB40E5403014001D096DBF582FE3BD00645D46E52A00D2F26DBF8409B1E6803"
                              "046DCAA00D05B479817E3F17E8392EBBD7691DA806028002A02DB7EB05FD77A00D8A"
                              "A8DDA4401B5E4CB6F181363DD00608DA94411B0A68F302FD7E2E10")};
    QTest::newRow("UCS-2, three parts, a surrogate pair at the end")
        << QStringLiteral("89001112233") << cyrillic.repeated(3) + QStringLiteral("😀") << ucs2
        << 0xFF << QStringLiteral("")
        << QStringList{
               QStringLiteral(
                   "0051000B819800112132F30008FF8A050003FF0301041804320430043D043E04320020041F04510"
                   "4420440003A00200430043B0433043504310440043000200035002C002004330435043E043C0435"
                   "044204400438044F00200034002F0035002D003B002004140417002000A700310032002E0020041"
                   "804320430043D043E04320020041F045104420440003A00200430043B043304350431"),
               QStringLiteral(
                   "0051000B819800112132F30008FF8A050003FF03020440043000200035002C002004330435043E0"
                   "43C0435044204400438044F00200034002F0035002D003B002004140417002000A700310032002E"
                   "0020041804320430043D043E04320020041F045104420440003A00200430043B043304350431044"
                   "0043000200035002C002004330435043E043C0435044204400438044F00200034002F"),
               QStringLiteral("0051000B819800112132F30008FF22050003FF03030035002D003B00200414041700"
                              "2000A700310032002E0020D83DDE00")};
    QTest::newRow("7-bit, characters outside the alphabet, three digits")
        << QStringLiteral("123") << outsideAlphabet << gsm7 << 0x00 << QStringLiteral("00")
        << QStringList{
               QStringLiteral("005100038121F30000FF8C0500030002014025D58B96F30D914DE975F30A9BD7F0BA"
                              "FEF7FBFD7EBFDFEFFBFBFD7E3FC7EFF7FBFD7E841FE2E7FFFD7EBFDFEFF7FBFD7EBF"
                              "DFEFF7FBFD7EBFDFEFF7FBFD7EBFDFEFF7FBFD7EBFDFEFF7FBFD7EBFDFEFF7FBFD7E"
                              "BFDFEFF7FBFD7EBFDFEFF7FBFD7EBFDFEFF7FBFD7EBFDFEFF7FBFD7EBFDFEF07"),
               QStringLiteral("005100038121F30000FF0A0500030002027EBF1F")};
    QTest::newRow("UCS-2, one message, two digits")
        << QStringLiteral("+7") << cyrillic.left(60) << ucs2 << 0x00 << QStringLiteral("")
        << QStringList{QStringLiteral(
               "0011000191F70008FF60041804320430043D043E04320020041F045104420440003A00200430043B043"
               "3043504310440043000200035002C002004330435043E043C0435044204400438044F00200034002F00"
               "35002D003B002004140417002000A700310032002E0020")};
}

void ConcatenationTest::knownPdus()
{
    QFETCH(QString, number);
    QFETCH(QString, text);
    QFETCH(int, coding);
    QFETCH(int, reference);
    QFETCH(QString, messageRef);
    QFETCH(QStringList, pdus);
    ConcatenationReference references(static_cast<quint8>(reference));
    QStringList encoded;
    for (const SubmitPart& part : encodeMessage(number, text, coding, references, messageRef)) {
        QCOMPARE(part.length, part.pdu.size() / 2 - 1);
        encoded << part.pdu;
    }
    QCOMPARE(encoded, pdus);
}

// Headers of one to seven octets need every number of fill bits before the septets.
void ConcatenationTest::headersOfEveryLength_data()
{
    QTest::addColumn<QString>("udh");
    QTest::addColumn<QString>("pdu");
    QTest::newRow("00")
        << "00"
        << "0051000B910700112132F30000FF1700C0735C76AFD33A500D040005405B6ED70BFAEF00";
    QTest::newRow("0112")
        << "0112"
        << "0051000B910700112132F30000FF190112E0392EBBD7691DA806028002A02DB7EB05FD7720";
    QTest::newRow("021323")
        << "021323"
        << "0051000B910700112132F30000FF1C021323F01C97DDEBB40E5403014001D096DBF582FE3BD00605";
    QTest::newRow("03142434")
        << "03142434"
        << "0051000B910700112132F30000FF1E03142434788ECBEE755A07AA8100A00068CBED7A41FF1D68832202";
    QTest::newRow("0415253545")
        << "0415253545"
        << "0051000B910700112132F30000FF2004152535453CC765F73AAD03D540005000B4E576BDA0FF0EB44111B5";
    QTest::newRow("051626364656") << "051626364656"
                                  << "0051000B910700112132F30000FF230516263646569EE3B27B9DD6816A200"
                                     "02800DA72BB5ED07F07DAA088DA4D0A";
    QTest::newRow("06172737475767") << "06172737475767"
                                    << "0051000B910700112132F30000FF2506172737475767CF71D9BD4EEB403"
                                       "5100014006DB95D2FE8BF036D5044ED260502";
}

void ConcatenationTest::headersOfEveryLength()
{
    QFETCH(QString, udh);
    QFETCH(QString, pdu);
    SmsPdu sms;
    sms.Number = kNumber;
    sms.Coding = SmsPdu::Gsm7;
    sms.Text = QStringLiteral("Ocenki: 5 @ £ ÄÖÑÜ à; {DZ} [12] ~ | € ^").left(20 + udh.size() / 2);
    sms.UDH = udh;
    QCOMPARE(sms.encodeSubmit(), pdu);
    QCOMPARE(sms.TPDULength, pdu.size() / 2 - 1);
}

QTEST_GUILESS_MAIN(ConcatenationTest)
#include "tst_concatenation.moc"
