#pragma once
// The settings file: sections of key=value lines in Windows-1251, names matched without regard to
// case.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrel::settings {

class IniFile
{
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    // The value of the key, or the fallback when the file, section or key is missing.
    // A value is one line: whatever follows a line break in the file is not part of it.
    QString read(const QString& section, const QString& key, const QString& fallback) const;

    // Writes one key. Only the key's own line changes; every other line stays byte for byte.
    // The file is made by the first write. Returns false with a message when it cannot be saved.
    bool write(const QString& section, const QString& key, const QString& value,
               QString* error = nullptr) const;

    // Takes the key's line out of the section; every other line stays byte for byte. A missing
    // key or file is left as it is.
    bool remove(const QString& section, const QString& key, QString* error = nullptr) const;

private:
    QList<QByteArray> loadLines() const;
    bool save(const QList<QByteArray>& lines, QString* error) const;

    QString m_path;
};

} // namespace tavrel::settings
