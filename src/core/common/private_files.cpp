#include "private_files.h"

#include "core/db/database.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tavrel {
namespace {

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

// The rights as "chmod" writes them, e.g. "755".
QString octalRights(QFileDevice::Permissions p)
{
    const auto digit = [p](QFileDevice::Permission r, QFileDevice::Permission w,
                           QFileDevice::Permission x) {
        return QChar(u'0' + (p.testFlag(r) ? 4 : 0) + (p.testFlag(w) ? 2 : 0) +
                     (p.testFlag(x) ? 1 : 0));
    };
    return QString(digit(QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner)) +
           digit(QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup) +
           digit(QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther);
}

} // namespace

bool makePrivateFolder(const QString& path)
{
    const QFileInfo folder(QDir(path).absolutePath());
    if (folder.isDir())
        return true;
    return QDir().mkpath(folder.absolutePath()) &&
           (QDir().mkdir(folder.absoluteFilePath(), kOwnerOnly | QFileDevice::ExeOwner) ||
            QFileInfo(folder.absoluteFilePath()).isDir());
}

bool makePrivateFile(const QString& path, QString* error)
{
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly) || QFileInfo::exists(path))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool keepNewFilePrivate(QSaveFile& file)
{
    return QFileInfo::exists(file.fileName()) || file.setPermissions(kOwnerOnly);
}

QString openToOthersWarning(const QString& dataFolder, const db::Database& db)
{
    if (db.dialect().name() != u"sqlite")
        return {};
    QStringList open;
    const QFileInfo folder(dataFolder);
    if (folder.isDir() && (folder.permissions() & kOthers))
        open << QStringLiteral("папка (права %1)").arg(octalRights(folder.permissions()));
    // The engine gives the journal files the database's rights: each is named only when its
    // rights differ, which keeps the line short enough for the status bar.
    const QFileInfo database(db.location());
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QFileInfo file(db.location() + QLatin1String(suffix));
        const bool asDatabase =
            *suffix && database.isFile() && file.permissions() == database.permissions();
        if (file.isFile() && (file.permissions() & kOthers) && !asDatabase)
            open << QStringLiteral("%1 (права %2)")
                        .arg(file.fileName(), octalRights(file.permissions()));
    }
    if (open.isEmpty())
        return {};
    return QStringLiteral("Внимание: данные учеников в «%1» доступны другим пользователям "
                          "компьютера: %2. Если не намеренно: chmod 700 папки, chmod 600 файлов.")
        .arg(QDir::toNativeSeparators(folder.absoluteFilePath()), open.join(QStringLiteral(", ")));
}

} // namespace tavrel
