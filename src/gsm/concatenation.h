#pragma once
// How a text leaves the modem: as one SMS-SUBMIT, or cut into parts that carry a concatenation
// header with one reference, the part count and the part's number.

#include "sms_pdu.h"

#include <QList>
#include <QStringList>

namespace tavrel::gsm {

// Characters of one part: 66 in UCS-2 (132 octets), 132 of 7-bit text.
inline constexpr qsizetype kUcs2PartSize = 66;
inline constexpr qsizetype kGsm7PartSize = 132;

// The reference of a concatenated message. Each message takes the next value, modulo 256, so a
// telephone never joins the parts of two reports sent to it one after the other.
class ConcatenationReference
{
public:
    // Starts at a random value, so that two runs of the program do not start alike either.
    ConcatenationReference();
    explicit ConcatenationReference(quint8 first) : m_next(first) {}

    quint8 next() { return m_next++; }

private:
    quint8 m_next;
};

// The pieces the text is sent in: one when it fits a single message, else parts of the part
// size from the start, the last holding the rest. A 7-bit part is cut shorter where the
// extension characters (two septets each) would overflow the message.
QStringList splitIntoParts(const QString& text, int coding);

// The header of part `sequence` (1-based) of `total`: "050003", the reference, total, sequence.
QString concatenationHeader(quint8 reference, int total, int sequence);

// Every PDU of the text in sending order; the reference is drawn only when the text is cut.
// With `statusReports` each part asks for a delivery report. Throws PduEncodeError.
QList<SubmitPart> encodeMessage(const QString& number, const QString& text, int coding,
                                ConcatenationReference& reference,
                                const QString& messageRef = QString(), bool statusReports = false);

} // namespace tavrel::gsm
