#include "sms_pdu.h"

#include "gsm_alphabet.h"
#include "hex.h"

#include <QStringView>
#include <QTimeZone>

#include <algorithm>
#include <optional>

namespace tavrel::gsm {
namespace {

constexpr int kMaxAddressDigits = 20;
constexpr qsizetype kMaxUserDataOctets = 140;
constexpr qsizetype kMaxSeptets = 160;
constexpr int kTimeStampLength = 7;

constexpr quint8 kSubmitWithRelativeValidity = 0x11;
constexpr quint8 kHeaderIndicator = 0x40;
constexpr quint8 kStatusReportRequest = 0x20;
constexpr quint8 kStatusReportType = 0x02;
constexpr quint8 kInternational = 0x91;
constexpr quint8 kUnknownNumberType = 0x81;
constexpr quint8 kLongestValidity = 0xFF;

enum CodingGroup { SevenBit = 0, EightBit = 1, Ucs2Group = 2, UnknownGroup = 3 };

[[noreturn]] void fail(const QString& reason)
{
    throw PduEncodeError(reason);
}

int digitValue(QChar c)
{
    if (c < u'0' || c > u'9')
        fail(QStringLiteral("в номере могут быть только цифры и «+» в начале"));
    return c.unicode() - u'0';
}

// The digit count, the type and the digits in semi-octet order, an odd count padded with F;
// `out` holds 2 + 10 octets. Returns the end of the field.
quint8* writeAddressField(const QString& number, quint8* out)
{
    QStringView digits = QStringView(number).trimmed();
    const bool international = digits.startsWith(u'+');
    if (international)
        digits = digits.mid(1);
    if (digits.isEmpty() || digits.size() > kMaxAddressDigits)
        fail(QStringLiteral("в номере должно быть от 1 до %1 цифр").arg(kMaxAddressDigits));
    *out++ = static_cast<quint8>(digits.size());
    *out++ = international ? kInternational : kUnknownNumberType;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int low = digitValue(digits[i]);
        const int high = i + 1 < digits.size() ? digitValue(digits[i + 1]) : 0xF;
        *out++ = static_cast<quint8>(high << 4 | low);
    }
    return out;
}

char messageReference(const QString& ref)
{
    if (ref.isEmpty())
        return 0;
    bool complete = false;
    const QByteArray octets = fromHex(ref, &complete);
    if (!complete || octets.size() != 1)
        fail(QStringLiteral("ссылка сообщения должна состоять из двух шестнадцатеричных цифр"));
    return octets[0];
}

QByteArray headerOctets(const QString& udh)
{
    if (udh.isEmpty())
        return {};
    bool complete = false;
    const QByteArray octets = fromHex(udh, &complete);
    if (!complete || octets.isEmpty() || static_cast<quint8>(octets[0]) + 1 != octets.size())
        fail(QStringLiteral("заголовок данных должен быть шестнадцатеричным и начинаться со своей "
                            "длины"));
    return octets;
}

// The first octet, the message reference and address, TP-PID, TP-DCS, TP-VP, TP-UDL and the
// longest user data.
constexpr qsizetype kMaxTpduOctets = 1 + 13 + 4 + kMaxUserDataOctets;

// The user data of one message: `length` units (septets or octets) of at most `limit`.
void checkFits(qsizetype length, qsizetype limit, const char* units)
{
    if (length > limit)
        fail(QStringLiteral("текст не помещается в одно сообщение: %1 %2 из %3")
                 .arg(length)
                 .arg(QString::fromUtf8(units))
                 .arg(limit));
}

// The octets up to the user data's header, with the message reference and address `head`
// after the first.
quint8* writeSubmitStart(quint8* out, QByteArrayView header, bool statusReport, const quint8* head,
                         qsizetype headLength, quint8 dcs, qsizetype userDataLength)
{
    *out++ = kSubmitWithRelativeValidity | (header.isEmpty() ? 0 : kHeaderIndicator) |
             (statusReport ? kStatusReportRequest : 0);
    out = std::copy_n(head, headLength, out);
    *out++ = 0; // TP-PID: a plain short message
    *out++ = dcs;
    *out++ = kLongestValidity;
    *out++ = static_cast<quint8>(userDataLength);
    return std::copy_n(reinterpret_cast<const quint8*>(header.data()), header.size(), out);
}

// Septets a header takes in 7-bit user data, fill bits included.
qsizetype septetsCovering(qsizetype octets)
{
    return (octets * 8 + 6) / 7;
}

// The alphabet of TP-DCS (TS 23.038): the general groups and the message-class group F name it
// in bits 2-3 (telephones set bit 3 in group F for UCS-2, as with DCS F9); the message-waiting
// groups have their own layouts, and compressed text is not read.
int codingGroup(int dcs)
{
    switch (dcs >> 4) {
    case 0xC:
    case 0xD:
        return SevenBit;
    case 0xE:
        return Ucs2Group;
    case 0xF:
        return (dcs >> 2) & 3;
    default:
        if (dcs < 0x80 && (dcs & 0x20))
            return UnknownGroup;
        return (dcs >> 2) & 3;
    }
}

int validityLength(int firstOctet)
{
    switch ((firstOctet >> 3) & 3) {
    case 0:
        return 0;
    case 2:
        return 1;
    default:
        return 7;
    }
}

QString semiOctetDigits(QByteArrayView field, int count)
{
    static constexpr char kSemiOctet[] = "0123456789*#abc";
    QString digits;
    for (int i = 0; i < count; ++i) {
        const int value = (static_cast<quint8>(field[i / 2]) >> (i % 2 ? 4 : 0)) & 0xF;
        if (value < 0xF)
            digits += QLatin1Char(kSemiOctet[value]);
    }
    return digits;
}

QString ucs2Text(QByteArrayView octets)
{
    QString text;
    text.reserve(octets.size() / 2);
    for (qsizetype i = 0; i + 1 < octets.size(); i += 2)
        text += QChar(static_cast<char16_t>(static_cast<quint8>(octets[i]) << 8 |
                                            static_cast<quint8>(octets[i + 1])));
    return text;
}

// 8-bit data shown through the GSM table; an octet above the table shows as '?'.
QString eightBitText(QByteArrayView octets)
{
    QByteArray septets = octets.toByteArray();
    for (char& c : septets)
        if (static_cast<quint8>(c) > 0x7F)
            c = '?';
    return fromSeptets(septets);
}

// CR LF, LF CR, a lone CR and a lone LF each become CR LF.
QString uniformLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        out += u"\r\n";
        const QChar pair = c == u'\r' ? u'\n' : u'\r';
        if (i + 1 < text.size() && text[i + 1] == pair)
            ++i;
    }
    return out;
}

} // namespace

