#include "settings.h"

#include <QDir>

namespace tavrel::settings {
namespace {

struct KeyDefault
{
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
};

// Every key of the settings file with its default. Keys not listed default to an empty string.
constexpr KeyDefault kDefaults[] = {
    {u"Arch", u"Auto", u"0"},
    {u"Pass", u"Zap", u"0"},
    {u"Modem", u"Auto", u"0"},
    {u"Modem", u"Modem", u"0"},
    {u"Modem", u"Smsc", u""},
    {u"ComPort", u"Port", u"COM1"},
    {u"ComPort", u"Custom", u""},
    {u"Email", u"PersonalEmail", u"E-mail"},
    {u"Email", u"Tema", u"Таврел"},
    {u"Email", u"ZipEmailTema", u"Таврел - База"},
    {u"Smtp", u"ServerName", u"smtp-сервер"},
    {u"Smtp", u"ServerUser", u"Логин"},
    {u"Smtp", u"ServerPassword", u"Пароль"},
    {u"Pop", u"ServerName", u"pop-сервер"},
    {u"Soap", u"log", u""},
    {u"Soap", u"pas", u""},
    {u"Soap", u"adr", u""},
    {u"Otp", u"email", u"0"},
    {u"Otp", u"tel", u"0"},
    {u"Otp", u"dz", u"0"},
    {u"Otp", u"bd", u"0"},
    {u"Otp", u"dzn", u"0"},
    {u"Otp", u"atr", u"0"},
    {u"Otp", u"notdz", u"0"},
    {u"Otp", u"dzt", u"0"},
    {u"Otp", u"ost", u"0"},
    {u"Otp", u"day", u"0"},
    {u"Opl", u"Otp", u"0"},
    {u"Opl", u"Za", u"0"},
    {u"Opl", u"Mess", u""},
    {u"Opl", u"Dat", u"0"},
    {u"Opl", u"id", u"0"},
    {u"Opl", u"idMess", u""},
    {u"Opl", u"How", u"1"},
    {u"Opl", u"Month", u"100"},
    {u"Opl", u"Day", u"5"},
    {u"Opl", u"os", u"0"},
    {u"Par", u"gu", u"0"},
    {u"Par", u"ex", u"0"},
    {u"Par", u"neo", u"0"},
    {u"Par", u"so", u"0"},
    {u"Par", u"tpi", u"0"},
    {u"Par", u"itpi", u"0"},
    {u"Par", u"srop", u"0"},
    {u"Par", u"su", u"0"},
    {u"Par", u"topl", u"0"},
    {u"gu", u"klass", u"0"},
    {u"gu", u"scho", u"0"},
    {u"go", u"klass", u"0"},
    {u"go", u"scho", u"0"},
    {u"go", u"god", u"2010"},
    {u"go", u"mes", u"0"},
    {u"go", u"pred", u"0"},
    {u"go", u"prim", u"0"},
    {u"go", u"otk", u"0"},
    {u"gop", u"klass", u"0"},
    {u"gop", u"scho", u"0"},
    {u"gotp", u"klass", u"0"},
    {u"gotp", u"scho", u"0"},
    {u"ras", u"klass", u"0"},
    {u"ras", u"scho", u"0"},
    {u"DZ", u"today", u"0"},
    {u"DZ", u"prbr", u"-"},
    {u"rss", u"title", u""},
    {u"rss", u"link", u""},
    {u"rss", u"desc", u""},
    {u"rss", u"put", u""},
    {u"rss", u"ima", u""},
    {u"rss", u"pass", u""},
    {u"ms", u"host", u"host"},
    {u"ms", u"login", u"login"},
    {u"ms", u"pass", u"pass"},
    {u"ms", u"baza", u"baza"},
    // The product's help addresses opened from the "Помощь" menu.
    {u"Help", u"Site", u"https://tavrel.example/"},
    {u"Help", u"Mail", u"support@tavrel.example"},
    {u"Help", u"Manual", u"https://tavrel.example/manual/"},
};

const KeyDefault* findDefault(const QString& section, const QString& key)
{
    for (const KeyDefault& d : kDefaults)
        if (section.compare(QStringView(d.section), Qt::CaseInsensitive) == 0 &&
            key.compare(QStringView(d.key), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

} // namespace

QString defaultValue(const QString& section, const QString& key)
{
    const KeyDefault* d = findDefault(section, key);
    return d ? QString::fromUtf16(d->value) : QString(QStringLiteral(""));
}

Settings::Settings(const QString& dataFolder)
    : m_file(QDir(dataFolder).filePath(QString::fromLatin1(kFileName)))
{
}

QString Settings::value(const QString& section, const QString& key) const
{
    return m_file.read(section, key, defaultValue(section, key));
}

QString Settings::value(const QString& section, const QString& key, const QString& fallback) const
{
    return m_file.read(section, key, fallback);
}

bool Settings::isOn(const QString& section, const QString& key) const
{
    return value(section, key) == u"1";
}

bool Settings::setValue(const QString& section, const QString& key, const QString& value,
                        QString* error) const
{
    return m_file.write(section, key, value, error);
}

bool Settings::setOn(const QString& section, const QString& key, bool on, QString* error) const
{
    return setValue(section, key, on ? QStringLiteral("1") : QStringLiteral("0"), error);
}

bool Settings::remove(const QString& section, const QString& key, QString* error) const
{
    return m_file.remove(section, key, error);
}

QString Settings::paymentAccountText(SchitReader reader) const
{
    return value(QStringLiteral("Opl"), QStringLiteral("Schit"),
                 reader == SchitReader::PaymentEntry ? QStringLiteral("1") : QStringLiteral("0"));
}

QString Settings::zipEmail(ZipEmailReader reader) const
{
    return value(QStringLiteral("Email"), QStringLiteral("ZipEmail"),
                 reader == ZipEmailReader::Backup
                     ? QStringLiteral("Не введён (вводится в /Настройка/ - /E-mail/)")
                     : QString());
}

} // namespace tavrel::settings
