#include "text_limits.h"

#include "core/db/schema.h"

#include <QComboBox>
#include <QLineEdit>

namespace tavrel::ui {

void limitToColumn(QLineEdit* edit, const QString& table, const QString& column)
{
    if (const int width = db::textWidth(table, column); edit && width > 0)
        edit->setMaxLength(width);
}

void limitToColumn(QComboBox* box, const QString& table, const QString& column)
{
    limitToColumn(box->lineEdit(), table, column);
}

ColumnWidthDelegate::ColumnWidthDelegate(QString table, QStringList columns, QObject* parent)
    : QStyledItemDelegate(parent), m_table(std::move(table)), m_columns(std::move(columns))
{
}

QWidget* ColumnWidthDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    limitToColumn(qobject_cast<QLineEdit*>(editor), m_table, m_columns.value(index.column()));
    return editor;
}

} // namespace tavrel::ui
