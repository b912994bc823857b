// backup, restore, export csv and export rss: archives and exports of the store from scripts and
// scheduled work.

#include "cli.h"

#include "core/db/database.h"
#include "core/maintenance/backup.h"
#include "core/maintenance/csv_export.h"
#include "core/rss/feed_export.h"
#include "core/security/secret_store.h"
#include "core/settings/settings.h"
#include "io/channels/channel_factories.h"
#include "io/ftp/ftp_client.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tavrel::cli {
namespace {

// Mails an archive with the school's mailbox; the archive stays where it is either way.
int mailArchive(Context& ctx, db::Database& store, const QString& address, const QString& subject,
                const QString& path, const QString& sentText)
{
    const std::optional<QString> failure =
        io::mailFile(store, settings::Settings(ctx.dataFolder()),
                     security::SecretStore(ctx.dataFolder()), address, subject, path);
    if (failure)
        return ctx.fail(*failure);
    ctx.out << sentText << Qt::endl;
    return Done;
}

int runBackup(Context& ctx, const QMap<QString, QString>& options)
{
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QString path = options.value(QStringLiteral("to"));
    if (path.isEmpty())
        path =
            QDir(ctx.dataFolder()).filePath(maintenance::backupArchiveName(QDate::currentDate()));
    QString error;
    if (!maintenance::makeBackup(*store, QFileInfo(path).absoluteFilePath(), &error))
        return ctx.fail(error);
    ctx.out << "Копия базы сохранена: " << QFileInfo(path).absoluteFilePath() << Qt::endl;
    if (!options.contains(QStringLiteral("mail")))
        return Done;
    const settings::Settings settings(ctx.dataFolder());
    return mailArchive(ctx, *store, settings.zipEmail(settings::ZipEmailReader::Backup),
                       settings.value(QStringLiteral("Email"), QStringLiteral("ZipEmailTema")),
                       QFileInfo(path).absoluteFilePath(),
                       QStringLiteral("Архивная копия базы отправлена"));
}

int runRestore(Context& ctx, const QMap<QString, QString>& args)
{
    const QString archive = args.value(QStringLiteral("file"));
    if (!QFileInfo(archive).isFile())
        return ctx.fail(QStringLiteral("База не восстановлена: нет файла %1").arg(archive));
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QString error;
    const bool ok =
        maintenance::restoreStore(*store, archive, QDateTime::currentDateTime(), &error);
    ctx.closeDatabase();
    if (!ok)
        return ctx.fail(QStringLiteral("База не восстановлена: %1").arg(error));
    ctx.out << "База восстановлена" << Qt::endl;
    return Done;
}

int runCsvExport(Context& ctx, const QMap<QString, QString>& options)
{
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    const QString folder = ctx.dataFolder();
    QString error;
    const auto files = maintenance::exportCsv(*store, folder, {}, &error);
    const QString archive =
        QDir(folder).filePath(maintenance::csvArchiveName(QDate::currentDate()));
    if (!files || !maintenance::packCsvFiles(folder, archive, &error))
        return ctx.fail(QStringLiteral("Экспорт в CSV не выполнен: %1").arg(error));
    ctx.out << "Созданы следующие файлы\n\n"
            << files->join(u'\n') << "\n\nАрхив: " << archive << Qt::endl;
    if (!options.contains(QStringLiteral("mail")))
        return Done;
    return mailArchive(ctx, *store, options.value(QStringLiteral("mail")), QStringLiteral("trSCV"),
                       archive, QStringLiteral("Файлы CSV отправлены"));
}

// The recipients of --class or --pupil; nothing after a usage message.
std::optional<rss::Recipients> feedRecipients(Context& ctx, const QMap<QString, QString>& args)
{
    const bool hasClass = args.contains(QStringLiteral("class"));
    const bool hasPupil = args.contains(QStringLiteral("pupil"));
    rss::Recipients r;
    if (hasClass && hasPupil) {
        ctx.wrongUsage(QStringLiteral("Укажите либо --class, либо --pupil."));
        return std::nullopt;
    }
    if (hasClass) {
        r.kind = rss::Recipients::Class;
        r.klass = args.value(QStringLiteral("class")).trimmed();
        if (r.klass.isEmpty()) {
            ctx.wrongUsage(QStringLiteral("Не указан класс --class."));
            return std::nullopt;
        }
    }
    if (hasPupil) {
        bool ok = false;
        r.kind = rss::Recipients::Pupil;
        r.pupil = args.value(QStringLiteral("pupil")).toLongLong(&ok);
        if (!ok) {
            ctx.wrongUsage(QStringLiteral("Ученик --pupil задаётся номером (ключом) ученика."));
            return std::nullopt;
        }
    }
    return r;
}

int runRssExport(Context& ctx, const QMap<QString, QString>& args)
{
    if (!args.contains(QStringLiteral("from")) || !args.contains(QStringLiteral("to")))
        return ctx.wrongUsage(QStringLiteral("Укажите период: --from ДАТА --to ДАТА."));
    const std::optional<QDate> from = dateOption(ctx, args, QStringLiteral("from"));
    const std::optional<QDate> to = from ? dateOption(ctx, args, QStringLiteral("to")) : from;
    const std::optional<rss::Recipients> recipients = to ? feedRecipients(ctx, args) : std::nullopt;
    if (!recipients)
        return WrongUsage;
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QString error;
    const rss::FeedSettings feed = rss::readFeedSettings(
        settings::Settings(ctx.dataFolder()), security::SecretStore(ctx.dataFolder()), &error);
    if (!error.isEmpty())
        ctx.err << error << Qt::endl;
    rss::FeedExport request;
    request.period = {*from, *to};
    request.recipients = *recipients;
    request.path = QFileInfo(args.value(QStringLiteral("file"))).absoluteFilePath();
    request.upload = args.contains(QStringLiteral("upload"));
    request.today = QDate::currentDate();
    const OperationResult result =
        rss::exportFeed(*store, feed, request, io::ftpTransfers(io::ftpAccount(feed)));
    if (!result.done()) {
        // The file is written before the upload is tried.
        if (QFileInfo::exists(request.path) &&
            result.message.startsWith(QString::fromUtf8(rss::kUploadFailed)))
            ctx.out << "Файл RSS записан: " << request.path << Qt::endl;
        return ctx.fail(result.message);
    }
    ctx.out << "Файл RSS записан: " << request.path << Qt::endl;
    if (request.upload)
        ctx.out << "Файл загружен на FTP" << Qt::endl;
    return Done;
}

} // namespace

