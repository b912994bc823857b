// Whatever the input, the decoder neither crashes nor reads past it, and whatever the text, the
// encoder gives parts that the decoder reads back.

#include "gsm/concatenation.h"
#include "gsm/hex.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace tavrel::gsm;

void decodeAnything(const QString& pdu)
{
    SmsPdu sms;
    sms.setPdu(pdu);
    (void)sms.senderNumber();
    (void)sms.decodedText();
}

void encodeAndReadBack(const QString& text, int coding)
{
    const QString number = QStringLiteral("+70001112233");
    ConcatenationReference reference(0);
    for (const SubmitPart& part : encodeMessage(number, text, coding, reference)) {
        SmsPdu sms;
        sms.setPdu(part.pdu);
        if (sms.senderNumber() != number || sms.decodedText() == kDecodingError ||
            sms.TPDULength != part.length)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(data, static_cast<qsizetype>(size));
    // As text the input mostly stops at the hex reading; as octets it reaches every field.
    decodeAnything(QString::fromLatin1(input));
    decodeAnything(toHex(input));
    const QString text = QString::fromUtf8(input);
    if (text.size() <= 300) { // five UCS-2 parts, three 7-bit ones: enough to cut, quick to run
        encodeAndReadBack(text, SmsPdu::Ucs2);
        encodeAndReadBack(text, SmsPdu::Gsm7);
    }
    return 0;
}
