#include "paid_services_window.h"

#include "core/text/dates.h"
#include "gsm/list_message.h"
#include "io/workbook/paid_services_sheet.h"
#include "io/workbook/workbook_export.h"
#include "ui/app_context.h"
#include "ui/messages/short_message_dialog.h"
#include "ui/shell/status_panels.h"
#include "ui/widgets/grid_style.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

const QString kExport = QStringLiteral("Экспорт в Excel");
const QString kSend = QStringLiteral("Отправить сообщение списку");
const QString kStop = QStringLiteral("Остановить отправку");
constexpr int kMarkColumn = 7;

} // namespace

PaidServicesWindow::PaidServicesWindow(AppContext& ctx, ShortMessageDialog& messageInput,
                                       StatusPanels& panels, ModemLinkSource modem, QWidget* parent)
    : JournalWindow(parent), m_ctx(ctx), m_messageInput(messageInput), m_panels(panels),
      m_modem(std::move(modem)), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("Form31"));
    setWindowTitle(QStringLiteral(" Оплата услуг"));

    auto* bar = new QToolBar(this);
    const std::tuple<QString, const char*, void (PaidServicesWindow::*)(), QStyle::StandardPixmap>
        buttons[] = {
            {kExport, "op1", &PaidServicesWindow::exportToWorkbook, QStyle::SP_DialogSaveButton},
            {kSend, "op2", &PaidServicesWindow::sendToList, QStyle::SP_ArrowRight},
            {kStop, "", &PaidServicesWindow::stopSending, QStyle::SP_BrowserStop},
        };
    for (const auto& [hint, right, run, icon] : buttons) {
        auto* a = new QAction(style()->standardIcon(icon), hint, this);
        a->setToolTip(hint);
        m_actions.insert(hint, a);
        bar->addAction(a);
        connect(a, &QAction::triggered, this, run);
        // The stop button belongs to the sending, not to a right.
        if (hint != kStop)
            m_rights.bind(a, QLatin1String(right));
    }
    m_actions.value(kStop)->setEnabled(false);

    m_label = new QLabel(this);
    QFont bold = m_label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_label->setFont(bold);
    m_progress = new QProgressBar(this);
    m_progress->setVisible(false);

    m_grid = new QTableView(this);
    styleGrid(m_grid);
    m_grid->setModel(m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    layout->addWidget(m_grid, 1);
    resize(900, 500);
}

PaidServicesWindow::~PaidServicesWindow() = default;

void PaidServicesWindow::onActivated()
{
    m_rights.apply(m_ctx);
    if (m_sending)
        m_actions.value(kSend)->setEnabled(false);
}

void PaidServicesWindow::showList(payments::ServiceList list, const QDate& today)
{
    if (m_sending)
        return;
    QString error;
    std::optional<QList<payments::ServiceRow>> rows =
        payments::openServiceList(m_ctx.db, list, today, &error);
    if (!rows) {
        m_ctx.asker.inform(error);
        return;
    }
    m_rows = std::move(*rows);
    m_label->setText(payments::serviceListLabel(list));
    m_panels.setPanelText(0, payments::serviceCountText(int(m_rows.size())));
    showRows();
}

void PaidServicesWindow::showRows()
{
    m_model->clear();
    m_model->setHorizontalHeaderLabels(payments::serviceListTitles());
    for (const payments::ServiceRow& r : std::as_const(m_rows)) {
        QList<QStandardItem*> items;
        for (const QString& text :
             {r.klass, r.surname, r.firstName, r.patronymic, r.phone, text::fullDate(r.from),
              text::fullDate(r.to), QString(), r.note})
            items << new QStandardItem(text);
        for (QStandardItem* item : items)
            item->setEditable(false);
        m_model->appendRow(items);
        showMark(m_model->rowCount() - 1);
    }
    m_grid->resizeColumnsToContents();
}

void PaidServicesWindow::showMark(int row)
{
    if (QStandardItem* item = m_model->item(row, kMarkColumn))
        item->setCheckState(m_rows.at(row).sent ? Qt::Checked : Qt::Unchecked);
}

void PaidServicesWindow::exportToWorkbook()
{
    if (m_rows.isEmpty())
        return;
    const QString label = m_label->text();
    io::workbook::exportWorkbook(io::workbook::paidServicesWorkbook(label, m_rows), m_ctx.asker,
                                 label);
}

void PaidServicesWindow::sendToList()
{
    if (m_sending || m_rows.isEmpty())
        return;
    const std::optional<QString> text = m_messageInput.ask();
    if (!text)
        return;
    m_sending = true;
    m_stopRequested = false;
    m_actions.value(kSend)->setEnabled(false);
    m_actions.value(kStop)->setEnabled(true);
    m_progress->setVisible(true);
    m_progress->setRange(0, int(m_rows.size()));
    m_progress->setValue(0);

    gsm::ListMessageHooks hooks;
    hooks.stopRequested = [this] { return m_stopRequested; };
    hooks.beforeRow = [this](int position, int) { m_progress->setValue(position); };
    hooks.afterRow = [this](int index, bool accepted) {
        m_progress->setValue(index + 1);
        if (accepted) {
            m_rows[index].sent = true;
            showMark(index);
        }
    };
    // The loop reads its own copy: the marks above change the window's rows as it goes.
    const QList<payments::ServiceRow> rows = m_rows;
    const gsm::ListMessageResult result =
        gsm::sendListMessage(m_modem ? m_modem() : nullptr, m_ctx.db, rows, *text, hooks);

    m_sending = false;
    m_progress->setVisible(false);
    m_actions.value(kStop)->setEnabled(false);
    m_rights.apply(m_ctx);
    if (!result.message.isEmpty())
        m_ctx.asker.inform(result.message);
    // Nothing left the program: "Отправлено!" would say otherwise.
    if (result.accepted + result.refused > 0 || result.message.isEmpty())
        m_ctx.asker.inform(gsm::kListMessageDone);
}

void PaidServicesWindow::closeEvent(QCloseEvent* event)
{
    if (m_sending) {
        m_stopRequested = true;
        event->ignore();
        return;
    }
    JournalWindow::closeEvent(event);
}

} // namespace tavrel::ui