PduEncodeError::PduEncodeError(QString reason)
    : std::runtime_error("Error encoding PDU"), m_reason(std::move(reason))
{
}

void SubmitEncoder::checkCoding(int coding)
{
    if (coding != SmsPdu::Gsm7 && coding != SmsPdu::Ucs2)
        fail(QStringLiteral("неизвестная кодировка %1").arg(coding));
}

void SubmitEncoder::readHead()
{
    if (m_headLength > 0)
        return;
    quint8* out = m_head;
    *out++ = static_cast<quint8>(messageReference(m_messageRef));
    out = writeAddressField(m_number, out);
    m_headLength = out - m_head;
}

// Septets follow the header from the next septet boundary: the fill bits keep them readable for
// telephones that skip the header septet-wise.
SubmitPart SubmitEncoder::gsm7(QByteArrayView header, QByteArrayView septets)
{
    const qsizetype headerSeptets = septetsCovering(header.size());
    const qsizetype length = headerSeptets + septets.size();
    checkFits(length, kMaxSeptets, "септетов");
    readHead();
    quint8 tpdu[kMaxTpduOctets];
    quint8* out =
        writeSubmitStart(tpdu, header, m_statusReport, m_head, m_headLength, 0x00, length);
    const int fillBits = static_cast<int>(headerSeptets * 7 - header.size() * 8);
    out = packSeptetsInto(septets, fillBits, out);
    return finish(tpdu, out - tpdu);
}

