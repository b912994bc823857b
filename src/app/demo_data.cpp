#include "demo_data.h"

#include "core/common/data_folder.h"
#include "core/db/database.h"
#include "synth/synthetic_school.h"

#include <QDir>
#include <QStandardPaths>

namespace tavrel::app {

namespace {

// One school of eleven classes, small enough to be made in a moment on an office computer.
constexpr synth::SchoolSize kExampleSchool{1, 11, 220, 28, 12, 1, 3};
constexpr quint64 kExampleSeed = 2026;

} // namespace

QString resolveDemoFolder(const QString& fromCommandLine, QString* error)
{
    QString folder = fromCommandLine;
    if (folder.isEmpty())
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                     .filePath(QStringLiteral("tavrel-demo"));
    return resolveDataFolder(folder, error);
}

bool fillDemoStore(db::Database& db, QString* error)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Ucheniki")).value_or(0).toLongLong() > 0)
        return true;
    synth::Counts counts;
    if (synth::generate(db, kExampleSchool, kExampleSeed, &counts, error))
        return true;
    if (error)
        *error = QStringLiteral("Не удалось заполнить пример данных: %1").arg(*error);
    return false;
}

} // namespace tavrel::app
