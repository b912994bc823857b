#include "pupil_picker_window.h"

#include "dialog_frame.h"

#include "ui/app_context.h"
#include "ui/widgets/focus_order.h"
#include "ui/widgets/grid_style.h"
#include "ui/widgets/ok_cancel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {
const QString kAll = QStringLiteral("Все");
}

PupilPickerWindow::PupilPickerWindow(AppContext& ctx, const QString& caption,
                                     const QStringList& titles, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_selectors(new QHBoxLayout), m_layout(new QVBoxLayout(this)),
      m_grid(new QTableWidget(0, int(titles.size()), this))
{
    setUpToolDialog(this, caption);
    m_grid->setHorizontalHeaderLabels(titles);
    styleGrid(m_grid);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { okPressed(); });
    m_selectors->addStretch();
    m_layout->addLayout(m_selectors);
    m_layout->addWidget(m_grid, 1);
    auto* buttons = makeOkCancel(this, [this] { okPressed(); });
    m_layout->addWidget(buttons);
    resize(140 + 130 * int(titles.size()), 420);
}

QComboBox* PupilPickerWindow::addSelector(const QString& caption)
{
    auto* selector = new QComboBox(this);
    selector->setMinimumContentsLength(12);
    const int at = m_selectors->count() - 1; // before the stretch
    m_selectors->insertWidget(at, captionFor(caption, selector));
    m_selectors->insertWidget(at + 1, selector);
    // Tab: the selectors from the left, the grid under them, then "OK" and "Отмена".
    QWidget::setTabOrder(selector, m_grid);
    return selector;
}

void PupilPickerWindow::fillSelector(QComboBox* selector, const QStringList& names)
{
    const QSignalBlocker quiet(selector);
    selector->clear();
    selector->addItem(kAll);
    selector->addItems(names);
    selector->setCurrentIndex(0);
}

std::optional<QString> PupilPickerWindow::choice(const QComboBox* selector)
{
    if (selector->currentIndex() <= 0)
        return std::nullopt;
    return selector->currentText();
}

void PupilPickerWindow::showEvent(QShowEvent* event)
{
    prepare();
    refresh();
    centreOnScreen(this);
    QDialog::showEvent(event);
    m_grid->setFocus();
}

void PupilPickerWindow::showPupils(const std::optional<std::vector<refs::PupilPick>>& pupils,
                                   const QString& error)
{
    if (!pupils)
        m_ctx.asker.inform(QStringLiteral("Не удалось прочитать список учеников: %1").arg(error));
    m_pupils = pupils.value_or(std::vector<refs::PupilPick>{});
    m_grid->setRowCount(0);
    m_grid->setRowCount(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        const QStringList values = cells(m_pupils[size_t(r)]);
        for (int c = 0; c < values.size(); ++c) {
            auto* item = new QTableWidgetItem(values[c]);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, c, item);
        }
    }
    fitColumns(m_grid);
    if (rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
}

std::optional<refs::PupilPick> PupilPickerWindow::currentPupil() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return m_pupils[size_t(row)];
}

qint64 PupilPickerWindow::currentKey() const
{
    const auto pupil = currentPupil();
    return pupil ? pupil->key : 0;
}

} // namespace tavrel::ui
