#include "whole_file.h"

#include "core/common/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tavrel::io::files {

namespace {

QString whyNotWritable(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    if (file.isDir())
        return QStringLiteral("на этом месте находится папка");
    if (!QFileInfo(file.absolutePath()).isDir())
        return QStringLiteral("папки «%1» нет").arg(folder);
    if (!QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("нет права записи в папку «%1»").arg(folder);
    if (file.exists() && !file.isWritable())
        return QStringLiteral("файл защищён от записи");
    return QStringLiteral("файл не удалось записать");
}

} // namespace

bool saveWhole(const QString& path, const QString& what,
               const std::function<QString(QIODevice&)>& produce, QString* error)
{
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly) || !keepNewFilePrivate(file))
        reason = whyNotWritable(path);
    else if (reason = produce(file); reason.isEmpty() && !file.commit())
        reason = whyNotWritable(path);
    if (reason.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("Не удалось сохранить %1 в файл «%2»: %3.")
                     .arg(what, QDir::toNativeSeparators(path), reason);
    return false;
}

} // namespace tavrel::io::files
