// The codec on single messages: what we send, what telephones send us, and what is not a PDU.

#include "gsm/hex.h"
#include "gsm/sms_pdu.h"

#include <QtTest>

using namespace tavrel::gsm;

namespace {

// Tests the SMS PDU codec on single messages, in both directions, through SmsPdu. Encoding fills
// Number, Text, Coding, MessageRef and sometimes UDH or StatusReportRequest, then calls
// encodeSubmit, which returns a hex string and sets TPDULength, or throws PduEncodeError. Decoding
// calls setPdu with a hex string and then reads senderNumber, decodedText, UDH or statusReport.
// The encode and decode helpers wrap these pairs, and many tests round-trip through both. Captured
// PDUs from telephones, networks and other projects' test suites are checked for their stated
// sender, text and header. Malformed, truncated and status-report input must give the
// decoding-error text instead of a partial message.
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

// What a decode yields: the sender as text, the decoded text, and the user-data header as hex,
// which is empty when there is none.
struct Decoded
{
    QString number;
    QString text;
    QString udh;
};

// The fields are read after setPdu in every case, so for a bad PDU this shows what a failed decode
// leaves behind.
Decoded decode(const QString& pdu)
{
    SmsPdu sms;
    sms.setPdu(pdu);
    return {sms.senderNumber(), sms.decodedText(), sms.UDH};
}

// SMS-DELIVER PDUs as telephones send them, each with a service-centre part.
const char* const kDeliverUcs2 = "07919761989901F0040B919761214365F70008320112916500210404140417";
// Also cut to every length in everyTruncationIsAnError.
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
    void statusReportsAreNoMessages_data();
    void statusReportsAreNoMessages();
    void readsStatusReports_data();
    void readsStatusReports();
    void statusReportRequest();
    void lineBreaksBecomeCrLf_data();
    void lineBreaksBecomeCrLf();
    void badInput_data();
    void badInput();
    void everyTruncationIsAnError_data();
    void everyTruncationIsAnError();
};

// The expected PDU is compared as a whole string, so any change in an octet, its case or its
// padding fails the row.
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
    // Compared with the first row, "2A" takes the place of the "00" after "0011". An empty
    // MessageRef encodes as "00".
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
    // Blanks are trimmed before encoding, so this gives the same PDU as the first row, and
    // encodes() compares the decoded sender with the trimmed number.
    QTest::newRow("blanks around the number") << " +70001112233 "
                                              << "ДЗ" << int(SmsPdu::Ucs2) << ""
                                              << "0011000B910700112132F30008FF0404140417";
}

// Checks the exact PDU and the TPDULength, then decodes that PDU again to get the same length, the
// trimmed number and the text.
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
    // Two hex characters make one octet, and TPDULength counts one octet fewer than the whole PDU.
    // For the first row, 38 characters make 19 octets, so the length is 18. That is the 18 that
    // tst_modem_link passes with the same PDU.
    QCOMPARE(sms.TPDULength, pdu.size() / 2 - 1);

    SmsPdu back;
    back.setPdu(pdu);
    QCOMPARE(back.TPDULength, sms.TPDULength);
    QCOMPARE(back.senderNumber(), number.trimmed());
    QCOMPARE(back.decodedText(), text);
}

// The code column is the septet that follows the escape septet 0x1B in the GSM extension table.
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
    // The last three octets are the user-data length, 02 septets, followed by the two packed
    // octets.
    QCOMPARE(pdu.right(6), "02" + userData);
    QCOMPARE(decode(pdu).text, character);
}

