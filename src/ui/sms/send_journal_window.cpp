#include "send_journal_window.h"

#include "sending_channels.h"

#include "core/refs/reference_list.h"
#include "core/settings/window_memory.h"
#include "core/sms/composition.h"
#include "core/sms/delivery_reports.h"
#include "core/sms/send_state.h"
#include "core/sms/sending_rules.h"
#include "io/workbook/outbox_sheet.h"
#include "io/workbook/workbook_export.h"
#include "ui/app_context.h"
#include "ui/refs/sending_pupil_picker.h"
#include "ui/shell/settings_windows.h"
#include "ui/shell/status_panels.h"
#include "ui/widgets/grid_style.h"
#include "ui/widgets/journal_selectors.h"
#include "ui/widgets/selection_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

using settings::Journal;

const QString kNoPupil = QStringLiteral("-");

struct ColumnSpec
{
    const char16_t* title;
    int width;
};

// Класс, Фамилия, Имя, Телефон, Отпр, СМС, Статус, Доставка, Сообщение. "Доставка" tells what
// the delivery reports said of the row's parts.
constexpr ColumnSpec kColumns[] = {{u"Класс", 41},   {u"Фамилия", 82},   {u"Имя", 73},
                                   {u"Телефон", 96}, {u"Отпр", 34},      {u"СМС", 31},
                                   {u"Статус", 70},  {u"Доставка", 100}, {u"Сообщение", 675}};
constexpr int kOtpColumn = 4;
constexpr int kDeliveryColumn = 7;

QList<QStandardItem*> cellsOf(const sms::OutgoingRow& r, sms::DeliveryState delivery)
{
    const QString col = r.smsParts ? QString::number(*r.smsParts) : QString();
    QList<QStandardItem*> cells;
    for (const QString& text : {r.klass, r.surname, r.firstName, r.address, r.sentMark, col,
                                r.status, sms::deliveryStateText(delivery), r.shownText}) {
        auto* item = new QStandardItem(text);
        item->setEditable(false);
        cells << item;
    }
    // The report's lines are parted by CR alone, which a cell would not show: the cell reads them
    // as one line, the tooltip shows them one under another.
    cells.last()->setText(QString(r.shownText).replace(u'\r', u' '));
    cells.last()->setToolTip(QString(r.shownText).replace(u'\r', u'\n'));
    return cells;
}

// Monday-based weekday of today, to the Sunday that closes the week.
QDate endOfWeek(const QDate& day)
{
    return day.addDays(7 - day.dayOfWeek());
}

} // namespace

SendJournalWindow::SendJournalWindow(AppContext& ctx, StatusPanels& panels,
                                     SendingChannels& channels, SettingsWindows& settingsWindows,
                                     SendingPupilPicker& pupilPicker, QWidget* parent)
    : JournalWindow(parent), m_ctx(ctx), m_panels(panels), m_channels(channels),
      m_settingsWindows(settingsWindows), m_pupilPicker(pupilPicker)
{
    setWindowTitle(QStringLiteral("Журнал отправки"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_model = new QStandardItemModel(this);
    m_grid = new SelectionGrid(this);
    m_grid->setModel(m_model);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setWordWrap(true);
    // Room for three wrapped lines of a report in every row: measuring each of tens of
    // thousands of rows after a composition would take longer than the composition.
    m_grid->verticalHeader()->setDefaultSectionSize(3 * m_grid->fontMetrics().lineSpacing() + 6);
    m_model->setColumnCount(int(std::size(kColumns)));
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, QString::fromUtf16(kColumns[c].title));
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        m_grid->setColumnWidth(c, kColumns[c].width);
    connect(m_grid, &QTableView::clicked, this, &SendJournalWindow::showSelectionCount);
    connect(m_grid, &QTableView::doubleClicked, this, &SendJournalWindow::editCurrentReport);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildPeriodBar());
    layout->addWidget(m_grid, 1);
    scopeChanged();
}

SendJournalWindow::~SendJournalWindow() = default;

