// The codec on single messages: what we send, what telephones send us, and what is not a PDU.

#include "gsm/hex.h"
#include "gsm/sms_pdu.h"

#include <QtTest>

using namespace tavrel::gsm;

namespace {

QString encode(const QString& number, const QString& text, int coding,
               const QString& messageRef = QString())
{
    SmsPdu sms;
    sms.Number = number;
    sms.Text = text;
    sms.Coding = coding;
    sms.MessageRef = messageRef;
    return sms.encodeSubmit();
}

struct Decoded
{
    QString number;
    QString text;
    QString udh;
};

Decoded decode(const QString& pdu)
{
    SmsPdu sms;
    sms.setPdu(pdu);
    return {sms.senderNumber(), sms.decodedText(), sms.UDH};
}

// SMS-DELIVER PDUs as telephones send them, each with a service-centre part.
const char* const kDeliverUcs2 = "07919761989901F0040B919761214365F70008320112916500210404140417";
const char* const kDeliverGsm7 =
    "07919761989901F0040B919761214365F700003201129165002106443DA816FC01";
const char* const kDeliverGsm7Header =
    "07919761989901F0440B819861214365F70000320112916500210C050003CC0201906536FB0D";

} // namespace

class SmsPduTest : public QObject
{
    Q_OBJECT

private slots:
    void encodes_data();
    void encodes();
    void extensionCharacters_data();
    void extensionCharacters();
    void defaultAlphabetRoundTrip();
    void encodingFails_data();
    void encodingFails();
    void decodesForeign_data();
    void decodesForeign();
    void lineBreaksBecomeCrLf_data();
    void lineBreaksBecomeCrLf();
    void badInput_data();
    void badInput();
    void everyTruncationIsAnError_data();
    void everyTruncationIsAnError();
};

void SmsPduTest::encodes_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coding");
    QTest::addColumn<QString>("messageRef");
    QTest::addColumn<QString>("pdu");
    QTest::newRow("international number, UCS-2") << "+70001112233"
                                                 << "ДЗ" << int(SmsPdu::Ucs2) << ""
                                                 << "0011000B910700112132F30008FF0404140417";
    QTest::newRow("number without +, message reference")
        << "80001112233"
        << "ДЗ" << int(SmsPdu::Ucs2) << "2A"
        << "00112A0B810800112132F30008FF0404140417";
    QTest::newRow("even digit count has no F") << "1234"
                                               << "" << int(SmsPdu::Ucs2) << ""
                                               << "00110004812143"
                                                  "0008FF00";
    QTest::newRow("7-bit packing") << "+70001112233"
                                   << "hellohello" << int(SmsPdu::Gsm7) << ""
                                   << "0011000B910700112132F30000FF0AE8329BFD4697D9EC37";
    QTest::newRow("blanks around the number") << " +70001112233 "
                                              << "ДЗ" << int(SmsPdu::Ucs2) << ""
                                              << "0011000B910700112132F30008FF0404140417";
}

void SmsPduTest::encodes()
{
    QFETCH(QString, number);
    QFETCH(QString, text);
    QFETCH(int, coding);
    QFETCH(QString, messageRef);
    QFETCH(QString, pdu);
    SmsPdu sms;
    sms.Number = number;
    sms.Text = text;
    sms.Coding = coding;
    sms.MessageRef = messageRef;
    QCOMPARE(sms.encodeSubmit(), pdu);
    QCOMPARE(sms.TPDULength, pdu.size() / 2 - 1);

    SmsPdu back;
    back.setPdu(pdu);
    QCOMPARE(back.TPDULength, sms.TPDULength);
    QCOMPARE(back.senderNumber(), number.trimmed());
    QCOMPARE(back.decodedText(), text);
}

void SmsPduTest::extensionCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("code");
    QTest::newRow("form feed") << "\f" << 0x0A;
    QTest::newRow("circumflex") << "^" << 0x14;
    QTest::newRow("left curly bracket") << "{" << 0x28;
    QTest::newRow("right curly bracket") << "}" << 0x29;
    QTest::newRow("backslash") << "\\" << 0x2F;
    QTest::newRow("left square bracket") << "[" << 0x3C;
    QTest::newRow("tilde") << "~" << 0x3D;
    QTest::newRow("right square bracket") << "]" << 0x3E;
    QTest::newRow("vertical line") << "|" << 0x40;
    QTest::newRow("euro sign") << "€" << 0x65;
}

void SmsPduTest::extensionCharacters()
{
    QFETCH(QString, character);
    QFETCH(int, code);
    const QString pdu = encode("+70001112233", character, SmsPdu::Gsm7);
    // Two septets, the escape and the code, packed into two octets.
    const QString userData = hexByte(quint8(0x1B | (code & 1) << 7)) + hexByte(quint8(code >> 1));
    QCOMPARE(pdu.right(6), "02" + userData);
    QCOMPARE(decode(pdu).text, character);
}

