#pragma once
// A report mail as its bytes on the wire: the headers, then the report's lines in Windows-1251.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tavrel::io {

struct MailHeaders
{
    QString from; // also Reply-To
    QString to;
    QString subject;
};

// False for a text that would end a header line early (a carriage return or line feed in it):
// what follows would become a header or a recipient of its own.
bool isSingleLine(const QString& text);

// False for an address the mail envelope cannot carry: a line break, blanks, angle brackets or
// other control characters, or no "@".
bool isMailAddress(const QString& address);

// A header value as RFC 2047 encoded words (UTF-8, base64) when it is not plain ASCII, folded so
// that no line grows past the limit; plain ASCII stays as it is.
QByteArray encodeHeaderValue(const QString& value);

// The body: one CR LF line per line of the text (the report separates its lines with a single
// carriage return), in Windows-1251, quoted-printable so any server carries it unchanged.
QByteArray encodeBody(const QString& text);

// The message's own headers (Date, From, Reply-To, To, Subject, Message-ID), without line ends.
// The headers must be single lines.
QList<QByteArray> headerLines(const MailHeaders& headers, const QDateTime& date);

// The whole message, headers and body, lines ending in CR LF. The headers must be single lines.
QByteArray composeMail(const MailHeaders& headers, const QString& text, const QDateTime& date);

} // namespace tavrel::io
