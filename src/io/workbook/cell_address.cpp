#include "cell_address.h"

#include <algorithm>

namespace tavrel::io::workbook {

QString columnLetters(int column)
{
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

QString CellRef::address() const
{
    return columnLetters(column) + QString::number(row);
}

std::optional<CellRef> CellRef::parse(QStringView address)
{
    CellRef cell;
    qsizetype i = 0;
    for (; i < address.size() && address[i].isLetter() && address[i].unicode() < 128; ++i) {
        cell.column = cell.column * 26 + (address[i].toUpper().unicode() - u'A' + 1);
        if (cell.column > kMaxColumns)
            return std::nullopt;
    }
    const QStringView digits = address.mid(i);
    if (i == 0 || digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    cell.row = digits.toInt(&ok);
    if (!ok || !cell.isValid())
        return std::nullopt;
    return cell;
}

bool CellRange::contains(const CellRef& cell) const
{
    return cell.row >= first.row && cell.row <= last.row && cell.column >= first.column &&
           cell.column <= last.column;
}

std::optional<CellRange> CellRange::parse(QStringView range)
{
    const qsizetype colon = range.indexOf(u':');
    const auto a = CellRef::parse(colon < 0 ? range : range.left(colon));
    const auto b = colon < 0 ? a : CellRef::parse(range.mid(colon + 1));
    if (!a || !b)
        return std::nullopt;
    return CellRange{{std::min(a->row, b->row), std::min(a->column, b->column)},
                     {std::max(a->row, b->row), std::max(a->column, b->column)}};
}

} // namespace tavrel::io::workbook
