#pragma once
// Fields and grid cells that write a Text(n) column hold at most n characters, the width the
// store keeps for that column, so an over-long value cannot be typed in the first place.

#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;
class QLineEdit;

namespace tavrel::ui {

// Limits the field to the column's width; a column of any length leaves it as it is.
void limitToColumn(QLineEdit* edit, const QString& table, const QString& column);
// The same for the text typed into an editable selector.
void limitToColumn(QComboBox* box, const QString& table, const QString& column);

// The in-place editors of a grid whose columns write the given table columns, in grid order (an
// empty name for a grid column that writes no Text column).
class ColumnWidthDelegate : public QStyledItemDelegate
{
public:
    ColumnWidthDelegate(QString table, QStringList columns, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    QString m_table;
    QStringList m_columns;
};

} // namespace tavrel::ui
