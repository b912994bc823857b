#include "io/files/whole_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel::io::files;

namespace {

QString writeText(QIODevice& out)
{
    out.write("новое");
    return QString();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The owner's, group's and others' rights (QFile adds the current user's on top).
QFile::Permissions rights(const QString& path)
{
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

} // namespace

class WholeFileTest : public QObject
{
    Q_OBJECT

private slots:
    void failureChangesNothing_data();
    void failureChangesNothing();
    void successReplacesTheFile();

private:
    QTemporaryDir dir_;
};

void WholeFileTest::failureChangesNothing_data()
{
    QTest::addColumn<QString>(
        "place"); // in a folder holding the folder "папка" and the file "файл"
    QTest::addColumn<bool>("producerFails");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "нет/отчёт.pdf" << false << "папки «";
    QTest::newRow("file as folder") << "файл/отчёт.pdf" << false << "папки «";
    QTest::newRow("folder in the way") << "папка" << false << "на этом месте находится папка";
    QTest::newRow("content fails, old file kept") << "файл" << true << "нет данных";
}

void WholeFileTest::failureChangesNothing()
{
    QFETCH(QString, place);
    QFETCH(bool, producerFails);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("папка")));
    QFile old(folder.filePath(QStringLiteral("файл")));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("старое") > 0);
    old.close();
    const auto entries = [&folder] {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();

    const QString path = folder.filePath(place);
    QString error;
    const auto produce = [producerFails](QIODevice& out) {
        out.write("половина");
        return producerFails ? QStringLiteral("нет данных") : QString();
    };
    QVERIFY(!saveWhole(path, QStringLiteral("отчёт"), produce, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Не удалось сохранить отчёт в файл «%1»: ")
                                  .arg(QDir::toNativeSeparators(path))),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(entries(), before);
    QCOMPARE(contents(old.fileName()), QByteArray("старое"));
}

// A new file may hold pupils' personal data and is its owner's alone; rights the owner then gives
// the file stay when it is written again.
void WholeFileTest::successReplacesTheFile()
{
    const QString path = dir_.filePath(QStringLiteral("отчёт.pdf"));
    QVERIFY(saveWhole(path, QStringLiteral("отчёт"), [](QIODevice& out) {
        out.write("старое");
        return QString();
    }));
    QCOMPARE(rights(path), QFile::ReadOwner | QFile::WriteOwner);
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, shared));
    QVERIFY(saveWhole(path, QStringLiteral("отчёт"), writeText));
    QCOMPARE(contents(path), QByteArray("новое"));
    QCOMPARE(rights(path), shared);
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("отчёт.pdf")});
}

QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_whole_file.moc"
