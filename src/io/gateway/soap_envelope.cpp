#include "soap_envelope.h"

#include "core/db/work.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tavrel::io::soap {
namespace {

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// A parser turns a bare carriage return into a line feed, so it goes as a reference; the
// report's lines are separated by carriage returns and must arrive as they were composed.
void writeText(QXmlStreamWriter& xml, const QString& text)
{
    QString run;
    for (char32_t c : text.toUcs4()) {
        if (!allowedInXml(c))
            continue;
        if (c == 0xD) {
            xml.writeCharacters(run);
            run.clear();
            xml.writeEntityReference(QStringLiteral("#13"));
            continue;
        }
        run += QString::fromUcs4(&c, 1);
    }
    xml.writeCharacters(run);
}

// Moves the reader to the first child element of the current element; false at its end.
bool nextChild(QXmlStreamReader& xml)
{
    return xml.readNextStartElement();
}

} // namespace

QByteArray requestEnvelope(const QString& ns, const QString& operation, const QList<Field>& fields)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kEnvelopeNs, QStringLiteral("soap"));
    xml.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    xml.writeStartElement(operation);
    xml.writeDefaultNamespace(ns);
    for (const auto& [name, value] : fields) {
        xml.writeStartElement(name);
        writeText(xml, value);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return out;
}

std::optional<QHash<QString, QString>> readResponse(const QByteArray& body, const QString& ns,
                                                    const QString& operation, QString* error)
{
    QXmlStreamReader xml(body);
    const QString unreadable = QStringLiteral("Ответ шлюза не удалось прочитать.");
    if (!nextChild(xml) || xml.name() != u"Envelope" || xml.namespaceUri() != kEnvelopeNs) {
        fail(error, unreadable);
        return std::nullopt;
    }
    // The body may follow a header.
    bool inBody = false;
    while (nextChild(xml)) {
        if (xml.name() == u"Body" && xml.namespaceUri() == kEnvelopeNs) {
            inBody = true;
            break;
        }
        xml.skipCurrentElement();
    }
    if (!inBody || !nextChild(xml)) {
        fail(error, unreadable);
        return std::nullopt;
    }
    if (xml.name() == u"Fault" && xml.namespaceUri() == kEnvelopeNs) {
        QString reason;
        while (nextChild(xml)) {
            const bool isReason = xml.name() == u"faultstring";
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (isReason)
                reason = text.trimmed();
        }
        fail(error, QStringLiteral("Шлюз ответил ошибкой: %1").arg(reason));
        return std::nullopt;
    }
    if (xml.name() != QString(operation + QStringLiteral("Response")) || xml.namespaceUri() != ns) {
        fail(error, unreadable);
        return std::nullopt;
    }
    QHash<QString, QString> fields;
    while (nextChild(xml)) {
        const QString name = xml.name().toString();
        fields.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    // A cut-off or malformed answer is not a success, whatever it held so far.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        fail(error, unreadable);
        return std::nullopt;
    }
    return fields;
}

} // namespace tavrel::io::soap
