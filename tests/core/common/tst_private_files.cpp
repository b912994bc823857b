// The data folder and the files with pupils' personal data are their owner's alone; wider rights
// an owner gave them are reported once, never changed.

#include "core/common/data_folder.h"
#include "core/common/private_files.h"
#include "core/db/database.h"
#include "core/settings/settings.h"
#include "support/test_store.h"

#include <QDir>
#include <QtTest>

#include <functional>

using namespace tavrel;

namespace {

// The rights of a path as "chmod" writes them; "-" when it is missing.
QString mode(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("-");
    const QFile::Permissions p = info.permissions();
    const auto digit = [p](QFile::Permission r, QFile::Permission w, QFile::Permission x) {
        return QString::number((p & r ? 4 : 0) + (p & w ? 2 : 0) + (p & x ? 1 : 0));
    };
    return digit(QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner) +
           digit(QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup) +
           digit(QFile::ReadOther, QFile::WriteOther, QFile::ExeOther);
}

// Sets rights written as "chmod" takes them, e.g. 0755.
bool setMode(const QString& path, int octal)
{
    QFile::Permissions p;
    const QFile::Permission bits[] = {QFile::ExeOther, QFile::WriteOther, QFile::ReadOther,
                                      QFile::ExeGroup, QFile::WriteGroup, QFile::ReadGroup,
                                      QFile::ExeOwner, QFile::WriteOwner, QFile::ReadOwner};
    for (int i = 0; i < 9; ++i)
        if (octal & (1 << i))
            p |= bits[i];
    return QFile::setPermissions(path, p);
}

// Makes something in a fresh folder and names the paths it made, each with its rights.
using Maker = std::function<QStringList(const QString& folder)>;

} // namespace

Q_DECLARE_METATYPE(Maker)

class PrivateFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void createdForTheOwnerOnly_data();
    void createdForTheOwnerOnly();
    void widerRightsAreReportedNotChanged_data();
    void widerRightsAreReportedNotChanged();
};

void PrivateFilesTest::createdForTheOwnerOnly_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QStringList>("made");
    QTest::newRow("data folder with its parents") << Maker([](const QString& folder) {
        const QString made = resolveDataFolder(folder + "/школа/данные");
        return QStringList{mode(made)};
    }) << QStringList{"700"};
    QTest::newRow("database with its journal files") << Maker([](const QString& folder) {
        QString error;
        auto db = db::Database::open(folder, {}, &error);
        if (!db)
            return QStringList{error};
        db->run("INSERT INTO Klass (Klass) VALUES ('1А')");
        const QString file = db->location();
        return QStringList{mode(file), mode(file + "-wal"), mode(file + "-shm")};
    }) << QStringList{"600", "600", "600"};
    QTest::newRow("settings file") << Maker([](const QString& folder) {
        settings::Settings(folder).setValue("Opl", "Mess", "Оплатите");
        return QStringList{mode(folder + "/Tavrel.ini")};
    }) << QStringList{"600"};
}

void PrivateFilesTest::createdForTheOwnerOnly()
{
    QFETCH(Maker, make);
    QTemporaryDir dir;
    // The rights of a data folder a user made for us are that user's.
    QVERIFY(setMode(dir.path(), 0755));
    QTEST(make(dir.path()), "made");
    QCOMPARE(mode(dir.path()), QStringLiteral("755"));
}

void PrivateFilesTest::widerRightsAreReportedNotChanged_data()
{
    QTest::addColumn<int>("folderRights");
    QTest::addColumn<int>("fileRights");
    QTest::addColumn<QStringList>("reported"); // empty: no warning
    QTest::newRow("owner only") << 0700 << 0600 << QStringList();
    QTest::newRow("folder open to all") << 0755 << 0600 << QStringList{"папка (права 755)"};
    QTest::newRow("database readable by all")
        << 0700 << 0644 << QStringList{"SmsBase.sqlite (права 644)"}; // its journal files follow it
    QTest::newRow("group may pass through the folder")
        << 0710 << 0600 << QStringList{"папка (права 710)"};
}

void PrivateFilesTest::widerRightsAreReportedNotChanged()
{
    QFETCH(int, folderRights);
    QFETCH(int, fileRights);
    QFETCH(QStringList, reported);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    const QString file = QDir(store.folder()).filePath(db::Database::kFileName);
    db.reset();
    QVERIFY(setMode(store.folder(), folderRights));
    if (!store.isPostgres())
        QVERIFY(setMode(file, fileRights));
    const QString before = mode(store.folder()) + mode(file);

    TAVREL_OPEN_TEST_STORE(store, db);
    const QString warning = openToOthersWarning(store.folder(), *db);
    if (store.isPostgres() || reported.isEmpty()) {
        QCOMPARE(warning, QString()); // a PostgreSQL store keeps its data on its server
    } else {
        QCOMPARE(warning, QStringLiteral("Внимание: данные учеников в «%1» доступны другим "
                                         "пользователям компьютера: %2. Если не намеренно: "
                                         "chmod 700 папки, chmod 600 файлов.")
                              .arg(store.folder(), reported.join(", ")));
    }
    QCOMPARE(mode(store.folder()) + mode(file), before);
}

QTEST_GUILESS_MAIN(PrivateFilesTest)
#include "tst_private_files.moc"