QToolBar* SendJournalWindow::buildToolBar()
{
    auto* bar = new QToolBar(this);
    auto add = [&](const QString& hint, QStyle::StandardPixmap icon, auto handler) {
        QAction* a = bar->addAction(style()->standardIcon(icon), hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, handler);
        m_actions.insert(hint, a);
        return a;
    };
    add(QStringLiteral("Сформировать СМС для отправки"), QStyle::SP_BrowserReload,
        [this] { compose(); });
    add(QStringLiteral("Отправить"), QStyle::SP_ArrowRight, [this] {
        if (m_ctx.asker.confirm(sendQuestion(QStringLiteral("Отправить сообщения?"), false)))
            sendAll();
    });
    add(QStringLiteral("Отправить выбранным"), QStyle::SP_ArrowForward, [this] {
        if (m_ctx.asker.confirm(
                sendQuestion(QStringLiteral("Отправить сообщения выбранным?"), true)))
            sendSelected();
    });
    add(QStringLiteral("Проверить статус"), QStyle::SP_MessageBoxQuestion,
        [this] { checkDelivery(); });
    add(QStringLiteral("Удалить строку из списка"), QStyle::SP_TrashIcon,
        [this] { deleteCurrentRow(); });
    add(QStringLiteral("Формат сообщения"), QStyle::SP_FileDialogDetailedView,
        [this] { m_settingsWindows.openMessageFormat(); });
    add(QStringLiteral("Посмотреть текст сообщения"), QStyle::SP_FileDialogContentsView,
        [this] { editCurrentReport(); });
    add(QStringLiteral("Остановить отправку"), QStyle::SP_MediaStop, [this] {
        stop();
    })->setEnabled(false);
    add(QStringLiteral("Сохранить в Excel"), QStyle::SP_DriveFDIcon, [this] { saveToExcel(); });
    bar->addSeparator();

    m_counter = new QLabel(QStringLiteral("Всего:0"), bar);
    m_counter->setMinimumWidth(110);
    bar->addWidget(m_counter);
    m_progress = new QProgressBar(bar);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setMaximumWidth(200);
    bar->addWidget(m_progress);
    return bar;
}

QToolBar* SendJournalWindow::buildPeriodBar()
{
    auto* bar = new QToolBar(this);
    bar->addWidget(new QLabel(QStringLiteral(" С "), bar));
    m_from = new QDateEdit(QDate::currentDate(), bar);
    m_from->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_from->setCalendarPopup(true);
    bar->addWidget(m_from);
    m_range = new QCheckBox(QStringLiteral("по"), bar);
    bar->addWidget(m_range);
    connect(m_range, &QCheckBox::clicked, this, [this](bool on) {
        m_ctx.settings.setOn(QStringLiteral("Otp"), QStringLiteral("Day"), on);
    });
    m_to = new QDateEdit(endOfWeek(QDate::currentDate()), bar);
    m_to->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_to->setCalendarPopup(true);
    bar->addWidget(m_to);
    bar->addSeparator();

    m_all = new QRadioButton(QStringLiteral("Всем"), bar);
    m_all->setChecked(true);
    bar->addWidget(m_all);
    m_bySchool = new QRadioButton(QStringLiteral("Шк."), bar);
    bar->addWidget(m_bySchool);
    m_school = new QComboBox(bar);
    m_school->setMinimumContentsLength(12);
    bar->addWidget(m_school);
    bar->addWidget(new QLabel(QStringLiteral(" Класс "), bar));
    m_class = new QComboBox(bar);
    m_class->setMinimumContentsLength(5);
    bar->addWidget(m_class);
    m_byPupil = new QRadioButton(QStringLiteral("Уч."), bar);
    bar->addWidget(m_byPupil);
    m_pickPupil = new QToolButton(bar);
    m_pickPupil->setText(QStringLiteral("Выбрать ученика"));
    m_pickPupil->setToolTip(QStringLiteral("Выбрать ученика"));
    bar->addWidget(m_pickPupil);
    connect(m_pickPupil, &QToolButton::clicked, this, &SendJournalWindow::pickPupil);
    m_pupilLabel = new QLabel(kNoPupil, bar);
    bar->addWidget(m_pupilLabel);
    for (QRadioButton* b : {m_all, m_bySchool, m_byPupil})
        connect(b, &QRadioButton::toggled, this, &SendJournalWindow::scopeChanged);
    return bar;
}

