// The "Архивация" items, a copy of the store on demand and its restore, and the move to the
// next school year, which makes such a copy first.

#include "main_window.h"

#include "core/db/database.h"
#include "core/maintenance/backup.h"
#include "core/maintenance/csv_export.h"
#include "core/maintenance/rollover.h"
#include "core/security/secret_store.h"
#include "io/channels/channel_factories.h"
#include "ui/app_context.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QToolBar>

namespace tavrel::ui {

namespace {
Q_LOGGING_CATEGORY(lcArchives, "tavrel.ui.archives", QtWarningMsg)
}

// The automatic archive on exit (N26) is silent: a failure is only logged.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_storeReplaced && m_ctx.settings.isOn(QStringLiteral("Arch"), QStringLiteral("Auto"))) {
        const int keep = maintenance::archivesKept(
            m_ctx.settings.value(QStringLiteral("Arch"), QStringLiteral("Keep")));
        QString error;
        if (!maintenance::writeAutomaticArchive(m_ctx.db, m_ctx.dataFolder, QDate::currentDate(),
                                                keep, &error))
            qCWarning(lcArchives) << error;
    }
    QMainWindow::closeEvent(event);
}

// Backup on demand (N18): the archive goes where the user chooses.
void MainWindow::makeBackup()
{
    const QString path = m_ctx.asker.saveFilePath(
        maintenance::backupArchiveName(QDate::currentDate()), QStringLiteral("Архив (*.zip)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!maintenance::makeBackup(m_ctx.db, path, &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    const QString address = m_ctx.settings.zipEmail(settings::ZipEmailReader::Backup);
    const QString subject =
        m_ctx.settings.value(QStringLiteral("Email"), QStringLiteral("ZipEmailTema"));
    if (!m_ctx.asker.confirm(
            QStringLiteral("Отправить базу на e-mail: %1\nТема: %2").arg(address, subject)))
        return;
    mailArchive(address, subject, path, QStringLiteral("Архивная копия базы отправлена"));
}

// Mails an archive with the school's mailbox and says how it went.
void MainWindow::mailArchive(const QString& address, const QString& subject, const QString& path,
                             const QString& sentText)
{
    const std::optional<QString> failure = io::mailFile(
        m_ctx.db, m_ctx.settings, security::SecretStore(m_ctx.dataFolder), address, subject, path);
    m_ctx.asker.inform(failure.value_or(sentText));
}

// Restore (N20): a wrong archive changes nothing; either way the program ends, because the
// store it holds is closed.
void MainWindow::restoreBackup()
{
    const QString path = m_ctx.asker.openFilePath(QStringLiteral("Архивы (*.zip)"));
    if (path.isEmpty())
        return;
    QString error;
    const bool restored =
        maintenance::restoreStore(m_ctx.db, path, QDateTime::currentDateTime(), &error);
    m_ctx.asker.inform(restored ? QStringLiteral("База восстановлена")
                                : QStringLiteral("База не восстановлена: %1").arg(error));
    m_ctx.asker.inform(QStringLiteral("Необходим перезапуск программы"));
    m_storeReplaced = true;
    menuBar()->setEnabled(false);
    m_toolBar->setEnabled(false);
    QCoreApplication::quit();
}

// The school-year rollover (N37).
void MainWindow::moveToNextSchoolYear()
{
    if (!m_ctx.asker.confirm(
            QStringLiteral("Переход на следующий учебный год! 11 классы будут удалены! ")))
        return;
    setPanelText(2, QStringLiteral(" Переходим на следующий год"));
    QString archive;
    QString error;
    const auto plan =
        maintenance::rollOver(m_ctx.db, m_ctx.dataFolder, QDate::currentDate(), &archive, &error);
    if (!plan) {
        m_ctx.asker.inform(
            QStringLiteral("Переход на следующий год не выполнен, база не изменена: %1")
                .arg(error));
        return;
    }
    m_ctx.asker.inform(maintenance::rolloverSummary(*plan, archive));
    reloadRegister();
}

// The CSV export (CSV1): the caption names each file while it is written.
void MainWindow::exportCsv()
{
    const QString title = windowTitle();
    QString error;
    const auto files = maintenance::exportCsv(
        m_ctx.db, m_ctx.dataFolder,
        [this](const QString& file) {
            setWindowTitle(QStringLiteral("Сохраняется \"%1\"").arg(file));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &error);
    setWindowTitle(title);
    const QString archive =
        QDir(m_ctx.dataFolder).filePath(maintenance::csvArchiveName(QDate::currentDate()));
    if (!files || !maintenance::packCsvFiles(m_ctx.dataFolder, archive, &error)) {
        m_ctx.asker.inform(QStringLiteral("Экспорт в CSV не выполнен: %1").arg(error));
        return;
    }
    m_ctx.asker.inform(QStringLiteral("Созданы следующие файлы\n\n") + files->join(u'\n'));
    if (!m_ctx.asker.confirm(QStringLiteral("Отправить файлы CSV на e-mail?")))
        return;
    const std::optional<QString> address = m_ctx.asker.askText(
        QStringLiteral("Ввод e-mail"),
        QStringLiteral("Введите адрес электронной почты, на котороый хотите отправить файлы CSV:"));
    if (!address)
        return;
    mailArchive(*address, QStringLiteral("trSCV"), archive, QStringLiteral("Файлы CSV отправлены"));
}

} // namespace tavrel::ui
