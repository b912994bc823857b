// pdu encode and pdu decode: what the modem gets for a text, and what a received PDU says.

#include "cli.h"

#include "gsm/concatenation.h"
#include "gsm/hex.h"
#include "gsm/sms_pdu.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <optional>

namespace tavrel::cli {
namespace {

std::optional<gsm::ConcatenationReference> referenceOption(const QString& text)
{
    if (text.isEmpty())
        return gsm::ConcatenationReference();
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 255)
        return std::nullopt;
    return gsm::ConcatenationReference(static_cast<quint8>(value));
}

int runEncode(Context& ctx, const QMap<QString, QString>& args)
{
    const QString number = args.value(QStringLiteral("number"));
    if (number.isEmpty()) {
        ctx.err << "Не указан номер: --number НОМЕР" << Qt::endl;
        return WrongUsage;
    }
    std::optional<gsm::ConcatenationReference> reference =
        referenceOption(args.value(QStringLiteral("ref")));
    if (!reference) {
        ctx.err << "Ссылка составного сообщения --ref должна быть числом от 0 до 255" << Qt::endl;
        return WrongUsage;
    }
    const int coding =
        args.contains(QStringLiteral("gsm7")) ? gsm::SmsPdu::Gsm7 : gsm::SmsPdu::Ucs2;
    try {
        const QList<gsm::SubmitPart> parts =
            gsm::encodeMessage(number, args.value(QStringLiteral("text")), coding, *reference);
        for (const gsm::SubmitPart& part : parts)
            ctx.out << "AT+CMGS=" << part.length << '\n' << part.pdu << '\n';
    } catch (const gsm::PduEncodeError& e) {
        return ctx.fail(QStringLiteral("Не удалось закодировать сообщение (%1): %2")
                            .arg(QString::fromLatin1(e.what()), e.reason()));
    }
    return Done;
}

int runDecode(Context& ctx, const QMap<QString, QString>& args)
{
    const QString hex = args.value(QStringLiteral("hex")).trimmed();
    bool complete = false;
    gsm::fromHex(hex, &complete);
    if (hex.isEmpty() || !complete)
        return ctx.fail(QStringLiteral("PDU пишется шестнадцатеричными цифрами, по две на октет."));
    gsm::SmsPdu sms;
    sms.setPdu(hex);
    const QString text = sms.decodedText();
    if (text == gsm::kDecodingError)
        return ctx.fail(
            QStringLiteral("Не удалось прочитать PDU %1: он обрезан или повреждён.").arg(text));
    const QString number = sms.senderNumber();
    if (args.contains(QStringLiteral("json"))) {
        const QJsonObject doc{{QStringLiteral("number"), number},
                              {QStringLiteral("text"), text},
                              {QStringLiteral("udh"), sms.UDH}};
        ctx.out << QJsonDocument(doc).toJson(QJsonDocument::Indented);
        return Done;
    }
    ctx.out << "Номер: " << number << '\n'
            << "Текст: " << text << '\n'
            << "UDH: " << sms.UDH << Qt::endl;
    return Done;
}

} // namespace

void registerPduCommands(QList<Command>& list)
{
    list << Command{
        QStringLiteral("pdu encode"),
        QStringLiteral("показать команды AT+CMGS= и PDU, которые модем получит для текста"),
        {{QStringLiteral("number"), QStringLiteral("НОМЕР"),
          QStringLiteral("номер получателя: цифры, в начале может стоять +")},
         {QStringLiteral("gsm7"), QString(),
          QStringLiteral("7-битный алфавит GSM (для транслитерированного текста), части по 132 "
                         "символа; иначе UCS-2, части по 66 символов")},
         {QStringLiteral("ref"), QStringLiteral("N"),
          QStringLiteral("ссылка составного сообщения, 0-255 (иначе случайная)")}},
        runEncode,
        {{QStringLiteral("text"), QStringLiteral("ТЕКСТ"), QStringLiteral("текст сообщения")}}};
    list << Command{
        QStringLiteral("pdu decode"),
        QStringLiteral("прочитать принятый PDU: номер, текст и заголовок данных (UDH)"),
        {{QStringLiteral("json"), QString(), QStringLiteral("вывести один документ JSON")}},
        runDecode,
        {{QStringLiteral("hex"), QStringLiteral("PDU"),
          QStringLiteral("PDU шестнадцатеричными цифрами, с частью сервисного центра")}}};
}

} // namespace tavrel::cli
