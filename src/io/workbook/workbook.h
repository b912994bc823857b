#pragma once
// A workbook built in memory the way the windows fill a spreadsheet: sheets are added in front,
// cells and rows are written by address, fonts, widths, borders and margins are set over ranges.
// Nothing reaches a file until it is saved (xlsx_file.h), because the file format wants its
// sheets in their final order while the windows add them last-first.

#include "cell_address.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavrel::io::workbook {

// The font and size every exported table is set in.
inline const QString kTableFontFamily = QStringLiteral("Garamond");
inline constexpr double kTableFontSize = 10;

enum class LineStyle { Continuous, Dash, Dot, Double, DashDot, DashDotDot };
enum class LineWeight { Hairline, Thin, Medium, Thick };

// The defaults are the frame of the lesson blanks: a continuous thin black line.
struct Border
{
    LineStyle style = LineStyle::Continuous;
    LineWeight weight = LineWeight::Thin;
    quint32 rgb = 0x000000;
    auto operator<=>(const Border&) const = default;
};

// Page margins in points (1/72 inch), as the spreadsheet's page setup counts them.
struct PageMargins
{
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// What a cell looks like beyond its value.
struct CellFormat
{
    QString fontFamily; // empty: the workbook's default font
    double fontSize = 0;
    std::optional<Border> border; // on all four edges of the cell
    std::partial_ordering operator<=>(const CellFormat&) const = default;
};

class Sheet
{
public:
    explicit Sheet(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    // A name the file format cannot hold is fitted when saving (see xlsx_file.h).
    void setName(const QString& name) { name_ = name; }

    // Each returns false, changing nothing, when the address or range is not one on a sheet.
    bool write(const QString& address, const QVariant& value);
    void write(const CellRef& cell, const QVariant& value);
    // Values go rightwards from the first cell, in column order.
    bool writeRow(const QString& firstCell, const QVariantList& values);
    bool setFont(const QString& range, const QString& family, double size);
    // Every cell of the range gets the border on each of its edges, inner ones included.
    bool setBorders(const QString& range, const Border& border = {});
    // Sets each column of the range as wide as the longest text in the range's part of it;
    // like the spreadsheet's own fitting, it looks at the cells written so far.
    bool fitColumns(const QString& range);
    void setMargins(const PageMargins& margins) { margins_ = margins; }

    // A value is text, a number, a bool, a QDate or QDateTime (written as real dates); cells
    // never written are absent.
    const std::map<CellRef, QVariant>& values() const { return values_; }
    QVariant value(const CellRef& cell) const;
    CellFormat format(const CellRef& cell) const;
    // The smallest range holding every written or formatted cell; nothing for an empty sheet.
    std::optional<CellRange> usedRange() const;
    // Widths in the spreadsheet's units (characters of its default font), by column from 1.
    const std::map<int, double>& columnWidths() const { return widths_; }
    const std::optional<PageMargins>& margins() const { return margins_; }

private:
    // Formats are kept as the ranges they were set on, not per cell: a font over a long table
    // costs one entry, and the blank cells of a framed range are framed without being stored.
    struct FormatChange
    {
        CellRange range;
        std::optional<std::pair<QString, double>> font;
        std::optional<Border> border;
    };
    bool addFormatChange(const QString& range, FormatChange change);

    QString name_;
    std::map<CellRef, QVariant> values_;
    std::vector<FormatChange> formatChanges_;
    std::map<int, double> widths_;
    std::optional<PageMargins> margins_;
};

class Workbook
{
public:
    // The new sheet goes in front of all others, so sheets added one after another end in
    // reverse order. Until renamed it is called "Лист" and its number in the order of adding.
    Sheet& addSheet();
    // Adds one when the workbook has none yet.
    Sheet& firstSheet();

    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    Sheet& sheet(int index) { return *sheets_.at(index); }
    const Sheet& sheet(int index) const { return *sheets_.at(index); }

private:
    std::vector<std::unique_ptr<Sheet>> sheets_;
    int added_ = 0;
};

// The table look every export ends with: the table font over the range, then the columns
// fitted to it.
bool formatTable(Sheet& sheet, const QString& range);

} // namespace tavrel::io::workbook
