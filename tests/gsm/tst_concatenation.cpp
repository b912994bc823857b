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

QTEST_GUILESS_MAIN(ConcatenationTest)
#include "tst_concatenation.moc"