SubmitPart SubmitEncoder::ucs2(QByteArrayView header, QStringView text)
{
    const qsizetype length = header.size() + text.size() * 2;
    checkFits(length, kMaxUserDataOctets, "октетов");
    readHead();
    quint8 tpdu[kMaxTpduOctets];
    quint8* out =
        writeSubmitStart(tpdu, header, m_statusReport, m_head, m_headLength, 0x08, length);
    for (const QChar c : text) {
        *out++ = static_cast<quint8>(c.unicode() >> 8);
        *out++ = static_cast<quint8>(c.unicode() & 0xFF);
    }
    return finish(tpdu, out - tpdu);
}

// No service-centre address: the modem uses its own.
SubmitPart SubmitEncoder::finish(const quint8* tpdu, qsizetype length) const
{
    QString pdu(2 + length * 2, Qt::Uninitialized);
    QChar* out = pdu.data();
    *out++ = u'0';
    *out++ = u'0';
    writeHex(QByteArrayView(tpdu, length), out);
    return {static_cast<int>(length), pdu};
}

QString SmsPdu::encodeSubmit()
{
    SubmitEncoder::checkCoding(Coding);
    const QByteArray header = headerOctets(UDH);
    SubmitEncoder encoder(Number, MessageRef, StatusReportRequest);
    const SubmitPart part =
        Coding == Ucs2 ? encoder.ucs2(header, Text) : encoder.gsm7(header, toSeptets(Text));
    TPDULength = part.length;
    return part.pdu;
}

struct SmsPdu::UserData
{
    QByteArray header; // with its length octet; empty without a header
    QByteArray body;   // septets for the 7-bit alphabet, else octets
};

int SmsPdu::octet(qsizetype at) const
{
    return at >= 0 && at < m_octets.size() ? static_cast<quint8>(m_octets[at]) : -1;
}

void SmsPdu::setPdu(const QString& pdu)
{
    PDU = pdu;
    const QStringView hex = QStringView(PDU).trimmed();
    m_octets = fromHex(hex);
    // An octet that cannot be read counts as 0 here; reading the number or the text then fails.
    const auto readOr0 = [this](qsizetype at) { return std::max(octet(at), 0); };
    m_serviceCentreLength = readOr0(0);
    TPDULength = std::max(0, static_cast<int>((hex.size() - 2 * m_serviceCentreLength) / 2 - 1));
    m_firstOctetAt = 1 + m_serviceCentreLength;
    const int first = readOr0(m_firstOctetAt);
    m_isSubmit = (first & 0x03) == 0x01;
    m_isMessage = (first & 0x03) <= 0x01;
    m_hasHeader = first & kHeaderIndicator;
    m_validityLength = m_isSubmit ? validityLength(first) : 0;
    // An SMS-SUBMIT has its message reference before the address.
    m_addressLengthAt = m_firstOctetAt + (m_isSubmit ? 2 : 1);
    m_addressDigits = readOr0(m_addressLengthAt);
    const qsizetype protocolAt = m_addressLengthAt + 2 + (m_addressDigits + 1) / 2;
    m_codingGroup = codingGroup(readOr0(protocolAt + 1));
    m_userDataLengthAt = protocolAt + 2 + (m_isSubmit ? m_validityLength : kTimeStampLength);
    const std::optional<UserData> data = userData();
    UDH = data ? toHex(data->header) : QString();
}