void SmsPduTest::defaultAlphabetRoundTrip()
{
    const QString all =
        QStringLiteral("@£$¥èéùìòÇØøÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                       "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà");
    const QString pdu = encode("+70001112233", all, SmsPdu::Gsm7);
    // Characters 28 and 29 of the hex string are the user-data length octet. For 7-bit text it
    // counts septets, one for each character here, since none of these characters needs the
    // escape.
    QCOMPARE(pdu.mid(28, 2), hexByte(quint8(all.size())));
    QCOMPARE(decode(pdu).text, all);
    // Characters outside the GSM alphabet, such as Cyrillic letters and the backtick, come back as
    // "?". Blanks and Latin letters survive.
    QCOMPARE(decode(encode("1", "Ёж `x`", SmsPdu::Gsm7)).text, "?? ?x?");
}

// Each row breaks a single rule, so the reason comes from that field alone.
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
    // 21 digits are refused, which is one more than an address may hold.
    QTest::newRow("21 digits") << QString(21, u'1') << "a" << int(SmsPdu::Ucs2) << ""
                               << "";
    QTest::newRow("unknown coding") << ok << "a" << 1 << ""
                                    << "";
    // MessageRef must be exactly two hex digits.
    QTest::newRow("one-digit reference") << ok << "a" << int(SmsPdu::Ucs2) << "7"
                                         << "";
    QTest::newRow("reference not hex") << ok << "a" << int(SmsPdu::Ucs2) << "ZZ"
                                       << "";
    // 71 UCS-2 characters take 142 octets, and a single message holds 140.
    QTest::newRow("71 UCS-2 characters") << ok << QString(71, u'Ж') << int(SmsPdu::Ucs2) << ""
                                         << "";
    // 161 septets is one more than the 160 that fit in 140 octets.
    QTest::newRow("161 septets") << ok << QString(161, u'a') << int(SmsPdu::Gsm7) << ""
                                 << "";
    // Each '{' needs the escape plus its code, so 81 of them make 162 septets.
    QTest::newRow("81 escaped characters") << ok << QString(81, u'{') << int(SmsPdu::Gsm7) << ""
                                           << "";
    QTest::newRow("header with a wrong length") << ok << "a" << int(SmsPdu::Ucs2) << ""
                                                << "0500034302";
    // The header takes 13 octets: the length octet 0C, that is 12, and 12 zero octets. With 66
    // characters of 2 octets each, that makes 145 octets, over 140, although the text alone would
    // fit.
    QTest::newRow("header with the text") << ok << QString(66, u'Ж') << int(SmsPdu::Ucs2) << ""
                                          << "0C" + QString(24, u'0');
}

// A failed encode throws PduEncodeError with a fixed what() and a non-empty reason().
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
    // A marker value: the final check shows that a throwing encodeSubmit leaves TPDULength as it
    // was.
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

