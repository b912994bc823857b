#include "rss_export_window.h"

#include "core/refs/reference_list.h"
#include "core/security/secret_store.h"
#include "io/ftp/ftp_client.h"
#include "ui/app_context.h"
#include "ui/refs/sending_pupil_picker.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/ok_cancel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

const QString kNoCount = QStringLiteral("-");

} // namespace

RssExportWindow::RssExportWindow(AppContext& ctx, SendingPupilPicker& pupilPicker, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_pupilPicker(pupilPicker)
{
    setWindowTitle(QStringLiteral(" Экспорт в RSS"));
    auto* layout = new QVBoxLayout(this);
    auto* period = new QHBoxLayout;
    m_from = makeDatePicker(QDate::currentDate(), this);
    m_to = makeDatePicker(QDate::currentDate(), this);
    period->addWidget(new QLabel(QStringLiteral("С"), this));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("по"), this));
    period->addWidget(m_to);
    period->addStretch();
    layout->addLayout(period);
    layout->addWidget(buildRecipients());
    layout->addWidget(buildChannel());
    m_upload = new QCheckBox(QStringLiteral("Выгружать на сервер"), this);
    m_upload->setChecked(true);
    layout->addWidget(m_upload);
    layout->addWidget(buildFtp());
    auto* buttons = new QHBoxLayout;
    auto* show = new QPushButton(QStringLiteral("Просмотр"), this);
    auto* run = new QPushButton(QStringLiteral("Выгрузить"), this);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addStretch();
    buttons->addWidget(show);
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(show, &QPushButton::clicked, this, &RssExportWindow::preview);
    connect(run, &QPushButton::clicked, this, &RssExportWindow::exportFeed);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_from, &QDateEdit::dateChanged, this, &RssExportWindow::select);
    connect(m_to, &QDateEdit::dateChanged, this, &RssExportWindow::select);
    recipientsChanged();
}

QWidget* RssExportWindow::buildRecipients()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    m_all = new QRadioButton(QStringLiteral("Всем"), box);
    m_byClass = new QRadioButton(QStringLiteral("Класс"), box);
    m_byPupil = new QRadioButton(QStringLiteral("Ученик"), box);
    m_all->setChecked(true);
    m_class = new QComboBox(box);
    auto* pick = new QPushButton(QStringLiteral("..."), box);
    m_pick = pick;
    m_pupilLabel = new QLabel(box);
    m_found = new QLabel(box);
    grid->addWidget(m_all, 0, 0);
    grid->addWidget(m_byClass, 1, 0);
    grid->addWidget(m_class, 1, 1);
    grid->addWidget(m_byPupil, 2, 0);
    grid->addWidget(pick, 2, 1);
    grid->addWidget(m_pupilLabel, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Всего:"), box), 3, 0);
    grid->addWidget(m_found, 3, 1);
    grid->setColumnStretch(2, 1);
    for (QRadioButton* b : {m_all, m_byClass, m_byPupil})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                recipientsChanged();
        });
    connect(m_class, &QComboBox::activated, this, &RssExportWindow::select);
    connect(pick, &QPushButton::clicked, this, &RssExportWindow::pickPupil);
    return box;
}

QWidget* RssExportWindow::buildChannel()
{
    auto* group = new QGroupBox(QStringLiteral("Заголовок"), this);
    auto* form = new QFormLayout(group);
    m_title = new QLineEdit(group);
    m_link = new QLineEdit(group);
    m_description = new QLineEdit(group);
    form->addRow(QStringLiteral("title"), m_title);
    form->addRow(QStringLiteral("link"), m_link);
    form->addRow(QStringLiteral("description"), m_description);
    return group;
}

QWidget* RssExportWindow::buildFtp()
{
    auto* group = new QGroupBox(QStringLiteral("FTP"), this);
    auto* form = new QFormLayout(group);
    m_host = new QLineEdit(group);
    m_user = new QLineEdit(group);
    m_password = new QLineEdit(group);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Путь"), m_host);
    form->addRow(QStringLiteral("Имя"), m_user);
    form->addRow(QStringLiteral("Пароль"), m_password);
    return group;
}

