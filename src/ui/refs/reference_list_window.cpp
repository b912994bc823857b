#include "reference_list_window.h"

#include "dialog_frame.h"

#include "ui/app_context.h"
#include "ui/widgets/focus_order.h"
#include "ui/widgets/grid_style.h"
#include "ui/widgets/ok_cancel.h"
#include "ui/widgets/text_limits.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {
constexpr int kKeyRole = Qt::UserRole;
}

ReferenceListWindow::ReferenceListWindow(AppContext& ctx, refs::List list, const QString& caption,
                                         const QStringList& titles, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_list(list),
      m_grid(new QTableWidget(0, int(titles.size()), this)), m_side(new QVBoxLayout)
{
    setUpToolDialog(this, caption);
    m_grid->setHorizontalHeaderLabels(titles);
    styleGrid(m_grid);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableWidget::cellChanged, this, &ReferenceListWindow::cellChanged);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { doubleClicked(); });

    m_side->addStretch();
    m_buttons = makeOkCancel(this, [this] { okPressed(); });

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addLayout(m_side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle);
    layout->addWidget(m_buttons);
    resize(120 + 150 * int(titles.size()), 360);
}

QPushButton* ReferenceListWindow::addSideButton(const QString& caption,
                                                const std::function<void()>& action)
{
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, action);
    m_side->insertWidget(m_side->count() - 1, b);
    // Tab: the grid, the buttons beside it from the top, then "OK" and "Отмена".
    const int at = m_side->indexOf(b);
    setTabChain({at > 0 ? m_side->itemAt(at - 1)->widget() : m_grid, b, m_buttons});
    return b;
}

void ReferenceListWindow::allowEditingInPlace(bool doubleClickEdits)
{
    styleGrid(m_grid, true);
    m_grid->setItemDelegate(
        new ColumnWidthDelegate(refs::table(m_list), refs::columns(m_list), m_grid));
    if (!doubleClickEdits)
        m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::SelectedClicked);
}

void ReferenceListWindow::showEvent(QShowEvent* event)
{
    reload();
    centreOnScreen(this);
    QDialog::showEvent(event);
    m_grid->setFocus();
}

std::optional<refs::Row> ReferenceListWindow::currentRow() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount())
        return std::nullopt;
    refs::Row r;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const QTableWidgetItem* item = m_grid->item(row, c);
        r.values << (item ? item->text() : QString());
        if (c == 0 && item)
            r.key = item->data(kKeyRole).toLongLong();
    }
    return r;
}

QString ReferenceListWindow::currentValue(int column) const
{
    const auto row = currentRow();
    return row ? row->values.value(column) : QString();
}

int ReferenceListWindow::rowCount() const
{
    return m_grid->rowCount();
}

void ReferenceListWindow::reload()
{
    const auto current = currentRow();
    const int previousRow = m_grid->currentRow();
    QString error;
    const auto rows = refs::load(m_ctx.db, m_list, &error);
    if (!rows) {
        m_ctx.asker.inform(QStringLiteral("Не удалось прочитать список: %1").arg(error));
        return;
    }
    fill(*rows);
    if ((!current || !selectKey(current->key)) && rowCount() > 0)
        m_grid->setCurrentCell(qBound(0, previousRow, rowCount() - 1), 0);
}

void ReferenceListWindow::fill(const std::vector<refs::Row>& rows)
{
    const bool editable = m_grid->editTriggers() != QAbstractItemView::NoEditTriggers;
    m_filling = true;
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows[r].values.value(c));
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == 0)
                item->setData(kKeyRole, rows[r].key);
            m_grid->setItem(r, c, item);
        }
    }
    m_filling = false;
    fitColumns(m_grid);
}

bool ReferenceListWindow::selectKey(qint64 key)
{
    for (int r = 0; r < rowCount(); ++r) {
        if (m_grid->item(r, 0) && m_grid->item(r, 0)->data(kKeyRole).toLongLong() == key) {
            m_grid->setCurrentCell(r, 0);
            return true;
        }
    }
    return false;
}

