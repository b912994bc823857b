#pragma once
// The report format: the nine switches of section Otp in the settings file, the header and
// thirteen switches of the single ForSms row, and the transliteration switch email.trans.

#include <QString>

#include <array>
#include <optional>

namespace tavrel::db {
class Database;
}
namespace tavrel::settings {
class Settings;
}

namespace tavrel::sms {

// Section Otp, in the order the format window writes them.
enum class Switch {
    ToEmail,
    HomeworkSeparate,
    NoDates,
    HomeworkFirst,
    TranslitLong,
    NoHomework,
    ToPhone,
    HomeworkTomorrow,
    ShowBalance
};
inline constexpr int kSwitchCount = 9;

// The key as the format window spells it; readers match it without regard to case.
QString switchKey(Switch s);

struct SendSwitches
{
    std::array<bool, kSwitchCount> values{};

    bool on(Switch s) const { return values[int(s)]; }
    void set(Switch s, bool on) { values[int(s)] = on; }
};

// A switch is on only when its value is "1"; a missing key is off.
SendSwitches readSwitches(const settings::Settings& settings);
// Writes every key as "1" or "0" in the order of Switch; stops at the first failure.
bool writeSwitches(const settings::Settings& settings, const SendSwitches& switches,
                   QString* error = nullptr);

// The yes/no columns of ForSms, in the order the format window writes them.
enum class Flag {
    MessageDates,
    ClassName,
    PeriodFirst,
    Surname,
    FirstName,
    Patronymic,
    SurnameInitial,
    FirstNameInitial,
    PatronymicInitial,
    ShortSubjectNames,
    ShortDates,
    WithYear,
    MessagesSeparate
};
inline constexpr int kFlagCount = 13;

QString flagColumn(Flag f);

// The format as composition uses it: a column that was never written counts as off, and a
// missing header as empty.
struct MessageFormat
{
    QString header;
    std::array<bool, kFlagCount> flags{};
    bool transliterate = false;

    bool on(Flag f) const { return flags[int(f)]; }
    void set(Flag f, bool on) { flags[int(f)] = on; }
};

// The format as the store holds it: a NULL column, or a table without a row, has no value.
struct StoredFormat
{
    std::optional<QString> header;
    std::array<std::optional<bool>, kFlagCount> flags{};
    std::optional<bool> transliterate;

    MessageFormat effective() const;
};

// Reads the first row of ForSms and of email. Nothing, with the engine's message, on failure.
std::optional<StoredFormat> loadFormat(const db::Database& db, QString* error = nullptr);

// Writes the header and every flag into the first ForSms row and trans into the first email row,
// appending a row to a table that has none; both or neither are saved.
bool saveFormat(db::Database& db, const MessageFormat& format, QString* error = nullptr);

} // namespace tavrel::sms