void SmsPduTest::defaultAlphabetRoundTrip()
{
    const QString all =
        QStringLiteral("@£$¥èéùìòÇØøÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                       "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà");
    const QString pdu = encode("+70001112233", all, SmsPdu::Gsm7);
    QCOMPARE(pdu.mid(28, 2), hexByte(quint8(all.size())));
    QCOMPARE(decode(pdu).text, all);
    QCOMPARE(decode(encode("1", "Ёж `x`", SmsPdu::Gsm7)).text, "?? ?x?");
}

void SmsPduTest::encodingFails_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coding");
    QTest::addColumn<QString>("messageRef");
    QTest::addColumn<QString>("udh");
    const QString ok = "+70001112233";
    QTest::newRow("no number") << ""
                               << "a" << int(SmsPdu::Ucs2) << ""
                               << "";
    QTest::newRow("only +") << "+"
                            << "a" << int(SmsPdu::Ucs2) << ""
                            << "";
    QTest::newRow("dashes") << "8-900-111-22-33"
                            << "a" << int(SmsPdu::Ucs2) << ""
                            << "";
    QTest::newRow("letters") << "школа"
                             << "a" << int(SmsPdu::Ucs2) << ""
                             << "";
    QTest::newRow("21 digits") << QString(21, u'1') << "a" << int(SmsPdu::Ucs2) << ""
                               << "";
    QTest::newRow("unknown coding") << ok << "a" << 1 << ""
                                    << "";
    QTest::newRow("one-digit reference") << ok << "a" << int(SmsPdu::Ucs2) << "7"
                                         << "";
    QTest::newRow("reference not hex") << ok << "a" << int(SmsPdu::Ucs2) << "ZZ"
                                       << "";
    QTest::newRow("71 UCS-2 characters") << ok << QString(71, u'Ж') << int(SmsPdu::Ucs2) << ""
                                         << "";
    QTest::newRow("161 septets") << ok << QString(161, u'a') << int(SmsPdu::Gsm7) << ""
                                 << "";
    QTest::newRow("81 escaped characters") << ok << QString(81, u'{') << int(SmsPdu::Gsm7) << ""
                                           << "";
    QTest::newRow("header with a wrong length") << ok << "a" << int(SmsPdu::Ucs2) << ""
                                                << "0500034302";
    QTest::newRow("header with the text") << ok << QString(66, u'Ж') << int(SmsPdu::Ucs2) << ""
                                          << "0C" + QString(24, u'0');
}

void SmsPduTest::encodingFails()
{
    QFETCH(QString, number);
    QFETCH(QString, text);
    QFETCH(int, coding);
    QFETCH(QString, messageRef);
    QFETCH(QString, udh);
    SmsPdu sms;
    sms.Number = number;
    sms.Text = text;
    sms.Coding = coding;
    sms.MessageRef = messageRef;
    sms.UDH = udh;
    sms.TPDULength = -7;
    try {
        sms.encodeSubmit();
        QFAIL("encoded");
    } catch (const PduEncodeError& e) {
        QCOMPARE(QString::fromLatin1(e.what()), "Error encoding PDU");
        QVERIFY(!e.reason().isEmpty());
    }
    QCOMPARE(sms.TPDULength, -7);
}

void SmsPduTest::decodesForeign_data()
{
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("udh");
    QTest::newRow("UCS-2") << kDeliverUcs2 << "+79161234567"
                           << "ДЗ"
                           << "";
    QTest::newRow("7-bit") << kDeliverGsm7 << "+79161234567"
                           << "Dz 5A?"
                           << "";
    QTest::newRow("7-bit after a concatenation header") << kDeliverGsm7Header << "89161234567"
                                                        << "Hello"
                                                        << "050003CC0201";
    QTest::newRow("UCS-2 after a concatenation header")
        << "07919761989901F0440B919761214365F70008320112916500210A0500030A020204140417"
        << "+79161234567"
        << "ДЗ"
        << "0500030A0202";
    QTest::newRow("alphanumeric sender")
        << "07919761989901F0040BD053F4FACD0E0300003201129165002102CF35"
        << "Shkola"
        << "Ok"
        << "";
    QTest::newRow("8-bit data through the GSM table")
        << "07919761989901F0040B919761214365F7000432011291650021034869C1"
        << "+79161234567"
        << "Hi?"
        << "";
    QTest::newRow("coding group 3") << "07919761989901F0040B919761214365F7000C32011291650021024869"
                                    << "+79161234567"
                                    << "(Unsupported: Unknown coding scheme)"
                                    << "";
    QTest::newRow("message-waiting group in UCS-2")
        << "07919761989901F0040B919761214365F700E0320112916500210404140417"
        << "+79161234567"
        << "ДЗ"
        << "";
    QTest::newRow("star and hash in the number")
        << "07919761989901F00405811A00FB0008320112916500210404140417"
        << "*100#"
        << "ДЗ"
        << "";
    QTest::newRow("no service-centre part, lower case")
        << "00040b919761214365f70008320112916500210404140417"
        << "+79161234567"
        << "ДЗ"
        << "";
    QTest::newRow("class group F, bits 2-3 = 01: 8-bit data")
        << "07919761989901F0040B919761214365F700F532011291650021034869C1"
        << "+79161234567"
        << "Hi?"
        << "";
    QTest::newRow("class group F, bits 2-3 = 11: unknown")
        << "07919761989901F0040B919761214365F700FD32011291650021024869"
        << "+79161234567"
        << "(Unsupported: Unknown coding scheme)"
        << "";
    // A telephone's own sent message read back from it: SMS-SUBMIT, DCS F9 (class 1, bit 3 set).
    QTest::newRow("real capture: DCS F9 carries UCS-2")
        << "07919761989901F031000B919761084218F200F9FF12042204350441044200200054006500730074"
        << "+79168024812"
        << "Тест Test"
        << "";
}

