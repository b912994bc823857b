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
constexpr qsizetype kHeaderOctets = 6;

// One piece of the text: its characters and, for 7-bit text, its septets.
struct Piece
{
    qsizetype from = 0;
    qsizetype length = 0;
    qsizetype septetsFrom = 0;
    qsizetype septetCount = 0;
};

// Characters of the next UCS-2 part taken from the start of the rest.
qsizetype ucs2PartLength(QStringView rest)
{
    qsizetype n = std::min(rest.size(), kUcs2PartSize);
    // A character outside the BMP stays whole in one part.
    if (n < rest.size() && rest[n - 1].isHighSurrogate())
        --n;
    return n;
}

QList<Piece> ucs2Pieces(QStringView text)
{
    if (text.size() <= kUcs2PartSize)
        return {{0, text.size()}};
    QList<Piece> pieces;
    pieces.reserve(text.size() / kUcs2PartSize + 1);
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype n = ucs2PartLength(text.sliced(from));
        pieces.append({from, n});
        from += n;
    }
    return pieces;
}

// Cut from the text's septets, which were made once for the whole text: each character is one
// septet, or two when the first is the escape. A part takes as many characters as fit both
// the part size and the septets left beside the header.
QList<Piece> gsm7Pieces(QStringView text, QByteArrayView septets)
{
    if (text.size() <= kGsm7PartSize && septets.size() <= kMaxSeptets)
        return {{0, text.size(), 0, septets.size()}};
    QList<Piece> pieces;
    pieces.reserve(septets.size() / kMaxPartSeptets + 1);
    qsizetype from = 0;
    qsizetype septetsFrom = 0;
    while (from < text.size()) {
        Piece p{from, 0, septetsFrom, 0};
        // Without an escape among the next part's septets each character is one septet, and a
        // whole part is fewer than 153 of them.
        const qsizetype whole = std::min(text.size() - from, kGsm7PartSize);
        if (!septets.sliced(septetsFrom, whole).contains(char(kEscape)))
            p.length = p.septetCount = whole;
        while (from + p.length < text.size() && p.length < kGsm7PartSize) {
            const qsizetype width = septets[septetsFrom + p.septetCount] == kEscape ? 2 : 1;
            if (p.septetCount + width > kMaxPartSeptets)
                break;
            p.septetCount += width;
            ++p.length;
        }
        pieces.append(p);
        from += p.length;
        septetsFrom += p.septetCount;
    }
    return pieces;
}

// The pieces the text is sent in; `septets` are the text's own for every alphabet but UCS-2.
QList<Piece> piecesOf(QStringView text, int coding, QByteArrayView septets)
{
    return coding == SmsPdu::Ucs2 ? ucs2Pieces(text) : gsm7Pieces(text, septets);
}

} // namespace

ConcatenationReference::ConcatenationReference()
    : m_next(static_cast<quint8>(QRandomGenerator::global()->bounded(256)))
{
}

QStringList splitIntoParts(const QString& text, int coding)
{
    const QByteArray septets = coding == SmsPdu::Ucs2 ? QByteArray() : toSeptets(text);
    QStringList parts;
    for (const Piece& p : piecesOf(text, coding, septets))
        parts << text.sliced(p.from, p.length);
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
    const QByteArray septets = coding == SmsPdu::Ucs2 ? QByteArray() : toSeptets(text);
    const QList<Piece> pieces = piecesOf(text, coding, septets);
    const auto total = static_cast<int>(pieces.size());
    if (total > kMaxParts)
        throw PduEncodeError(
            QStringLiteral("текст длиннее %1 частей составного сообщения").arg(kMaxParts));
    const quint8 ref = total > 1 ? reference.next() : 0;
    SubmitEncoder::checkCoding(coding);
    SubmitEncoder encoder(number, messageRef, statusReports);
    // The concatenation header as concatenationHeader writes it, the sequence set per part.
    quint8 header[kHeaderOctets] = {0x05, 0x00, 0x03, ref, static_cast<quint8>(total), 0};
    const QByteArrayView headerView =
        total > 1 ? QByteArrayView(header, kHeaderOctets) : QByteArrayView();
    QList<SubmitPart> parts;
    parts.reserve(total);
    for (int k = 0; k < total; ++k) {
        const Piece& p = pieces[k];
        header[kHeaderOctets - 1] = static_cast<quint8>(k + 1);
        parts.append(coding == SmsPdu::Ucs2
                         ? encoder.ucs2(headerView, QStringView(text).sliced(p.from, p.length))
                         : encoder.gsm7(headerView, QByteArrayView(septets).sliced(p.septetsFrom,
                                                                                   p.septetCount)));
    }
    return parts;
}

} // namespace tavrel::gsm
