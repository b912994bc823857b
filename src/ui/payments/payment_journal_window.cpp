#include "payment_journal_window.h"

#include "ui/security/tool_buttons.h"

#include "extension_dialog.h"
#include "payment_entry_dialog.h"
#include "payment_journal_model.h"
#include "payment_journal_report.h"
#include "payment_settings_window.h"

#include "core/payments/paid_period.h"
#include "ui/app_context.h"
#include "ui/print/report_output.h"
#include "ui/shell/status_panels.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/journal_filters.h"
#include "ui/widgets/selection_grid.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

QLabel* legendEntry(const QString& text, payments::PeriodState state, QWidget* parent)
{
    const PeriodColours c = periodColours(state);
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid gray; "
                                        "padding: 1px 6px;")
                             .arg(c.background.name(), c.text.name()));
    return label;
}

} // namespace

PaymentJournalWindow::PaymentJournalWindow(AppContext& ctx, PaymentWindows& dialogs,
                                           StatusPanels& panels, QWidget* parent)
    : JournalWindow(parent), m_ctx(ctx), m_dialogs(dialogs), m_panels(panels),
      m_filters(new JournalFilters(ctx, settings::Journal::PaymentJournal, true, this)),
      m_model(new PaymentJournalModel([this] { return today(); }, this)),
      m_midnight(new QTimer(this))
{
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(QStringLiteral("Журнал учёта оплаты"));

    m_grid = new SelectionGrid(this);
    m_grid->setModel(m_model);
    QPalette palette = m_grid->palette();
    const PeriodColours selected = selectedRowColours();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, selected.background);
        palette.setColor(group, QPalette::HighlightedText, selected.text);
    }
    m_grid->setPalette(palette);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_rights.allows(action(QStringLiteral("Ввести оплату"))))
            enterPayment();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PaymentJournalWindow::showSelectionCount);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PaymentJournalWindow::showRowStatus);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(buildPaymentRow());
    top->addStretch();
    top->addWidget(buildLegend());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildSearchRow());
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(1100, 600);

    m_midnight->setSingleShot(true);
    // A coarse timer may wake minutes late over a wait of hours.
    m_midnight->setTimerType(Qt::PreciseTimer);
    connect(m_midnight, &QTimer::timeout, this, &PaymentJournalWindow::midnightPassed);
    m_paintedDay = today();
    scheduleMidnight();
}

PaymentJournalWindow::~PaymentJournalWindow() = default;

QToolBar* PaymentJournalWindow::buildToolBar()
{
    using W = PaymentJournalWindow;
    const ToolButton<W> buttons[] = {
        {u"Ввести оплату", "gp1", &W::enterPayment, QStyle::SP_FileDialogNewFolder},
        {u"Убрать оплату", "gp2", &W::removeCurrentPayment, QStyle::SP_DialogDiscardButton},
        {u"Продлить срок оплаты", "", &W::extendShownPeriods, QStyle::SP_MediaSeekForward},
        {u"Отчёт по оплате", "", &W::showTotal, QStyle::SP_FileDialogInfoView},
        {u"Инвертировать выделение", "", &W::invertSelection, QStyle::SP_BrowserReload},
        {u"Распечатать журнал оплаты", "gp3", &W::printJournal, QStyle::SP_DialogSaveButton},
        {u"Настройка", "gp4", &W::openSettings, QStyle::SP_ComputerIcon},
        {u"Заргузить реестр Свободной кассы", "",
         [](W* w) { w->importRegister(payments::RegisterKind::FreeKassa); },
         QStyle::SP_DialogOpenButton},
        {u"Загрузить реестр системы \"CyberPlat\"", "",
         [](W* w) { w->importRegister(payments::RegisterKind::CyberPlat); },
         QStyle::SP_DirOpenIcon},
    };
    auto* bar = new QToolBar(this);
    addToolButtons<W>(this, bar, buttons, m_rights, m_actions);

    // Each drop-down shows all its entries at once.
    schoolBox()->setMaxVisibleItems(1000);
    classBox()->setMaxVisibleItems(1000);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Школа: "), this));
    bar->addWidget(schoolBox());
    bar->addWidget(new QLabel(QStringLiteral(" Класс: "), this));
    bar->addWidget(classBox());
    connect(m_filters, &JournalFilters::selectorsChosen, this, &PaymentJournalWindow::reload);
    connect(m_filters, &JournalFilters::searchTyped, this, &PaymentJournalWindow::search);
    return bar;
}