std::optional<SmsPdu::UserData> SmsPdu::userData() const
{
    const int length = octet(m_userDataLengthAt);
    if (!m_isMessage || length < 0 || m_codingGroup == UnknownGroup)
        return std::nullopt;
    const QByteArrayView data = QByteArrayView(m_octets).sliced(m_userDataLengthAt + 1);
    const bool septets = m_codingGroup == SevenBit;
    const qsizetype octets = septets ? (length * 7 + 7) / 8 : length;
    if (data.size() < octets || (m_hasHeader && octets == 0))
        return std::nullopt;
    const qsizetype headerOctets = m_hasHeader ? static_cast<quint8>(data[0]) + 1 : 0;
    const qsizetype headerUnits = septets ? septetsCovering(headerOctets) : headerOctets;
    if (headerUnits > length)
        return std::nullopt;
    UserData result{data.first(headerOctets).toByteArray(), {}};
    result.body = septets ? unpackSeptets(data, headerUnits * 7, length - headerUnits)
                          : data.sliced(headerOctets, length - headerOctets).toByteArray();
    return result;
}

QString SmsPdu::senderNumber() const
{
    return m_isMessage ? addressAt(m_addressLengthAt) : QString();
}

QString SmsPdu::addressAt(qsizetype lengthAt) const
{
    const int digits = octet(lengthAt);
    const qsizetype typeAt = lengthAt + 1;
    const int type = octet(typeAt);
    const qsizetype fieldLength = (digits + 1) / 2;
    if (digits < 0 || type < 0 || typeAt + 1 + fieldLength > m_octets.size())
        return {};
    const QByteArrayView field = QByteArrayView(m_octets).sliced(typeAt + 1, fieldLength);
    if ((type & 0x50) == 0x50) // alphanumeric: the digit count counts semi-octets of septets
        return fromSeptets(unpackSeptets(field, 0, digits * 4 / 7));
    const bool international = ((type >> 4) & 7) == 1;
    return (international ? QStringLiteral("+") : QString()) + semiOctetDigits(field, digits);
}

// Year, month, day, hour, minute, second, each two swapped decimal semi-octets, and the zone in
// quarter hours, its sign in bit 3 of the tens digit (TS 23.040 9.2.3.11).
QDateTime SmsPdu::timeStampAt(qsizetype at) const
{
    if (at < 0 || at + kTimeStampLength > m_octets.size())
        return {};
    int values[kTimeStampLength];
    for (int i = 0; i < kTimeStampLength; ++i) {
        const int v = octet(at + i);
        const int tens = v & (i == kTimeStampLength - 1 ? 0x07 : 0x0F);
        values[i] = tens * 10 + (v >> 4);
    }
    const bool west = octet(at + kTimeStampLength - 1) & 0x08;
    const QDate day(2000 + values[0], values[1], values[2]);
    const QTime time(values[3], values[4], values[5]);
    if (!day.isValid() || !time.isValid())
        return {};
    const int offset = (west ? -1 : 1) * values[6] * 15 * 60;
    return QDateTime(day, time, QTimeZone(offset));
}

std::optional<sms::DeliveryReport> SmsPdu::statusReport() const
{
    const int first = octet(m_firstOctetAt);
    if (first < 0 || (first & 0x03) != kStatusReportType)
        return std::nullopt;
    const int reference = octet(m_firstOctetAt + 1);
    const qsizetype recipientAt = m_firstOctetAt + 2;
    const int digits = octet(recipientAt);
    const qsizetype stampAt = recipientAt + 2 + (digits + 1) / 2;
    const int status = octet(stampAt + 2 * kTimeStampLength);
    if (reference < 0 || digits < 0 || status < 0)
        return std::nullopt;
    const QString recipient = addressAt(recipientAt);
    if (recipient.isEmpty() && digits > 0)
        return std::nullopt;
    return sms::DeliveryReport{reference, recipient, timeStampAt(stampAt + kTimeStampLength),
                               status};
}

QString SmsPdu::decodedText() const
{
    if (!m_isMessage)
        return kDecodingError;
    if (m_codingGroup == UnknownGroup)
        return kUnknownCodingScheme;
    const std::optional<UserData> data = userData();
    if (!data)
        return kDecodingError;
    switch (m_codingGroup) {
    case SevenBit:
        return uniformLineBreaks(fromSeptets(data->body));
    case EightBit:
        return uniformLineBreaks(eightBitText(data->body));
    default:
        return uniformLineBreaks(ucs2Text(data->body));
    }
}

} // namespace tavrel::gsm