void registerMaintenanceCommands(QList<Command>& list)
{
    list << Command{
        QStringLiteral("backup"),
        QStringLiteral("сохранить копию базы в архив ZIP (по умолчанию "
                       "tavrelДД_ММ_ГГГГ.zip в папке данных)"),
        {{QStringLiteral("to"), QStringLiteral("FILE"), QStringLiteral("куда записать архив")},
         {QStringLiteral("mail"), QString(),
          QStringLiteral("отправить архив на адрес Email/ZipEmail с темой Email/ZipEmailTema "
                         "через почтовый ящик школы")}},
        runBackup,
        {},
        QStringLiteral("safe")};
    list << Command{QStringLiteral("restore"),
                    QStringLiteral("заменить базу копией из архива; прежний файл остаётся "
                                   "рядом как SmsBase.sqlite.before-restore-<дата-время>"),
                    {},
                    runRestore,
                    {{QStringLiteral("file"), QStringLiteral("FILE"),
                      QStringLiteral("архив, сделанный командой backup или программой")}},
                    QStringLiteral("load")};
    list << Command{
        QStringLiteral("export csv"),
        QStringLiteral("каждую таблицу в <Таблица>.csv в папке данных (Windows-1251, "
                       "поля через \";\") и все .csv папки в архив trCSVДД_ММ_ГГГГ.zip"),
        {{QStringLiteral("mail"), QStringLiteral("ADDR"),
          QStringLiteral("отправить архив на этот адрес с темой trSCV через почтовый ящик школы")}},
        runCsvExport};
    list << Command{
        QStringLiteral("export rss"),
        QStringLiteral("неотправленные оценки, сообщения и задания периода в файл RSS "
                       "(по одному элементу на ученика) после элементов прежнего файла с "
                       "FTP-сервера из раздела rss; список отправки пересоздаётся"),
        {{QStringLiteral("from"), QStringLiteral("ДАТА"), QStringLiteral("начало периода")},
         {QStringLiteral("to"), QStringLiteral("ДАТА"), QStringLiteral("конец периода")},
         {QStringLiteral("class"), QStringLiteral("КЛАСС"), QStringLiteral("только этот класс")},
         {QStringLiteral("pupil"), QStringLiteral("KEY"),
          QStringLiteral("только этот ученик (номер-ключ)")},
         {QStringLiteral("upload"), QString(),
          QStringLiteral("загрузить записанный файл на FTP-сервер")}},
        runRssExport,
        {{QStringLiteral("file"), QStringLiteral("FILE.xml"),
          QStringLiteral("куда записать файл; на сервере он носит то же имя")}}};
}

} // namespace tavrel::cli
