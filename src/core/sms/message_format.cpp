#include "message_format.h"

#include "core/db/database.h"
#include "core/db/first_row.h"
#include "core/db/schema.h"
#include "core/settings/settings.h"

#include <QSqlQuery>
#include <QStringList>

namespace tavrel::sms {
namespace {

const QString kSection = QStringLiteral("Otp");

constexpr const char* kSwitchKeys[kSwitchCount] = {"Email", "DZ",  "bd",  "dzn", "atr",
                                                   "notdz", "tel", "dzt", "ost"};

constexpr const char* kFlagColumns[kFlagCount] = {"DataMess", "Klass", "DatBas", "Fam",   "Ima",
                                                  "Otch",     "Fam1",  "Ima1",   "Otch1", "Poln",
                                                  "KrDat",    "God",   "OtdS"};

QStringList flagColumns()
{
    QStringList columns;
    for (const char* c : kFlagColumns)
        columns << QLatin1String(c);
    return columns;
}

std::optional<bool> yesNo(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<bool>(v.toBool());
}

std::optional<StoredFormat> readFormat(const db::Database& db, QString* error)
{
    StoredFormat out;
    QSqlQuery row = db::firstRow(db, QStringLiteral("ForSms"),
                                 QStringList{QStringLiteral("Zag")} + flagColumns(), error);
    if (!row.isActive())
        return std::nullopt;
    if (row.next()) {
        if (!row.isNull(0))
            out.header = row.value(0).toString();
        for (int i = 0; i < kFlagCount; ++i)
            out.flags[i] = yesNo(row.value(i + 1));
    }
    QSqlQuery mail = db::firstRow(db, QStringLiteral("email"), {QStringLiteral("trans")}, error);
    if (!mail.isActive())
        return std::nullopt;
    if (mail.next())
        out.transliterate = yesNo(mail.value(0));
    return out;
}

bool writeFormat(db::Database& db, const MessageFormat& format, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // An empty header is stored as an empty text, not as NULL.
    QVariantList values{format.header.isNull() ? QStringLiteral("") : format.header};
    for (bool on : format.flags)
        values << on;
    return db::writeFirstRow(db, QStringLiteral("email"), {QStringLiteral("trans")},
                             {format.transliterate}, error) &&
           db::writeFirstRow(db, QStringLiteral("ForSms"),
                             QStringList{QStringLiteral("Zag")} + flagColumns(), values, error) &&
           tx.commit(error);
}

// Puts the engine's message after a sentence that says what failed.
void explain(QString* error, const QString& what)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(what, *error);
}

} // namespace

QString switchKey(Switch s)
{
    return QLatin1String(kSwitchKeys[int(s)]);
}

QString flagColumn(Flag f)
{
    return QLatin1String(kFlagColumns[int(f)]);
}

SendSwitches readSwitches(const settings::Settings& settings)
{
    SendSwitches out;
    for (int i = 0; i < kSwitchCount; ++i)
        out.values[i] = settings.isOn(kSection, QLatin1String(kSwitchKeys[i]));
    return out;
}

bool writeSwitches(const settings::Settings& settings, const SendSwitches& switches, QString* error)
{
    for (int i = 0; i < kSwitchCount; ++i)
        if (!settings.setOn(kSection, QLatin1String(kSwitchKeys[i]), switches.values[i], error))
            return false;
    return true;
}

MessageFormat StoredFormat::effective() const
{
    MessageFormat f;
    f.header = header.value_or(QString());
    for (int i = 0; i < kFlagCount; ++i)
        f.flags[i] = flags[i].value_or(false);
    f.transliterate = transliterate.value_or(false);
    return f;
}

std::optional<StoredFormat> loadFormat(const db::Database& db, QString* error)
{
    std::optional<StoredFormat> out = readFormat(db, error);
    if (!out)
        explain(error, QStringLiteral("Не удалось прочитать формат сообщения"));
    return out;
}

bool saveFormat(db::Database& db, const MessageFormat& format, QString* error)
{
    if (const auto tooLong = db::tooLongFor(QStringLiteral("ForSms"), QStringLiteral("Zag"),
                                            QStringLiteral("Заголовок"), format.header)) {
        if (error)
            *error = *tooLong;
        return false;
    }
    if (writeFormat(db, format, error))
        return true;
    explain(error, QStringLiteral("Не удалось сохранить формат сообщения"));
    return false;
}

} // namespace tavrel::sms