QWidget* PaymentJournalWindow::buildSearchRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    const std::pair<pupils::SearchField, const char16_t*> fields[] = {
        {pupils::SearchField::Surname, u"Поиск ученика по фамилии:"},
        {pupils::SearchField::Id, u"Поиск ученика по ID:"},
        {pupils::SearchField::Phone, u"Поиск ученика по номеру телефона:"},
    };
    for (const auto& [field, label] : fields) {
        layout->addWidget(new QLabel(QString::fromUtf16(label), row));
        layout->addWidget(searchField(field));
    }
    layout->addStretch();
    return row;
}

// The mass payment and the removal over the selection.
QWidget* PaymentJournalWindow::buildPaymentRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    m_from = makeDatePicker(today(), row);
    m_to = makeDatePicker(today(), row);
    m_amount = new QLineEdit(row);
    m_amount->setMaximumWidth(80);
    m_payButton = new QPushButton(QStringLiteral("Внести оплату выбранным"), row);
    m_removeButton = new QPushButton(QStringLiteral("Убрать оплату"), row);
    layout->addWidget(new QLabel(QStringLiteral("с"), row));
    layout->addWidget(m_from);
    layout->addWidget(new QLabel(QStringLiteral("по"), row));
    layout->addWidget(m_to);
    layout->addWidget(new QLabel(QStringLiteral("Сумма:"), row));
    layout->addWidget(m_amount);
    layout->addWidget(m_payButton);
    layout->addWidget(m_removeButton);
    connect(m_payButton, &QPushButton::clicked, this, &PaymentJournalWindow::payForSelected);
    connect(m_removeButton, &QPushButton::clicked, this,
            &PaymentJournalWindow::removeSelectedPeriods);
    m_rights.bind(m_payButton, QStringLiteral("gp5"));
    return row;
}

QWidget* PaymentJournalWindow::buildLegend()
{
    auto* legend = new QWidget(this);
    auto* layout = new QHBoxLayout(legend);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(legendEntry(QStringLiteral("Оплачено"), payments::PeriodState::Paid, legend));
    layout->addWidget(legendEntry(QStringLiteral("Не опл."), payments::PeriodState::None, legend));
    layout->addWidget(legendEntry(QStringLiteral("Срок истекает сегодня"),
                                  payments::PeriodState::EndsToday, legend));
    return legend;
}

QComboBox* PaymentJournalWindow::classBox() const
{
    return m_filters->classBox();
}

QComboBox* PaymentJournalWindow::schoolBox() const
{
    return m_filters->schoolBox();
}

QLineEdit* PaymentJournalWindow::searchField(pupils::SearchField field) const
{
    return m_filters->searchField(field);
}

void PaymentJournalWindow::setClock(std::function<QDateTime()> clock)
{
    m_now = std::move(clock);
    m_paintedDay = today();
    scheduleMidnight();
}

void PaymentJournalWindow::onActivated()
{
    m_from->setDate(today());
    m_to->setDate(today());
    m_filters->refill();
    reload();
    m_rights.apply(m_ctx);
    showSelectionCount();
}

void PaymentJournalWindow::reload()
{
    load({m_filters->chosenClass(), m_filters->chosenSchool(), std::nullopt, {}});
}

void PaymentJournalWindow::search(pupils::SearchField field, const QString& text)
{
    m_filters->prepareSearch(field);
    load({{}, {}, field, text});
}

void PaymentJournalWindow::load(const payments::JournalFilter& filter)
{
    QString error;
    std::optional<QList<payments::JournalRow>> rows =
        payments::loadJournal(m_ctx.db, filter, &error);
    if (!rows) {
        m_ctx.asker.inform(error);
        return;
    }
    m_filter = filter;
    m_model->setRows(std::move(*rows));
    m_grid->resizeColumnsToContents();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    showSelectionCount();
}

void PaymentJournalWindow::reloadKeepingPlace()
{
    const payments::JournalRow* current = currentRow();
    const qint64 currentKey = current ? current->key : 0;
    const QList<qint64> selected = selectedKeys();
    load(m_filter);
    QItemSelection selection;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const qint64 key = m_model->row(r).key;
        if (selected.contains(key))
            selection.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
        if (key == currentKey)
            m_grid->selectionModel()->setCurrentIndex(m_model->index(r, 0),
                                                      QItemSelectionModel::NoUpdate);
    }
    m_grid->selectionModel()->select(selection, QItemSelectionModel::Select);
    showSelectionCount();
}

const payments::JournalRow* PaymentJournalWindow::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() && current.row() < m_model->rowCount() ? &m_model->row(current.row())
                                                                    : nullptr;
}

QList<qint64> PaymentJournalWindow::selectedKeys() const
{
    QList<qint64> keys;
    for (const int r : m_grid->selectedRowNumbers())
        keys << m_model->row(r).key;
    return keys;
}

