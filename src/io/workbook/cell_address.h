#pragma once
// Cell places in the spreadsheet's own notation: "A1", "AK12", ranges "A1:F10". Rows and
// columns count from 1, as the spreadsheet shows them.

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace tavrel::io::workbook {

// The largest sheet the workbook format holds.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

struct CellRef
{
    int row = 0;
    int column = 0;

    bool isValid() const
    {
        return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
    }
    QString address() const;
    auto operator<=>(const CellRef&) const = default;

    // Nothing when the text is no address on a sheet.
    static std::optional<CellRef> parse(QStringView address);
};

// Both corners included; `first` is the upper left one.
struct CellRange
{
    CellRef first;
    CellRef last;

    bool contains(const CellRef& cell) const;

    // "A1:F10", either corner first; a single "B2" is a range of one cell.
    static std::optional<CellRange> parse(QStringView range);
};

// "A" for 1, "Z" for 26, "AA" for 27.
QString columnLetters(int column);

} // namespace tavrel::io::workbook