// The number column shows the sender forms: a plus for international numbers, none for national
// ones, alphanumeric senders as text, and '*' and '#' kept. Unsupported coding schemes give a
// fixed text instead of failing.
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
    // Lower-case hex is accepted, and a zero service-centre length octet means the PDU starts
    // straight at the TPDU.
    QTest::newRow("no service-centre part, lower case")
        << "00040b919761214365f70008320112916500210404140417"
        << "+79161234567"
        << "ДЗ"
        << "";

    // Captured from phones and networks, as public test suites keep them with their decoding:
    // ModemManager: https://github.com/linux-mobile-broadband/ModemManager/blob/main/src/tests/
    //   test-sms-part-3gpp.c
    // python-messaging: https://github.com/pmarti/python-messaging/blob/master/messaging/test/
    //   test_sms.py
    // python-gsmmodem: https://github.com/faucamp/python-gsmmodem/blob/master/test/test_pdu.py
    // oFono: https://git.kernel.org/pub/scm/network/ofono/ofono.git/tree/unit/test-sms.c
    // ModemManager test_pdu2: from "InternetSMS" through a Moscow service centre, "тест".
    QTest::newRow("UCS-2 from an alphanumeric sender")
        << "07919730071111F10414D04937BD2C7797E9D3E614000811309291024061080442043504410442"
        << "InternetSMS"
        << "тест"
        << "";
    // python-messaging test_decoding_ucs2_pdu: from +34610789702, "中兴通讯".
    QTest::newRow("UCS-2 outside the Cyrillic block")
        << "07914306073011F0040B914316709807F2000880604290224080084E2D5174901A8BAF"
        << "+34610789702"
        << "中兴通讯"
        << "";
    // ModemManager test_pdu1: from +16175927198, with extension-table characters.
    QTest::newRow("7-bit with extension characters")
        << "07912104442961F4040B916171957291F800001120821105050A6AC8B2BC7C9A83C220F6DB7D2ECB41EDF"
           "27C1E3E97411BDE06754FD3D1A0F9BB5D0695F1F4B29B5C2683C6E8B03C3CA697E5F34D6AE303D1D1F2F7"
           "DD0D4ABB59A0797D8C0685E7A00028EC26832A960B28EC2683BE6050780EBA97D96C17"
        << "+16175927198"
        << "Here's a longer message [{with some extended characters}] thrown in, such as £ and "
           "ΩΠΨ and §¿ as well."
        << "";
    // python-messaging test_decoding_number_alphanumeric: sender "FONIC" (an odd number of
    // semi-octets) and sender "www.tim.it" (an even number), with their texts.
    QTest::newRow("7-bit from an alphanumeric sender of odd length")
        << "07919471060040340409D0C6A733390400009060920173018093CC74595C96838C4F6772085AD6DDE4320B"
           "444E9741D4B03C6D7EC3E9E9B71B9474D3CB727799DEA286CFE5B9991DA6CBC3F432E85E9793CBA0F09A9E"
           "B6A7CB72BA0B9474D3CB727799DE72D6E9FABAFB0CBAA7E56490BA4CD7D34170F91BE4ACD3F575F7794E0F"
           "9F4161F1B92C2F8FD1EE32DD054AA2E520E3D3991C82A8E5701B"
        << "FONIC"
        << "Lieber FONIC Kunde, die Tarifoption Internet-Tagesflatrate wurde aktiviert. "
           "Internet-Nutzung wird jetzt pro Nutzungstag abgerechnet. Ihr FONIC Team"
        << "";
    QTest::newRow("7-bit from an alphanumeric sender of even length")
        << "07919333852804000412D0F7FBDD454FB75D693A0000903002801153402BCD301E9F0605D9E971191483C1"
           "40412A35690D52832063D2F9040599A058EE05A3BD6430580E"
        << "www.tim.it"
        << "Maxxi Alice 100 ATTIVATA FINO AL 19/04/2009"
        << "";
    // ModemManager test_pdu_multipart: the two parts of one message from +16175046925,
    // reference 0x4C.
    QTest::newRow("7-bit concatenated, part 1 of 2")
        << "07912160130320F5440B916171056429F5000021405291650569A00500034C0201A9E8F41C949E83C2207B"
           "599E07B1DFEE33885E9ED341E4F23C7D7697C920FA1B54C697E5E3F4BC0C6AD7D9F434081E96D341E3303C"
           "2C4EB3D3F4BC0B94A483E6E8779D4D06CDD1EF3BA80E0785E7A0B7BB0C6A97E7F3F0B9CC02B9DF7450780E"
           "A2DFDF2C50780EA2A3CBA0BA9B5C96B3F369F71954768FDFE4B4FB0C9297E1F2F2BCECA6CF41"
        << "+16175046925"
        << "This is a very long test designed to exercise multi part capability. It should show "
           "up as one message, not as two, as the underlying encoding represents "
        << "0500034C0201";
    QTest::newRow("7-bit concatenated, part 2 of 2")
        << "07912160130320F6440B916171056429F5000021405291651569320500034C0202E9E8301D44479741F0B0"
           "9C3E0785E56590BCCC0ED3CB6410FD0D7ABBCBA0B0FB4D4797E52E10"
        << "+16175046925"
        << "that the parts are related to one another. "
        << "0500034C0202";
    // python-messaging test_decode_weird_multipart_german_pdu: the first of two parts, reference
    // 25, with a euro sign; protocol identifier 0x39 and coding F1 (class 1, 7-bit). The suite
    // states the texts; the number is the address field's five digits.
    QTest::newRow("7-bit concatenated, message class in the coding")
        << "07919471227210244405852122F039F101506271217180A005000319020198E9B2B82C0759DFE4B0F9ED2E"
           "B7967537B9CC02B5D37450122D2FCB41EE303DFD7687D96537881A96A7CD6F383DFD7683F46134BBEC064D"
           "D36550DA0D22A7CBF3721BE42CD3F5A0198B56036DCA20B8FC0D6A0A4170767D0EAAE540433A082E7F83A6"
           "E5F93CFD76BB40D7B2DB0D9AA6CB2072BA3C2F83926EF31BE44E8FD17450BB8C9683CA"
        << "12220"
        << "Lieber Vodafone-Kunde, mit Ihrer nationalen Tarifoption zahlen Sie in diesem Netz 3,45 "
           "€ pro MB plus 59 Ct pro Session. Wenn Sie diese Info nicht mehr e"
        << "050003190201";
    // python-gsmmodem test_decode: from 2781188, a single part with a concatenation header
    // (reference 0xC3, 1 of 1).
    QTest::newRow("7-bit, one part with a concatenation header")
        << "0591721891F1400781721881F800003160526104848059050003C30101916536FB1DCABEEB2074D85E0649"
           "41B19CAB060319A5C522289C96D3D3ED32286C0FA7D96131BBEC024941B19CAB0603DDD36C36A88C87A7E5"
           "65D0DB0D82C55EB0DB4B068BCD5C20"
        << "2781188"
        << "Hello!You have R 19.50 FREE airtime available. R 19.50 will expire on 01/07/2013. "
        << "050003C30101";
    // ModemManager test_pdu_udhi: a welcome message from 1002, concatenation header with a
    // 16-bit reference.
    QTest::newRow("7-bit after a 16-bit-reference header")
        << "07911356131313F64004850120390011609232239180A006080400100201D7327BFD6EB340E2321BF46E83"
           "EA7790F59D1E97DBE1341B442F83C465763D3DA797E56537C81D0ECB41AB59CC1693C16031D96C064241E5"
           "656838AF03A96230982A269BCD462917C8FA4E8FCBED709A0D7ABBE9F6B0FB5C7683D27350984D4FABC9A0"
           "B33C4C4FCF5D20EBFB2D079DCB62793DBD06D9C36E50FB2D4E97D9A0B49B5E96BBCB"
        << "1002"
        << "Welkom, bel om uw Voicemail te beluisteren naar +31612001233 (PrePay: *100*1233#). "
           "Voicemail ontvangen is altijd gratis. Voor gebruik van mobiel interne"
        << "06080400100201";
    // oFono test_assembly, assembly_pdu3: the last of three UCS-2 parts of a Russian text from
    // 5555, reference 0x1E, coding 0x19 (class 1, UCS-2). The suite reassembles the parts and
    // states the text only through its own re-encoding; this part's user data reads as below.
    QTest::newRow("UCS-2 after a concatenation header, line break inside")
        << "038121F340048155550119906041001222044A0500031E0303043C043D043004420443002C0020043F043E"
           "043704300431044B0432000A0434043004360435002C002004470442043E002000200431044B043B0020"
           "043D04300433002E"
        << "5555"
        << "мнату, позабыв\r\nдаже, что  был наг."
        << "0500031E0303";
    // The value of the coding octet's bits 2 and 3 chooses the alphabet within class group F.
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