// A row without a paid-until date leaves the panel as it was (obnovst).
void PaymentJournalWindow::showRowStatus()
{
    const payments::JournalRow* row = currentRow();
    if (!row)
        return;
    if (const std::optional<QString> text = payments::rowStatusText(row->to, row->phone, today()))
        m_panels.setPanelText(0, *text);
}

void PaymentJournalWindow::showSelectionCount()
{
    m_panels.setPanelText(3, selectionCountText(m_grid->selectionModel()->selectedRows().size()));
}

bool PaymentJournalWindow::warnIfFailed(bool ok, const QString& error)
{
    if (!ok)
        m_ctx.asker.inform(error);
    return ok;
}

void PaymentJournalWindow::enterPayment()
{
    const payments::JournalRow* row = currentRow();
    if (!row)
        return;
    const bool stored = m_dialogs.entry().edit(*row, today());
    if (stored)
        reloadKeepingPlace();
    showRowStatus();
}

void PaymentJournalWindow::removeCurrentPayment()
{
    const payments::JournalRow* row = currentRow();
    if (!row)
        return;
    QString error;
    warnIfFailed(payments::removePayment(m_ctx.db, row->key, &error), error);
    reloadKeepingPlace();
}

void PaymentJournalWindow::removeSelectedPeriods()
{
    if (!m_ctx.asker.confirm(payments::kAreYouSure))
        return;
    QString error;
    warnIfFailed(payments::removePeriods(m_ctx.db, selectedKeys(), &error), error);
    reloadKeepingPlace();
}

void PaymentJournalWindow::payForSelected()
{
    if (!m_ctx.asker.confirm(payments::kAreYouSure))
        return;
    QString error;
    warnIfFailed(payments::payForPupils(m_ctx.db, selectedKeys(), m_from->date(), m_to->date(),
                                        m_amount->text(), &error),
                 error);
    reloadKeepingPlace();
}

void PaymentJournalWindow::extendShownPeriods()
{
    const std::optional<QString> typed = m_dialogs.extension().ask();
    if (!typed)
        return;
    const std::optional<int> days = payments::extensionDays(*typed);
    if (!days) {
        m_ctx.asker.inform(payments::kExtensionDaysPrompt);
        return;
    }
    QString error;
    warnIfFailed(payments::extendPeriods(m_ctx.db, payments::keysOf(m_model->rows()), *days, &error)
                     .has_value(),
                 error);
    reloadKeepingPlace();
}

void PaymentJournalWindow::showTotal()
{
    m_ctx.asker.inform(payments::totalText(payments::totalAmount(m_model->rows())));
}

void PaymentJournalWindow::invertSelection()
{
    m_grid->invertSelection();
    showSelectionCount();
}

void PaymentJournalWindow::printJournal()
{
    QList<print::PaymentJournalLine> lines;
    lines.reserve(m_model->rowCount());
    for (const payments::JournalRow& r : m_model->rows())
        lines.append({r.klass, r.surname, r.firstName, r.patronymic, r.from, r.to, r.id});
    print::showPrintPreview(print::paymentJournalReport(lines), this);
}

void PaymentJournalWindow::openSettings()
{
    m_dialogs.settings().exec();
}

void PaymentJournalWindow::importRegister(payments::RegisterKind kind)
{
    const QString path =
        m_ctx.asker.openFilePath(payments::kRegisterFileFilter, payments::kRegisterFileName);
    if (path.isEmpty())
        return;
    const payments::ImportOutcome outcome =
        payments::importRegisterFile(m_ctx.db, m_ctx.settings, kind, path, m_ctx.asker, today());
    reloadKeepingPlace();
    if (!outcome.message.isEmpty())
        m_ctx.asker.inform(outcome.message);
}

// The timer wakes just after midnight; the colours and the status line are redrawn for the
// new day, and the next midnight is awaited.
void PaymentJournalWindow::scheduleMidnight()
{
    const QDateTime now = m_now();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    m_midnight->start(int(std::clamp<qint64>(now.msecsTo(midnight) + 1000, 1000, 86'401'000)));
}

void PaymentJournalWindow::midnightPassed()
{
    if (today() != m_paintedDay) {
        m_paintedDay = today();
        m_model->repaintAll();
        showRowStatus();
    }
    scheduleMidnight();
}

void PaymentJournalWindow::closeEvent(QCloseEvent* event)
{
    m_panels.setPanelText(0, QString());
    m_panels.setPanelText(3, QString());
    JournalWindow::closeEvent(event);
}

} // namespace tavrel::ui
