#pragma once
// Typed access to "Tavrel.ini" in the data folder, with every default of the program in one table.

#include "ini_file.h"

#include <QString>

namespace tavrel::settings {

// The default of a key, or an empty string for a key the table does not know.
QString defaultValue(const QString& section, const QString& key);

// Two keys whose default depends on the window that reads them.
enum class SchitReader { PaymentEntry, PaymentSettings };
enum class ZipEmailReader { MailboxWindow, Backup };

class Settings
{
public:
    static constexpr auto kFileName = "Tavrel.ini";

    // Settings kept in the given data folder.
    explicit Settings(const QString& dataFolder);

    const QString& filePath() const { return m_file.path(); }

    // Read at the moment of use, never cached: a write by any window is seen by the next read.
    QString value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const;

    // A switch is on only when its value is exactly "1".
    bool isOn(const QString& section, const QString& key) const;

    bool setValue(const QString& section, const QString& key, const QString& value,
                  QString* error = nullptr) const;
    bool setOn(const QString& section, const QString& key, bool on, QString* error = nullptr) const;
    // Takes the key out of the file: the next read gives its default.
    bool remove(const QString& section, const QString& key, QString* error = nullptr) const;

    QString paymentAccountText(SchitReader reader) const;
    QString zipEmail(ZipEmailReader reader) const;

private:
    IniFile m_file;
};

} // namespace tavrel::settings
