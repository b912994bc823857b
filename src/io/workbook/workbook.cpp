#include "workbook.h"

#include "core/text/dates.h"

#include <algorithm>

namespace tavrel::io::workbook {

namespace {

// The widest a column can be made.
constexpr double kMaxColumnWidth = 255;

// What the cell shows, as far as its width goes.
QString displayedText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return text::fullDate(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    default:
        return value.toString();
    }
}

qsizetype longestLine(const QString& text)
{
    qsizetype longest = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        longest = std::max(longest, line.size());
    return longest;
}

// Nothing the cell would show: such a write empties the cell.
bool isBlank(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::QString:
        return value.toString().isEmpty();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return value.isNull();
    }
}

} // namespace

void Sheet::write(const CellRef& cell, const QVariant& value)
{
    if (!cell.isValid())
        return;
    if (isBlank(value))
        values_.erase(cell);
    else
        values_[cell] = value;
}

bool Sheet::write(const QString& address, const QVariant& value)
{
    const auto cell = CellRef::parse(address);
    if (cell)
        write(*cell, value);
    return cell.has_value();
}

bool Sheet::writeRow(const QString& firstCell, const QVariantList& values)
{
    const auto first = CellRef::parse(firstCell);
    if (!first || first->column + values.size() - 1 > kMaxColumns)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        write(CellRef{first->row, first->column + static_cast<int>(i)}, values[i]);
    return true;
}

QVariant Sheet::value(const CellRef& cell) const
{
    const auto it = values_.find(cell);
    return it == values_.end() ? QVariant() : it->second;
}

bool Sheet::addFormatChange(const QString& range, FormatChange change)
{
    const auto parsed = CellRange::parse(range);
    if (!parsed)
        return false;
    change.range = *parsed;
    formatChanges_.push_back(std::move(change));
    return true;
}

bool Sheet::setFont(const QString& range, const QString& family, double size)
{
    return addFormatChange(range, {{}, std::pair(family, size), std::nullopt});
}

bool Sheet::setBorders(const QString& range, const Border& border)
{
    return addFormatChange(range, {{}, std::nullopt, border});
}

CellFormat Sheet::format(const CellRef& cell) const
{
    CellFormat format;
    for (const FormatChange& change : formatChanges_) {
        if (!change.range.contains(cell))
            continue;
        if (change.font)
            std::tie(format.fontFamily, format.fontSize) = *change.font;
        if (change.border)
            format.border = change.border;
    }
    return format;
}

bool Sheet::fitColumns(const QString& range)
{
    const auto parsed = CellRange::parse(range);
    if (!parsed)
        return false;
    std::map<int, qsizetype> longest;
    const auto end = values_.lower_bound(CellRef{parsed->last.row + 1, 0});
    for (auto it = values_.lower_bound(CellRef{parsed->first.row, 0}); it != end; ++it)
        if (parsed->contains(it->first))
            longest[it->first.column] =
                std::max(longest[it->first.column], longestLine(displayedText(it->second)));
    // Columns with nothing to show keep their width, as the spreadsheet's fitting does.
    for (const auto& [column, characters] : longest)
        if (characters > 0)
            widths_[column] = std::min(kMaxColumnWidth, characters + 1.0);
    return true;
}

std::optional<CellRange> Sheet::usedRange() const
{
    std::optional<CellRange> used;
    const auto include = [&used](const CellRange& r) {
        if (!used) {
            used = r;
            return;
        }
        used->first = {std::min(used->first.row, r.first.row),
                       std::min(used->first.column, r.first.column)};
        used->last = {std::max(used->last.row, r.last.row),
                      std::max(used->last.column, r.last.column)};
    };
    for (const auto& [cell, value] : values_)
        include({cell, cell});
    for (const FormatChange& change : formatChanges_)
        include(change.range);
    return used;
}

Sheet& Workbook::addSheet()
{
    ++added_;
    sheets_.insert(sheets_.begin(),
                   std::make_unique<Sheet>(QStringLiteral("Лист") + QString::number(added_)));
    return *sheets_.front();
}

Sheet& Workbook::firstSheet()
{
    return sheets_.empty() ? addSheet() : *sheets_.front();
}

bool formatTable(Sheet& sheet, const QString& range)
{
    return sheet.setFont(range, kTableFontFamily, kTableFontSize) && sheet.fitColumns(range);
}

} // namespace tavrel::io::workbook
