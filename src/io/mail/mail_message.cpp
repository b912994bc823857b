#include "mail_message.h"

#include "core/text/cp1251.h"

#include <QUuid>

namespace tavrel::io {
namespace {

// RFC 2047: an encoded word is at most 75 characters; "=?UTF-8?B?" and "?=" take 12 of them,
// and 63 base64 characters carry 45 bytes (kept to whole characters).
constexpr qsizetype kWordBytes = 45;
// Quoted-printable lines stay within 76 characters, the soft break "=" included.
constexpr qsizetype kQpLine = 75;

bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QList<QString> splitLines(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    return unified.split(u'\n');
}

QByteArray quotedPrintableLine(const QByteArray& line)
{
    QByteArray out;
    qsizetype width = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        const bool last = i + 1 == line.size();
        // Blanks at the end of a line may be stripped on the way, and a dot alone at the start
        // of a line means the end of the message to SMTP.
        const bool plain = (b >= 33 && b <= 126 && b != '=' && !(b == '.' && i == 0)) ||
                           ((b == ' ' || b == '\t') && !last);
        const QByteArray piece =
            plain ? QByteArray(1, char(b))
                  : '=' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        if (width + piece.size() > kQpLine) {
            out += "=\r\n";
            width = 0;
        }
        out += piece;
        width += piece.size();
    }
    return out;
}

QByteArray domainOf(const QString& address)
{
    const QString domain = address.section(u'@', -1).trimmed();
    return isPlainAscii(domain) && !domain.isEmpty() ? domain.toLatin1() : QByteArray("localhost");
}

} // namespace

bool isSingleLine(const QString& text)
{
    return !text.contains(u'\r') && !text.contains(u'\n');
}

bool isMailAddress(const QString& address)
{
    if (!address.contains(u'@'))
        return false;
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c.unicode() == 0x7F)
            return false;
    return true;
}

QByteArray encodeHeaderValue(const QString& value)
{
    if (isPlainAscii(value))
        return value.toLatin1();
    QList<QByteArray> words;
    QByteArray chunk;
    const QList<uint> characters = value.toUcs4();
    for (uint c : characters) {
        const char32_t one = c;
        const QByteArray bytes = QString::fromUcs4(&one, 1).toUtf8();
        if (chunk.size() + bytes.size() > kWordBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray& word : std::as_const(words)) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return out;
}

QByteArray encodeBody(const QString& text)
{
    QByteArray out;
    for (const QString& line : splitLines(text))
        out += quotedPrintableLine(text::toCp1251(line)) + "\r\n";
    return out;
}

QList<QByteArray> headerLines(const MailHeaders& headers, const QDateTime& date)
{
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return {
        "Date: " + date.toString(Qt::RFC2822Date).toLatin1(),
        "From: " + headers.from.toUtf8(),
        "Reply-To: " + headers.from.toUtf8(),
        "To: " + headers.to.toUtf8(),
        "Subject: " + encodeHeaderValue(headers.subject),
        "Message-ID: <" + id + '@' + domainOf(headers.from) + '>',
    };
}

QByteArray composeMail(const MailHeaders& headers, const QString& text, const QDateTime& date)
{
    QByteArray out;
    for (const QByteArray& line : headerLines(headers, date))
        out += line + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=windows-1251\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "\r\n";
    out += encodeBody(text);
    return out;
}

} // namespace tavrel::io