// Status reports as networks and modems delivered them. The codec reads SMS-DELIVER and
// SMS-SUBMIT only; a report gives no sender and the decoding error, never a text made of its
// time stamps.
void SmsPduTest::statusReportsAreNoMessages_data()
{
    QTest::addColumn<QString>("pdu");
    // python-messaging test_decoding_delivery_status_report: reference 24 to 50131, delivered.
    QTest::newRow("with a service-centre part")
        << "0791538375000075061805810531F1019082416500400190824165004000";
    // python-messaging test_decoding_delivery_status_report_without_smsc_address: reference 5.
    QTest::newRow("without a service-centre part")
        << "00060505810531F1010150610000400101506100004000";
    // python-gsmmodem test_decode: reference 214 to +31628870634.
    QTest::newRow("to an international number")
        << "0006D60B911326880736F4111011719551401110117195714000";
    // python-gsmmodem test_decode: "semi-invalid status report PDU captured from a ZTE modem",
    // reference 28.
    QTest::newRow("ZTE modem, malformed recipient")
        << "0297F1061C0F910B487228297020F5317062419272803170624192138000";
    // ModemManager test_pdu_not_stored: a report to 639337937.
    QTest::newRow("to a national number")
        << "07914356060013F1065A098136397339F7219011700463802190117004638030";
}

