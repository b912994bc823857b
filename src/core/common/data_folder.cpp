#include "data_folder.h"

#include "private_files.h"

#include <QDir>
#include <QStandardPaths>

namespace tavrel {

QString resolveDataFolder(const QString& fromCommandLine, QString* error)
{
    QString folder = fromCommandLine;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TAVREL_DATA");
    if (folder.isEmpty())
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                     .filePath(QStringLiteral("tavrel"));
    folder = QDir(folder).absolutePath();
    if (!makePrivateFolder(folder)) {
        if (error)
            *error = QStringLiteral("Не удалось создать папку данных %1").arg(folder);
        return {};
    }
    return folder;
}

} // namespace tavrel