QAction* SendJournalWindow::action(const QString& hint) const
{
    return m_actions.value(hint);
}

QRadioButton* SendJournalWindow::scopeButton(sms::Scope::Kind kind) const
{
    switch (kind) {
    case sms::Scope::All:
        return m_all;
    case sms::Scope::School:
        return m_bySchool;
    case sms::Scope::Pupil:
        return m_byPupil;
    }
    return nullptr;
}

void SendJournalWindow::onActivated()
{
    m_range->setChecked(m_ctx.settings.value(QStringLiteral("Otp"), QStringLiteral("day")) ==
                        QStringLiteral("1"));
    const QDate today = QDate::currentDate();
    m_from->setDate(today);
    m_to->setDate(endOfWeek(today));
    fillSelectors();
}

// The class list with "Все" first, the schools without it, trimmed, each at the position the
// pupil register left for this journal.
void SendJournalWindow::fillSelectors()
{
    fillJournalSelectors(m_ctx, Journal::SendJournal, {m_class, m_school}, true);
}

void SendJournalWindow::scopeChanged()
{
    const bool school = m_bySchool->isChecked();
    const bool pupil = m_byPupil->isChecked();
    m_school->setEnabled(school);
    m_class->setEnabled(school);
    m_pickPupil->setEnabled(pupil);
    m_pupilLabel->setEnabled(pupil);
}

void SendJournalWindow::pickPupil()
{
    const QString line = m_pupilPicker.pick(3);
    if (line.isEmpty())
        return;
    m_pupilLabel->setText(line);
    m_pupil = m_pupilPicker.currentKey();
}

sms::CompositionRequest SendJournalWindow::request() const
{
    sms::CompositionRequest r;
    r.period = {m_from->date(), m_to->date(), m_range->isChecked()};
    if (m_bySchool->isChecked()) {
        r.scope.kind = sms::Scope::School;
        r.scope.school = m_school->currentText();
        if (m_class->currentIndex() > 0)
            r.scope.klass = m_class->currentText();
    } else if (m_byPupil->isChecked()) {
        r.scope.kind = sms::Scope::Pupil;
        if (m_pupilLabel->text() != kNoPupil)
            r.scope.pupil = m_pupil;
    }
    return r;
}

