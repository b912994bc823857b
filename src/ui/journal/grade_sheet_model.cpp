#include "grade_sheet_model.h"

#include <QColor>

namespace tavrel::ui {

void GradeSheetModel::setSheet(const QList<journal::SheetRow>& rows, int year, int month)
{
    beginResetModel();
    m_rows = rows;
    m_year = year;
    m_month = month;
    endResetModel();
}

int GradeSheetModel::dayOfColumn(int column)
{
    return column >= kNameColumns && column < kNameColumns + journal::kMaxDays
               ? column - kNameColumns + 1
               : 0;
}

QDate GradeSheetModel::dateOfColumn(int column) const
{
    const int day = dayOfColumn(column);
    return day > 0 ? QDate(m_year, m_month, day) : QDate();
}

void GradeSheetModel::setCell(int row, int day, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || day < 1 || day > journal::kMaxDays)
        return;
    m_rows[row].days[day - 1] = text;
    const QModelIndex at = index(row, columnOfDay(day));
    emit dataChanged(at, at);
}

int GradeSheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GradeSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kNameColumns + journal::kMaxDays;
}

QVariant GradeSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const journal::SheetRow& r = m_rows.at(index.row());
    const int day = dayOfColumn(index.column());
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && day > 0)) {
        // A day column is narrower than a day of several grades: the hint shows them whole.
        if (day > 0)
            return r.days[day - 1];
        return index.column() == 0 ? r.surname : index.column() == 1 ? r.firstName : r.patronymic;
    }
    if (day == 0 || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
        return {};
    // Saturdays yellow with black text, Sundays green with white text (DBGridEh1GetCellParams).
    const QDate date = dateOfColumn(index.column());
    if (!date.isValid() || date.dayOfWeek() < Qt::Saturday)
        return {};
    const bool saturday = date.dayOfWeek() == Qt::Saturday;
    if (role == Qt::BackgroundRole)
        return QColor(saturday ? Qt::yellow : Qt::green);
    return QColor(saturday ? Qt::black : Qt::white);
}

QVariant GradeSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int day = dayOfColumn(section);
    if (role == Qt::TextAlignmentRole && day > 0)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (day > 0)
        return QString::number(day);
    static const QString names[] = {QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                                    QStringLiteral("Отчество")};
    return section >= 0 && section < kNameColumns ? names[section] : QVariant();
}

} // namespace tavrel::ui