// A status report yields no sender, no header and the shared kDecodingError text.
void SmsPduTest::statusReportsAreNoMessages()
{
    QFETCH(QString, pdu);
    const Decoded d = decode(pdu);
    QCOMPARE(d.number, QString());
    QCOMPARE(d.text, kDecodingError);
    QCOMPARE(d.udh, QString());
}

// The same captures are read through statusReport(), which gives the reference, recipient,
// discharge time with its zone, and status.
void SmsPduTest::readsStatusReports_data()
{
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<int>("reference");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QDateTime>("discharged");
    QTest::addColumn<int>("status");
    // QTimeZone takes the offset in seconds: -330 minutes becomes -19800, which is UTC-05:30.
    const auto at = [](int y, int mo, int d, int h, int mi, int s, int offsetMinutes) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(offsetMinutes * 60));
    };
    // The captures of statusReportsAreNoMessages, read as what they are.
    QTest::newRow("with a service-centre part, delivered")
        << "0791538375000075061805810531F1019082416500400190824165004000" << 24 << "50131"
        << at(2010, 9, 28, 14, 56, 0, 60) << 0;
    QTest::newRow("without a service-centre part")
        << "00060505810531F1010150610000400101506100004000" << 5 << "50131"
        << at(2010, 10, 5, 16, 0, 0, 60) << 0;
    QTest::newRow("to an international number")
        << "0006D60B911326880736F4111011719551401110117195714000" << 214 << "+31628870634"
        << at(2011, 1, 11, 17, 59, 17, 60) << 0;
    QTest::newRow("network still trying")
        << "07914356060013F1065A098136397339F7219011700463802190117004638030" << 90 << "639337937"
        << at(2012, 9, 11, 7, 40, 36, 120) << 0x30;
    // As tavrel-fake-modem makes them; a zone west of Greenwich.
    QTest::newRow("not delivered, zone -05:30")
        << "00062A0B910700112132F3622131700535216221317005402A41" << 42 << "+70001112233"
        << at(2026, 12, 13, 7, 50, 4, -330) << 0x41;
}

void SmsPduTest::readsStatusReports()
{
    QFETCH(QString, pdu);
    QFETCH(int, reference);
    QFETCH(QString, recipient);
    QFETCH(QDateTime, discharged);
    QFETCH(int, status);
    SmsPdu sms;
    sms.setPdu(pdu);
    const std::optional<tavrel::sms::DeliveryReport> report = sms.statusReport();
    QVERIFY(report);
    QCOMPARE(report->reference, reference);
    QCOMPARE(report->recipient, recipient);
    QCOMPARE(report->discharged, discharged);
    // QDateTime equality compares instants only, so the same moment in another zone would pass the
    // line above. This line checks the offset itself.
    QCOMPARE(report->discharged.offsetFromUtc(), discharged.offsetFromUtc());
    QCOMPARE(report->status, status);

    // Cut anywhere before its status octet, it is no report; and no message is one.
    for (qsizetype cut = 2; cut < pdu.size(); cut += 2) {
        sms.setPdu(pdu.left(cut));
        QVERIFY2(!sms.statusReport(), qPrintable(pdu.left(cut)));
    }
    // An SMS-SUBMIT that decodes is not a report, so statusReport() gives nothing.
    sms.setPdu(encode("+70001112233", "Оценка 5", SmsPdu::Ucs2));
    QVERIFY(!sms.statusReport());
}

