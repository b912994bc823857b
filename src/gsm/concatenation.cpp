#include "concatenation.h"

#include "gsm_alphabet.h"
#include "hex.h"

#include <QRandomGenerator>

namespace tavrel::gsm {
namespace {

constexpr qsizetype kMaxSeptets = 160;
// 160 less the six header octets and the fill bit that follow them (seven septets).
constexpr qsizetype kMaxPartSeptets = 153;
constexpr int kMaxParts = 255;

bool fitsOneMessage(QStringView text, int coding)
{
    if (coding == SmsPdu::Ucs2)
        return text.size() <= kUcs2PartSize;
    return text.size() <= kGsm7PartSize && septetCount(text) <= kMaxSeptets;
}

// Characters of the next part taken from the start of the rest.
qsizetype partLength(QStringView rest, int coding)
{
    if (coding == SmsPdu::Ucs2) {
        qsizetype n = std::min(rest.size(), kUcs2PartSize);
        // A character outside the BMP stays whole in one part.
        if (n < rest.size() && rest[n - 1].isHighSurrogate())
            --n;
        return n;
    }
    qsizetype n = std::min(rest.size(), kGsm7PartSize);
    while (septetCount(rest.first(n)) > kMaxPartSeptets)
        --n;
    return n;
}

} // namespace

ConcatenationReference::ConcatenationReference()
    : m_next(static_cast<quint8>(QRandomGenerator::global()->bounded(256)))
{
}

QStringList splitIntoParts(const QString& text, int coding)
{
    if (fitsOneMessage(text, coding))
        return {text};
    QStringList parts;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype n = partLength(QStringView(text).sliced(from), coding);
        parts << text.sliced(from, n);
        from += n;
    }
    return parts;
}

QString concatenationHeader(quint8 reference, int total, int sequence)
{
    return QStringLiteral("050003") + hexByte(reference) + hexByte(static_cast<quint8>(total)) +
           hexByte(static_cast<quint8>(sequence));
}

QList<SubmitPart> encodeMessage(const QString& number, const QString& text, int coding,
                                ConcatenationReference& reference, const QString& messageRef,
                                bool statusReports)
{
    const QStringList pieces = splitIntoParts(text, coding);
    const auto total = static_cast<int>(pieces.size());
    if (total > kMaxParts)
        throw PduEncodeError(
            QStringLiteral("текст длиннее %1 частей составного сообщения").arg(kMaxParts));
    const quint8 ref = total > 1 ? reference.next() : 0;
    QList<SubmitPart> parts;
    for (int k = 0; k < total; ++k) {
        SmsPdu sms;
        sms.Number = number;
        sms.Text = pieces[k];
        sms.Coding = coding;
        sms.MessageRef = messageRef;
        sms.StatusReportRequest = statusReports;
        if (total > 1)
            sms.UDH = concatenationHeader(ref, total, k + 1);
        const QString pdu = sms.encodeSubmit();
        parts.append({sms.TPDULength, pdu});
    }
    return parts;
}

} // namespace tavrel::gsm
