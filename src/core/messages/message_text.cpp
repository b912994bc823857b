#include "message_text.h"

namespace tavrel::messages {
namespace {

constexpr QChar kCR = u'\r';
constexpr QChar kLF = u'\n';

} // namespace

QString storedText(const QString& editorText)
{
    QString out = editorText;
    out.replace(QStringLiteral("\r\n"), QString(kCR));
    out.replace(kLF, kCR);
    out.replace(QChar::ParagraphSeparator, kCR);
    out.replace(QChar::LineSeparator, kCR);
    return out;
}

QString editorText(const QString& storedText)
{
    QString out = storedText;
    out.replace(QStringLiteral("\r\n"), QString(kLF));
    out.replace(kCR, kLF);
    return out;
}

int typedLength(const QString& text)
{
    return int(storedText(text).size());
}

QString charactersPanel(int length)
{
    return QStringLiteral("  Символов %1").arg(length);
}

QString smsPanel(int parts)
{
    return QStringLiteral("  СМС %1").arg(parts);
}

QString shortMessage(const QString& text)
{
    return text.left(kShortMessageLimit);
}

QString remainingPanel(const QString& text)
{
    return QStringLiteral("  Осталось %1").arg(kShortMessageLimit - text.size());
}

} // namespace tavrel::messages
