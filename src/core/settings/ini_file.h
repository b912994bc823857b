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

    // The value of the key, or the fallback when the file, section or key is missing. Every key
    // takes one line of the file; lines that follow it belong to nothing.
    QString read(const QString& section, const QString& key, const QString& fallback) const;

    // Writes one key. Only the key's own line changes; every other line stays byte for byte. A
    // value with line breaks is written on that one line in an escaped form that read() turns
    // back (see ini_file.cpp). The file is made, readable by its owner only, by the first write.
    // Returns false with a message when it cannot be saved.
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