void ReferenceListWindow::commitEdit()
{
    // Leaving the cell is what stores the value of an open editor.
    const int row = m_grid->currentRow();
    m_grid->setCurrentIndex(QModelIndex());
    if (row >= 0 && row < rowCount())
        m_grid->setCurrentCell(row, 0);
}

void ReferenceListWindow::moveToLastRow()
{
    m_grid->setCurrentIndex(QModelIndex());
    if (rowCount() > 0)
        m_grid->setCurrentCell(rowCount() - 1, 0);
}

void ReferenceListWindow::okPressed()
{
    moveToLastRow();
    accept();
}

void ReferenceListWindow::reject()
{
    moveToLastRow();
    QDialog::reject();
}

void ReferenceListWindow::cellChanged(int row, int column)
{
    if (m_filling)
        return;
    QTableWidgetItem* first = m_grid->item(row, 0);
    const qint64 key = first ? first->data(kKeyRole).toLongLong() : 0;
    QString message;
    if (key != 0) {
        const QTableWidgetItem* item = m_grid->item(row, column);
        if (refs::setValue(m_ctx.db, m_list, key, column, item ? item->text() : QString(),
                           &message))
            return;
        m_ctx.asker.inform(message);
        reload();
        return;
    }
    QStringList values;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        values << (m_grid->item(row, c) ? m_grid->item(row, c)->text() : QString());
    const auto added = refs::append(m_ctx.db, m_list, values, &message);
    if (!reportFailure(added, message)) {
        reload();
        return;
    }
    m_filling = true;
    if (!first)
        m_grid->setItem(row, 0, first = new QTableWidgetItem);
    first->setData(kKeyRole, *added);
    m_filling = false;
}

bool ReferenceListWindow::reportFailure(const std::optional<qint64>& key, const QString& message)
{
    if (!key)
        m_ctx.asker.inform(message);
    return key.has_value();
}

void ReferenceListWindow::deleteCurrent(const QString& question, const Remover& remover)
{
    const auto row = currentRow();
    if (!row || !m_ctx.asker.confirm(question))
        return;
    QString message;
    if (row->key == 0)
        m_grid->removeRow(m_grid->currentRow());
    else if (!(remover ? remover(m_ctx.db, row->key, &message)
                       : refs::remove(m_ctx.db, m_list, row->key, &message)))
        m_ctx.asker.inform(message);
    reload();
}

void ReferenceListWindow::renameCurrent(const QString& title, const QString& prompt,
                                        const QString& initial)
{
    const auto row = currentRow();
    if (!row)
        return;
    const auto name = m_ctx.asker.askText(title, prompt, initial);
    if (!name)
        return;
    QString message;
    if (!refs::rename(m_ctx.db, m_list, row->key, *name, &message))
        m_ctx.asker.inform(message);
    reload();
}

void ReferenceListWindow::appendRow(const QStringList& values)
{
    QString message;
    const auto key = refs::addRow(m_ctx.db, m_list, values, &message);
    reload();
    if (reportFailure(key, message))
        selectKey(*key);
}

void ReferenceListWindow::appendBlankRow()
{
    m_filling = true;
    const int row = rowCount();
    m_grid->insertRow(row);
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setItem(row, c, new QTableWidgetItem);
    m_grid->item(row, 0)->setData(kKeyRole, qint64(0));
    m_filling = false;
    m_grid->setCurrentCell(row, 0);
    m_grid->editItem(m_grid->item(row, 0));
}

int pickFrom(ReferenceListWindow& window, int mode, const std::function<void(QString)>& take)
{
    window.setMode(mode);
    const QMetaObject::Connection c =
        QObject::connect(&window, &ReferenceListWindow::picked, &window, take);
    const int result = window.exec();
    QObject::disconnect(c);
    return result;
}

} // namespace tavrel::ui
