#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/db/upgrade.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;

// An older store: pupils with the parent's name but without the later columns, grades without
// notes, and a grade-journal table that still carries the stray column "1".
static const QStringList kOlderLayout = {
    "CREATE TABLE Ucheniki (Schet integer PRIMARY KEY, Scho varchar(255), Klass varchar(255), "
    "Fam varchar(255), Ima varchar(255), Otch varchar(255), Nomer varchar(255), Nomer2 "
    "varchar(255), "
    "Nomer3 varchar(255), Pass varchar(255), Email varchar(255), Operator varchar(255), "
    "Tarif varchar(255), fio varchar(255), s date, po date, prim varchar(255))",
    "CREATE TABLE Base (Schet integer PRIMARY KEY, Ssil integer, Klass varchar(255), Data date, "
    "Predmet varchar(255), Ocenka varchar(10), Otp boolean)",
    "CREATE TABLE Ocen (Schet integer PRIMARY KEY, \"1\" varchar(255), ssil integer, klass "
    "varchar(255), "
    "fam varchar(255), ima varchar(255), otch varchar(255), d1 varchar(255))",
    "INSERT INTO Ucheniki (Schet, Klass, Fam, Ima, fio) VALUES (7, '5А', 'Петров', 'Пётр', 'Петров "
    "П. И.')",
    "INSERT INTO Base (Schet, Ssil, Klass, Predmet, Ocenka) VALUES (1, 7, '5А', 'Физика', '5')",
};

class UpgradeTest : public QObject
{
    Q_OBJECT

private slots:
    void olderStoreIsBroughtUpToDate();

private:
    static QStringList lower(const QStringList& names)
    {
        QStringList out;
        for (const QString& n : names)
            out << n.toLower();
        return out;
    }
};

void UpgradeTest::olderStoreIsBroughtUpToDate()
{
    test::TestStore store;
    QString error;
    if (store.isPostgres() && qEnvironmentVariableIsEmpty("TAVREL_TEST_PG"))
        QSKIP("TAVREL_TEST_PG is not set; scripts/test starts a server and sets it");
    QVERIFY2(store.rawExec(kOlderLayout, &error), qPrintable(error));

    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);

    const QStringList pupils = lower(db->columnNames("Ucheniki"));
    for (const char* c : {"adress", "pole1", "pole2", "pole3", "summa", "otp", "fio"})
        QVERIFY2(pupils.contains(QString::fromLatin1(c)), c);
    const QStringList ocen = lower(db->columnNames("Ocen"));
    QVERIFY(!ocen.contains("1"));
    for (const char* c : {"scho", "predmet", "po", "d1", "d2", "d31"})
        QVERIFY2(ocen.contains(QString::fromLatin1(c)), c);
    const QStringList base = lower(db->columnNames("Base"));
    QVERIFY(base.contains("prim"));
    QVERIFY(base.contains("scho"));

    // Missing tables were made, our own ones too, with the one-row settings tables filled.
    for (const auto set : {db::tables(), db::ownTables()})
        for (const db::TableDef& t : set)
            QVERIFY2(
                db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t.name))),
                t.name);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM ForSms")->toInt(), 1);

    // The rows already there survive, and the new switch reads as off.
    QSqlQuery q = db->run("SELECT Fam, fio, otp FROM Ucheniki WHERE Schet = 7");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Петров"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Петров П. И."));
    QCOMPARE(q.value(2).toBool(), false);
    QCOMPARE(db->scalar("SELECT Ocenka FROM Base WHERE Ssil = 7")->toString(), QStringLiteral("5"));

    // A second run finds nothing to do.
    QStringList before;
    for (const db::TableDef& t : db::tables())
        before << db->columnNames(QString::fromLatin1(t.name)).join(u',');
    db::upgradeSchema(*db);
    QStringList after;
    for (const db::TableDef& t : db::tables())
        after << db->columnNames(QString::fromLatin1(t.name)).join(u',');
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
