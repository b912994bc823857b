#pragma once
// SOAP 1.1 document/literal messages: a request is one element named after the operation in the
// service's namespace, holding its fields in order; an answer is that operation's response
// element, or a fault.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tavrel::io::soap {

using Field = std::pair<QString, QString>;

// The UTF-8 request envelope. Field texts are escaped; line breaks survive as character
// references, and characters XML cannot carry at all are left out.
QByteArray requestEnvelope(const QString& ns, const QString& operation, const QList<Field>& fields);

// The fields of `operation`'s response element (each child's text), or nothing with *error set
// when the answer is a fault, is not that response, or cannot be read.
std::optional<QHash<QString, QString>> readResponse(const QByteArray& body, const QString& ns,
                                                    const QString& operation, QString* error);

} // namespace tavrel::io::soap