void SendJournalWindow::compose()
{
    if (m_busy)
        return;
    m_busy = true;
    m_stop = false;
    QAction* stopAction = action(QStringLiteral("Остановить отправку"));
    stopAction->setEnabled(true);
    m_grid->hide();
    const sms::CompositionResult result = sms::composeReports(
        m_ctx.db, m_ctx.settings, request(), [this](const sms::CompositionProgress& p) {
            if (p.done == 0) {
                m_counter->setText(sms::candidatesText(p.total));
                m_progress->setRange(0, std::max(p.total, 1));
            }
            m_progress->setValue(p.done);
            m_panels.setPanelText(0, sms::smsTotalText(p.smsTotal));
            QApplication::processEvents();
            return !m_stop;
        });
    stopAction->setEnabled(false);
    m_progress->setValue(0);
    m_stop = true;
    m_busy = false;
    if (result.outcome == sms::CompositionResult::Failed)
        m_ctx.asker.inform(result.message);
    if (result.done()) {
        m_counter->setText(sms::candidatesText(result.candidates));
        m_smsTotal = result.smsTotal;
    }
    // A stopped or failed run left the previous list, which is shown as it is.
    if (!reloadList())
        showRows();
    m_grid->show();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void SendJournalWindow::showRows()
{
    readDeliveryStates();
    m_model->removeRows(0, m_model->rowCount());
    for (const sms::OutgoingRow& r : m_rows)
        m_model->appendRow(cellsOf(r, m_delivery.value(r.key, sms::DeliveryState::None)));
}

void SendJournalWindow::readDeliveryStates()
{
    QString error;
    std::optional<QHash<qint64, sms::DeliveryState>> states = sms::deliveryStates(m_ctx.db, &error);
    if (!states) {
        m_ctx.asker.inform(QStringLiteral("Не удалось прочитать отчёты о доставке: ") + error);
        return;
    }
    m_delivery = std::move(*states);
}

void SendJournalWindow::checkDelivery()
{
    if (m_busy || !listReady())
        return;
    QString error;
    // Reports the modem announced are in the store already; a modem that cannot be asked does
    // not keep the column from showing them.
    if (!m_channels.collectDeliveryReports(&error))
        m_ctx.asker.inform(QStringLiteral("Отчёты о доставке не получены от модема: ") + error);
    showDeliveryColumn();
}

void SendJournalWindow::showDeliveryColumn()
{
    readDeliveryStates();
    for (int i = 0; i < m_rows.size() && i < m_model->rowCount(); ++i)
        m_model->item(i, kDeliveryColumn)
            ->setText(
                sms::deliveryStateText(m_delivery.value(m_rows[i].key, sms::DeliveryState::None)));
}

void SendJournalWindow::showRow(int index)
{
    // "Доставка" is read again once the loop ends, not after every row.
    const QList<QStandardItem*> cells =
        cellsOf(m_rows[index], m_delivery.value(m_rows[index].key, sms::DeliveryState::None));
    for (int c = 0; c < cells.size(); ++c)
        m_model->setItem(index, c, cells[c]);
}

void SendJournalWindow::showSelectionCount()
{
    m_panels.setPanelText(3, selectionCountText(m_grid->selectionModel()->selectedRows().size()));
}

int SendJournalWindow::currentIndex() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() && i.row() < m_rows.size() ? i.row() : -1;
}

QList<int> SendJournalWindow::selectedIndexes() const
{
    return m_grid->selectedRowNumbers();
}

// The question before sending, with what the sending will take on its second line once the list
// is there.
QString SendJournalWindow::sendQuestion(const QString& question, bool selectedOnly) const
{
    if (!m_listOpen)
        return question;
    const QList<sms::OutgoingRow> rows = sms::rowsToSend(m_rows, selectedIndexes(), selectedOnly);
    return question + u'\n' + sms::costPreview(rows, m_ctx.settings);
}

// Inside quiet hours the user decides; rows that may have gone out before a crash are asked about
// once, and the list is read again so the answer shows. False: nothing is to be sent now.
bool SendJournalWindow::readyToSend()
{
    if (const std::optional<sms::QuietHours> quiet = sms::quietHours(m_ctx.settings);
        quiet && quiet->contains(QTime::currentTime()) &&
        !m_ctx.asker.confirm(sms::quietHoursQuestion(*quiet)))
        return false;
    QString error;
    const std::optional<int> uncertain = sms::unsettledCount(m_ctx.db, &error);
    if (!uncertain) {
        m_ctx.asker.inform(error);
        return false;
    }
    if (*uncertain == 0)
        return true;
    const bool resend = m_ctx.asker.confirm(sms::resendQuestion(*uncertain));
    if (!sms::settleUncertain(m_ctx.db, resend, request().period, &error)) {
        m_ctx.asker.inform(error);
        return false;
    }
    return reloadList();
}

// The list as the store has it now, with the composition it came from.
bool SendJournalWindow::reloadList()
{
    QString error;
    const std::optional<qint64> generation = sms::outboxGeneration(m_ctx.db, &error);
    const std::optional<QList<sms::OutgoingRow>> rows =
        generation ? sms::loadOutbox(m_ctx.db, &error) : std::nullopt;
    if (!rows) {
        m_ctx.asker.inform(error);
        return false;
    }
    m_generation = *generation;
    m_rows = *rows;
    m_listOpen = true;
    showRows();
    return true;
}

