#pragma once
// The month sheet as the grade journal's grid shows it: three name columns, then one column per
// day, weekend days coloured.

#include "core/journal/grade_sheet.h"

#include <QAbstractTableModel>

namespace tavrel::ui {

class GradeSheetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kNameColumns = 3;

    using QAbstractTableModel::QAbstractTableModel;

    void setSheet(const QList<journal::SheetRow>& rows, int year, int month);
    const QList<journal::SheetRow>& rows() const { return m_rows; }
    const journal::SheetRow& row(int at) const { return m_rows.at(at); }

    // The day of a grid column, or 0 for a name column.
    static int dayOfColumn(int column);
    static int columnOfDay(int day) { return kNameColumns + day - 1; }
    // The date of a day column in the shown month; null for a name column or a day the month
    // lacks.
    QDate dateOfColumn(int column) const;

    void setCell(int row, int day, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<journal::SheetRow> m_rows;
    int m_year = 0;
    int m_month = 0;
};

} // namespace tavrel::ui