// TP-SRR asks for the report; nothing else in the PDU changes.
void SmsPduTest::statusReportRequest()
{
    SmsPdu sms;
    sms.Number = QStringLiteral("+70001112233");
    sms.Text = QStringLiteral("Оценка 5");
    sms.Coding = SmsPdu::Ucs2;
    // The same SmsPdu is encoded twice, and only StatusReportRequest changes between the two
    // encodings.
    const QString plain = sms.encodeSubmit();
    sms.StatusReportRequest = true;
    const QString asking = sms.encodeSubmit();
    // The octet after the leading "00" changes from 11 to 31, so requesting the report sets only
    // the bit worth 0x20.
    QCOMPARE(asking.mid(2, 2), QStringLiteral("31"));
    // Every other octet matches the plain encoding.
    QCOMPARE(asking.left(2) + asking.mid(4), plain.left(2) + plain.mid(4));
}

// QTEST compares each value with the column of the same name in the current row.
void SmsPduTest::decodesForeign()
{
    QFETCH(QString, pdu);
    const Decoded d = decode(pdu);
    QTEST(d.number, "number");
    QTEST(d.text, "text");
    QTEST(d.udh, "udh");
}

// The same input goes through both codings. The uniform column is what comes back, with every line
// break as CR LF.
void SmsPduTest::lineBreaksBecomeCrLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("uniform");
    QTest::newRow("CR LF stays") << "a\r\nb"
                                 << "a\r\nb";
    // LF followed by CR counts as one break, not two.
    QTest::newRow("LF CR") << "a\n\rb"
                           << "a\r\nb";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\r\nb";
    QTest::newRow("lone LF") << "a\nb"
                             << "a\r\nb";
    // A lone CR then CR LF makes two breaks, and the trailing LF becomes CR LF as well.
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

// The number column shows how far decoding got: the sender is empty when the failure comes at or
// before the address, and is given when the failure comes after it.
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
    // The first octet claims a service-centre part longer than the whole PDU.
    QTest::newRow("service centre longer than the PDU") << "FF0011"
                                                        << "";
    QTest::newRow("address longer than the PDU") << "0004FF91"
                                                 << "";
    // The length claims 8 octets of user data, but fewer follow.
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
    // The header indicator is set, but the user data is empty, so there is no header length to
    // read.
    QTest::newRow("header indicator without user data") << "00440B919761214365F7000832011291650021"
                                                           "00"
                                                        << "+79161234567";
    // Characters that are not hex inside the user data fail the whole PDU, not just the text after
    // them.
    QTest::newRow("hex breaks off in the user data") << "00040B919761214365F70008320112916500210404"
                                                        "14xx04"
                                                     << "+79161234567";
}

// Every failure gives the fixed error text and an empty UDH.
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
    // An encoded message sits beside the captured PDUs, so our own output is cut at every point
    // too.
    QTest::newRow("ours") << encode("+70001112233", "Otsenki: 5", SmsPdu::Gsm7);
}

// Every prefix of the PDU, from empty up to one character short, must decode to the error text.
void SmsPduTest::everyTruncationIsAnError()
{
    QFETCH(QString, pdu);
    const QString number = decode(pdu).number;
    // n also takes odd values, so prefixes ending in half an octet are checked too.
    for (qsizetype n = 0; n < pdu.size(); ++n) {
        const Decoded d = decode(pdu.left(n));
        QCOMPARE(d.text, "(Decoding Error)");
        // A truncated PDU may still give the sender, but only the whole number or none, never some
        // of its digits.
        QVERIFY2(d.number.isEmpty() || d.number == number, qPrintable(pdu.left(n)));
    }
}

QTEST_GUILESS_MAIN(SmsPduTest)
#include "tst_sms_pdu.moc"
