#pragma once
// The seventeen tables of the store, their columns and the indexes of the common look-ups, and
// the tables the program keeps for its own features.

#include <QString>

#include <optional>
#include <span>

namespace tavrel::db {

enum class ColumnType {
    Counter,  // auto-numbered key, never reused
    Long,     // whole number
    Text,     // text of at most `width` characters
    LongText, // text of any length
    Date,     // a day, no time part
    YesNo,    // never null, false by default
    Timestamp // a moment: day and time
};

struct ColumnDef
{
    const char* name;
    ColumnType type;
    int width = 0; // for Text only
};

struct TableDef
{
    const char* name;
    std::span<const ColumnDef> columns;
};

struct IndexDef
{
    const char* name;
    const char* table;
    std::span<const char* const> columns;
};

// The seventeen tables every exchange (CSV, MySQL copy, schema checks) works on.
std::span<const TableDef> tables();
// Tables of our own, named tavrel_…: created and upgraded like the others and kept in backups,
// but left out of the exchange set.
std::span<const TableDef> ownTables();
std::span<const IndexDef> indexes();

// The definition of a table, matched without regard to case; nullptr for a table we do not keep.
const TableDef* findTable(const QString& name);

// The width of a Text column, table and column matched without regard to case; 0 for any other
// column (counters, numbers, dates, texts of any length) and for columns we do not keep.
int textWidth(const QString& table, const QString& column);

// The refusal of a value that its Text column cannot hold, naming the field as the user knows it;
// nothing when the value fits. Checked before writing, so the user never sees the engine's text.
std::optional<QString> tooLongFor(const QString& table, const QString& column, const QString& field,
                                  const QString& value);

// Rights columns of `Prav`, in their order.
std::span<const char* const> rightColumns();

} // namespace tavrel::db
