#include "ini_file.h"

#include "core/common/private_files.h"
#include "core/text/cp1251.h"

#include <QFile>
#include <QSaveFile>

namespace tavrel::settings {
namespace {

// A value with line breaks keeps to its key's line: it is written as the byte 0x98 followed by
// the text with "\\" for a backslash, "\r" and "\n" for the breaks. 0x98 is the one byte that
// Windows-1251 leaves unassigned, so no text an older program wrote, nor any other text we
// write, can begin with it: every value without that mark reads as it always did.
constexpr QChar kEscapedMark = QChar::ReplacementCharacter; // what 0x98 decodes to
constexpr char kEscapedMarkByte = char(0x98);

bool hasLineBreak(const QString& value)
{
    return value.contains(u'\r') || value.contains(u'\n');
}

QByteArray escapedValue(const QString& value)
{
    QString body;
    body.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == u'\\')
            body += QStringLiteral("\\\\");
        else if (c == u'\r')
            body += QStringLiteral("\\r");
        else if (c == u'\n')
            body += QStringLiteral("\\n");
        else
            body += c;
    }
    return kEscapedMarkByte + text::toCp1251(body);
}

// The text after the mark, its escapes turned back; an unknown escape stays as written.
QString unescapedValue(QStringView escaped)
{
    QString out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        const QChar next = i + 1 < escaped.size() ? escaped[i + 1] : QChar();
        if (c == u'\\' && (next == u'\\' || next == u'r' || next == u'n')) {
            out += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// A line of the file without its terminator, decoded.
QString lineText(const QByteArray& raw)
{
    QByteArray body = raw;
    while (body.endsWith('\n') || body.endsWith('\r'))
        body.chop(1);
    return text::fromCp1251(body);
}

// The section name when the line is a "[name]" heading, else a null string.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return {};
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when the line is "key=..." for the given key; the value goes to *value.
bool keyLine(const QString& line, const QString& key, QString* value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0 || line.trimmed().startsWith(u';'))
        return false;
    if (!sameName(line.left(eq).trimmed(), key))
        return false;
    if (value) {
        const QString raw = line.mid(eq + 1);
        const QString trimmed = raw.trimmed();
        // An escaped value keeps its blanks: the mark shields them from trimming.
        *value = trimmed.startsWith(kEscapedMark)
                     ? unescapedValue(QStringView(raw).mid(raw.indexOf(kEscapedMark) + 1))
                     : trimmed;
    }
    return true;
}

QByteArray terminatorOf(const QByteArray& raw)
{
    if (raw.endsWith("\r\n"))
        return "\r\n";
    if (raw.endsWith('\n'))
        return "\n";
    return {};
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QList<QByteArray> IniFile::loadLines() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype nl = all.indexOf('\n', start);
        const qsizetype end = nl < 0 ? all.size() : nl + 1;
        lines.append(all.mid(start, end - start));
        start = end;
    }
    return lines;
}

QString IniFile::read(const QString& section, const QString& key, const QString& fallback) const
{
    bool inSection = false;
    for (const QByteArray& raw : loadLines()) {
        // A lone carriage return inside a line also ends the value.
        QString line = lineText(raw);
        const qsizetype cr = line.indexOf(u'\r');
        if (cr >= 0)
            line.truncate(cr);
        const QString heading = sectionName(line);
        if (!heading.isNull()) {
            inSection = sameName(heading, section);
            continue;
        }
        QString value;
        if (inSection && keyLine(line, key, &value))
            return value;
    }
    return fallback;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value,
                    QString* error) const
{
    QList<QByteArray> lines = loadLines();
    const QByteArray entry = text::toCp1251(QString(key + u'=')) +
                             (hasLineBreak(value) ? escapedValue(value) : text::toCp1251(value));

    qsizetype sectionAt = -1;   // index of the heading of the wanted section
    qsizetype lastContent = -1; // last non-blank line of that section
    qsizetype keyAt = -1;
    for (qsizetype i = 0; i < lines.size() && keyAt < 0; ++i) {
        const QString line = lineText(lines[i]);
        const QString heading = sectionName(line);
        if (!heading.isNull()) {
            if (sectionAt >= 0)
                break; // the wanted section has ended
            if (sameName(heading, section))
                sectionAt = lastContent = i;
            continue;
        }
        if (sectionAt < 0)
            continue;
        if (!line.trimmed().isEmpty())
            lastContent = i;
        if (keyLine(line, key, nullptr))
            keyAt = i;
    }

    if (keyAt >= 0) {
        QByteArray term = terminatorOf(lines[keyAt]);
        lines[keyAt] = entry + (term.isEmpty() && keyAt + 1 < lines.size() ? "\r\n" : term);
    } else if (sectionAt >= 0) {
        if (terminatorOf(lines[lastContent]).isEmpty())
            lines[lastContent] += "\r\n";
        lines.insert(lastContent + 1, entry + "\r\n");
    } else {
        if (!lines.isEmpty() && terminatorOf(lines.last()).isEmpty())
            lines.last() += "\r\n";
        lines.append('[' + text::toCp1251(section) + "]\r\n");
        lines.append(entry + "\r\n");
    }

    return save(lines, error);
}

bool IniFile::remove(const QString& section, const QString& key, QString* error) const
{
    QList<QByteArray> lines = loadLines();
    bool inSection = false;
    bool removed = false;
    for (qsizetype i = 0; i < lines.size();) {
        const QString line = lineText(lines[i]);
        const QString heading = sectionName(line);
        if (!heading.isNull())
            inSection = sameName(heading, section);
        else if (inSection && keyLine(line, key, nullptr)) {
            lines.removeAt(i);
            removed = true;
            continue;
        }
        ++i;
    }
    return !removed || save(lines, error);
}

bool IniFile::save(const QList<QByteArray>& lines, QString* error) const
{
    QSaveFile file(m_path);
    bool ok = file.open(QIODevice::WriteOnly) && keepNewFilePrivate(file);
    for (const QByteArray& line : lines)
        ok = ok && file.write(line) == line.size();
    ok = ok && file.commit();
    if (!ok && error)
        *error = QStringLiteral("Не удалось сохранить файл настроек %1: %2")
                     .arg(m_path, file.errorString());
    return ok;
}

} // namespace tavrel::settings
