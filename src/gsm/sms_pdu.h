#pragma once
// One SMS in PDU form, the hexadecimal text the modem takes after "AT+CMGS=" and lists
// after "+CMGL:". Builds an SMS-SUBMIT from a number and a text, and reads a received SMS-DELIVER
// (or SMS-SUBMIT) or SMS-STATUS-REPORT back. One object serves one message (TSMS).

#include "core/sms/delivery_report.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>

namespace tavrel::gsm {

// What EncodePDU raises: what() is "Error encoding PDU", reason() says why in Russian.
class PduEncodeError : public std::runtime_error
{
public:
    explicit PduEncodeError(QString reason);
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// What the modem gets for one message or part.
struct SubmitPart
{
    int length; // the octets "AT+CMGS=" announces
    QString pdu;
};

// Writes the SMS-SUBMITs of one message: the number and message reference are read once for
// all its parts, and each PDU is written straight into its text.
class SubmitEncoder
{
public:
    // `number` and `messageRef` as in SmsPdu; they are checked when the first PDU is written.
    // With `statusReport`, each PDU asks the network for a delivery report.
    SubmitEncoder(const QString& number, const QString& messageRef, bool statusReport = false)
        : m_number(number), m_messageRef(messageRef), m_statusReport(statusReport)
    {
    }

    // A 7-bit message of `septets` (codes 0-127) after `header` (the user-data header with its
    // length octet, or nothing). Throws PduEncodeError.
    SubmitPart gsm7(QByteArrayView header, QByteArrayView septets);
    // A UCS-2 message of `text` after `header`. Throws PduEncodeError.
    SubmitPart ucs2(QByteArrayView header, QStringView text);

    // Throws PduEncodeError for an alphabet other than SmsPdu::Gsm7 and SmsPdu::Ucs2.
    static void checkCoding(int coding);

private:
    // The message reference and the destination address: at most one and 2 + 10 octets.
    static constexpr qsizetype kMaxHeadOctets = 13;

    void readHead();
    SubmitPart finish(const quint8* tpdu, qsizetype length) const;

    QString m_number;
    QString m_messageRef;
    bool m_statusReport = false;
    quint8 m_head[kMaxHeadOctets] = {};
    qsizetype m_headLength = 0; // 0 until read
};

inline const QString kDecodingError = QStringLiteral("(Decoding Error)");
inline const QString kUnknownCodingScheme = QStringLiteral("(Unsupported: Unknown coding scheme)");

class SmsPdu
{
public:
    enum Alphabet { Gsm7 = 0, Ucs2 = 2 };

    QString Text;
    // An optional "+", then digits: as stored in the outgoing list.
    QString Number;
    int Coding = Gsm7;
    // Two hexadecimal digits; empty means "00".
    QString MessageRef;
    QString PDU;
    // The octets after the service-centre part: the length "AT+CMGS=" announces.
    int TPDULength = 0;
    // The user-data header in hexadecimal, its length octet first. SetPDU finds it in a received
    // PDU; set before EncodePDU, it goes in front of the user data.
    QString UDH;
    // Asks the network for a delivery report (TP-SRR) when encoding.
    bool StatusReportRequest = false;

    // An SMS-SUBMIT from Number, Text, Coding, MessageRef and UDH; sets TPDULength.
    // Throws PduEncodeError and then changes nothing (EncodePDU).
    QString encodeSubmit();

    // (SetPDU)
    void setPdu(const QString& pdu);
    // The originating (or destination) address of the stored PDU; empty when it cannot be read
    // or the PDU is no SMS-DELIVER or SMS-SUBMIT (GetNumber).
    QString senderNumber() const;
    // kDecodingError when the PDU cannot be read or is no SMS-DELIVER or SMS-SUBMIT (a status
    // report), kUnknownCodingScheme for an alphabet the codec does not know. Line breaks come out
    // as CR LF (GetText).
    QString decodedText() const;
    // What a stored SMS-STATUS-REPORT says: reference, recipient, discharge time and status;
    // nothing for any other PDU or one cut short.
    std::optional<sms::DeliveryReport> statusReport() const;

private:
    struct UserData;

    int octet(qsizetype at) const;
    std::optional<UserData> userData() const;
    // The address whose digit count stands at `lengthAt`; empty when it cannot be read.
    QString addressAt(qsizetype lengthAt) const;
    // The service-centre time stamp at `at`; invalid when it cannot be read.
    QDateTime timeStampAt(qsizetype at) const;

    // Decoding positions: indexes into the readable octets of PDU.
    QByteArray m_octets;
    int m_serviceCentreLength = 0;
    qsizetype m_firstOctetAt = 0;
    bool m_isSubmit = false;
    // A status report (or a reserved type) has no sender and no text: it is not read as one.
    bool m_isMessage = false;
    bool m_hasHeader = false;
    int m_validityLength = 0;
    qsizetype m_addressLengthAt = 0;
    int m_addressDigits = 0;
    int m_codingGroup = 0;
    qsizetype m_userDataLengthAt = 0;
};

} // namespace tavrel::gsm