void SmsPduTest::decodesForeign()
{
    QFETCH(QString, pdu);
    const Decoded d = decode(pdu);
    QTEST(d.number, "number");
    QTEST(d.text, "text");
    QTEST(d.udh, "udh");
}

void SmsPduTest::lineBreaksBecomeCrLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("uniform");
    QTest::newRow("CR LF stays") << "a\r\nb"
                                 << "a\r\nb";
    QTest::newRow("LF CR") << "a\n\rb"
                           << "a\r\nb";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\r\nb";
    QTest::newRow("lone LF") << "a\nb"
                             << "a\r\nb";
    QTest::newRow("two breaks") << "a\r\r\nb\n"
                                << "a\r\n\r\nb\r\n";
}

void SmsPduTest::lineBreaksBecomeCrLf()
{
    QFETCH(QString, text);
    QFETCH(QString, uniform);
    QCOMPARE(decode(encode("1", text, SmsPdu::Gsm7)).text, uniform);
    QCOMPARE(decode(encode("1", text, SmsPdu::Ucs2)).text, uniform);
}

void SmsPduTest::badInput_data()
{
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<QString>("number");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("not hex") << "GARBAGE!"
                             << "";
    QTest::newRow("service-centre part only") << "07919761989901F0"
                                              << "";
    QTest::newRow("service centre longer than the PDU") << "FF0011"
                                                        << "";
    QTest::newRow("address longer than the PDU") << "0004FF91"
                                                 << "";
    QTest::newRow("user data shorter than its length")
        << "00040B919761214365F7000832011291650021080414"
        << "+79161234567";
    QTest::newRow("7-bit user data shorter than its length")
        << "00040B919761214365F7000032011291650021FF41"
        << "+79161234567";
    QTest::newRow("header longer than the user data")
        << "00440B919761214365F70008320112916500210405000304"
        << "+79161234567";
    QTest::newRow("7-bit header longer than the user data")
        << "00440B919761214365F70000320112916500210306FFFFFF"
        << "+79161234567";
    QTest::newRow("header indicator without user data") << "00440B919761214365F7000832011291650021"
                                                           "00"
                                                        << "+79161234567";
    QTest::newRow("hex breaks off in the user data") << "00040B919761214365F70008320112916500210404"
                                                        "14xx04"
                                                     << "+79161234567";
}

void SmsPduTest::badInput()
{
    QFETCH(QString, pdu);
    const Decoded d = decode(pdu);
    QCOMPARE(d.text, "(Decoding Error)");
    QTEST(d.number, "number");
    QCOMPARE(d.udh, QString());
}

void SmsPduTest::everyTruncationIsAnError_data()
{
    QTest::addColumn<QString>("pdu");
    QTest::newRow("UCS-2") << kDeliverUcs2;
    QTest::newRow("7-bit") << kDeliverGsm7;
    QTest::newRow("7-bit with a header") << kDeliverGsm7Header;
    QTest::newRow("ours") << encode("+70001112233", "Otsenki: 5", SmsPdu::Gsm7);
}

void SmsPduTest::everyTruncationIsAnError()
{
    QFETCH(QString, pdu);
    const QString number = decode(pdu).number;
    for (qsizetype n = 0; n < pdu.size(); ++n) {
        const Decoded d = decode(pdu.left(n));
        QCOMPARE(d.text, "(Decoding Error)");
        QVERIFY2(d.number.isEmpty() || d.number == number, qPrintable(pdu.left(n)));
    }
}

QTEST_GUILESS_MAIN(SmsPduTest)
#include "tst_sms_pdu.moc"