void RssExportWindow::showEvent(QShowEvent* event)
{
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_class->clear();
    m_class->addItems(refs::names(m_ctx.db, refs::List::Classes));
    QString error;
    const rss::FeedSettings feed =
        rss::readFeedSettings(m_ctx.settings, security::SecretStore(m_ctx.dataFolder), &error);
    m_title->setText(feed.title);
    m_link->setText(feed.link);
    m_description->setText(feed.description);
    m_host->setText(feed.host);
    m_user->setText(feed.user);
    m_password->setText(feed.password);
    select();
    QDialog::showEvent(event);
    if (!error.isEmpty())
        m_ctx.asker.inform(error);
}

void RssExportWindow::recipientsChanged()
{
    m_class->setEnabled(m_byClass->isChecked());
    m_pick->setEnabled(m_byPupil->isChecked());
    m_pupilLabel->setEnabled(m_byPupil->isChecked());
    if (m_byPupil->isChecked())
        m_found->setText(kNoCount);
    else
        select();
}

void RssExportWindow::pickPupil()
{
    const QString line = m_pupilPicker.pick(1);
    if (line.isEmpty())
        return;
    m_pupilLabel->setText(line);
    m_pupil = m_pupilPicker.currentKey();
    select();
}

rss::Recipients RssExportWindow::recipients() const
{
    if (m_byClass->isChecked())
        return {rss::Recipients::Class, m_class->currentText(), 0};
    if (m_byPupil->isChecked())
        return {rss::Recipients::Pupil, {}, m_pupil};
    return {};
}

void RssExportWindow::select()
{
    QString error;
    const auto pupils = rss::pupilsWithUnsentRecords(m_ctx.db, {m_from->date(), m_to->date()},
                                                     recipients(), &error);
    m_found->setText(pupils ? QString::number(pupils->size()) : kNoCount);
}

QString RssExportWindow::foundText() const
{
    return m_found->text();
}

rss::FeedSettings RssExportWindow::fields() const
{
    rss::FeedSettings feed =
        rss::readFeedSettings(m_ctx.settings, security::SecretStore(m_ctx.dataFolder));
    feed.title = m_title->text();
    feed.link = m_link->text();
    feed.description = m_description->text();
    feed.host = m_host->text().trimmed();
    feed.user = m_user->text();
    feed.password = m_password->text();
    return feed;
}

void RssExportWindow::saveSettings()
{
    QString error;
    if (!rss::saveFeedSettings(m_ctx.settings, security::SecretStore(m_ctx.dataFolder), fields(),
                               &error))
        m_ctx.asker.inform(error);
}

void RssExportWindow::preview()
{
    QString error;
    const auto rows =
        rss::rebuildFeedOutbox(m_ctx.db, {m_from->date(), m_to->date()}, recipients(), &error);
    if (!rows) {
        m_ctx.asker.inform(error);
        return;
    }
    FeedPreviewWindow(*rows, this).exec();
}

void RssExportWindow::exportFeed()
{
    const QString path =
        m_ctx.asker.saveFilePath(QStringLiteral("tavrel.xml"), QStringLiteral("xml (*.xml)"));
    if (!path.isEmpty()) {
        const rss::FeedSettings feed = fields();
        rss::FeedExport request;
        request.period = {m_from->date(), m_to->date()};
        request.recipients = recipients();
        request.path = path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)
                           ? path
                           : path + QStringLiteral(".xml");
        request.upload = m_upload->isChecked();
        request.today = QDate::currentDate();
        setEnabled(false);
        const OperationResult result =
            rss::exportFeed(m_ctx.db, feed, request, io::ftpTransfers(io::ftpAccount(feed)));
        setEnabled(true);
        if (!result.done()) {
            m_ctx.asker.inform(result.message);
            // Without the previous feed nothing was touched, the settings neither.
            if (!result.message.startsWith(QString::fromUtf8(rss::kUploadFailed)))
                return;
        }
    }
    saveSettings();
}

FeedPreviewWindow::FeedPreviewWindow(const QList<sms::OutgoingRow>& rows, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Просмотр"));
    resize(720, 420);
    auto* grid = new QTableWidget(int(rows.size()), 4, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Класс"), QStringLiteral("Фамилия"),
                                     QStringLiteral("Имя"), QStringLiteral("Сообщение")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows.size(); ++r) {
        const sms::OutgoingRow& row = rows[r];
        const QStringList cells{row.klass, row.surname, row.firstName, row.text};
        for (int c = 0; c < cells.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    auto* status = new QStatusBar(this);
    status->addWidget(new QLabel(QStringLiteral(" Всего: %1").arg(rows.size()), status));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(makeOkCancel(this));
    layout->addWidget(status);
}

} // namespace tavrel::ui