// Sending needs the list this window composed; before that there is nothing to walk.
bool SendJournalWindow::listReady()
{
    if (m_listOpen)
        return true;
    m_ctx.asker.inform(QStringLiteral("Список сообщений ещё не сформирован. Нажмите "
                                      "«Сформировать СМС для отправки»."));
    return false;
}

void SendJournalWindow::sendAll()
{
    runDelivery(false);
}

void SendJournalWindow::sendSelected()
{
    runDelivery(true);
}

void SendJournalWindow::runDelivery(bool selectedOnly)
{
    if (m_busy || !listReady())
        return;
    sms::DeliveryChannel* smsChannel = m_channels.smsChannel();
    if (!smsChannel || !readyToSend())
        return;
    QAction* stopAction = action(QStringLiteral("Остановить отправку"));
    stopAction->setEnabled(true);
    m_stop = false;
    m_busy = true;
    const sms::DeliveryChannels channels{smsChannel, [this] { return m_channels.openMail(); }};
    sms::DeliveryRequest req;
    req.rows = m_rows;
    req.selection = selectedIndexes();
    req.selectedOnly = selectedOnly;
    req.marking = request().period;
    req.generation = m_generation;
    m_progress->setRange(0, std::max(int(m_rows.size()), 1));
    m_progress->setValue(0);
    sms::DeliveryHooks hooks;
    hooks.stopRequested = [this] { return m_stop; };
    hooks.beforeRow = [this](int position, int total) {
        m_progress->setValue(position);
        m_counter->setText(QStringLiteral("Всего:%1 из %2").arg(position + 1).arg(total));
        QApplication::processEvents();
    };
    hooks.afterRow = [this](int index, const sms::OutgoingRow& row, const sms::SendResult& result) {
        m_rows[index] = row;
        showRow(index);
        if (result.outcome == sms::SendOutcome::Failed && !result.message.isEmpty())
            m_ctx.asker.inform(result.message);
    };
    const sms::DeliveryResult result = sms::deliver(m_ctx.db, m_ctx.settings, req, channels, hooks);
    if (result.done())
        m_progress->setValue(selectedOnly ? int(req.selection.size()) : int(m_rows.size()));
    stopAction->setEnabled(false);
    m_busy = false;
    showDeliveryColumn();
    const QString end = sms::deliveryEndText(result);
    if (!end.isEmpty())
        m_ctx.asker.inform(end);
}

void SendJournalWindow::deleteCurrentRow()
{
    const int index = currentIndex();
    if (m_busy || index < 0)
        return;
    if (!m_ctx.asker.confirm(QStringLiteral("Удалить выбранную строку из списка?")))
        return;
    QString error;
    if (!sms::deleteOutgoingRow(m_ctx.db, m_rows[index], request().period, &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    m_rows.removeAt(index);
    m_model->removeRow(index);
}

void SendJournalWindow::editCurrentReport()
{
    const int index = currentIndex();
    if (index < 0 || !m_editor)
        return;
    if (!m_editor(m_rows[index].key, &m_smsTotal))
        return;
    const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(m_ctx.db);
    if (!rows)
        return;
    for (const sms::OutgoingRow& r : *rows) {
        if (r.key == m_rows[index].key) {
            m_rows[index] = r;
            showRow(index);
        }
    }
}

void SendJournalWindow::saveToExcel()
{
    io::workbook::exportWorkbook(io::workbook::outboxWorkbook(m_rows), m_ctx.asker,
                                 io::workbook::kOutboxSheetName + QStringLiteral(".xlsx"));
}

void SendJournalWindow::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        // A loop in progress ends after its row; the window closes when asked again.
        m_stop = true;
        event->ignore();
        return;
    }
    m_panels.setPanelText(0, QString());
    m_panels.setPanelText(3, QString());
    JournalWindow::closeEvent(event);
}

} // namespace tavrel::ui
