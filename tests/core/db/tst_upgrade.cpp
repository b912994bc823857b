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
    void everyOlderLayoutIsBroughtUpToDate_data();
    void everyOlderLayoutIsBroughtUpToDate();
    void refusedRebuildLosesNothing();

private:
    // The columns of each table of the schema, as the engine lists them.
    static QStringList columnsOfEveryTable(const db::Database& db)
    {
        QStringList out;
        for (const db::TableDef& t : db::tables())
            out << db.columnNames(QString::fromLatin1(t.name)).join(u',');
        return out;
    }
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
    const QStringList before = columnsOfEveryTable(*db);
    db::upgradeSchema(*db);
    QCOMPARE(columnsOfEveryTable(*db), before);
}

// Older layouts as stores of earlier versions and converted files hold them. "kept" lists values
// written before the upgrade as "Table.Column=value"; each must still be found afterwards.
void UpgradeTest::everyOlderLayoutIsBroughtUpToDate_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("an empty store") << QStringList{} << QStringList{};

    // The tables of the first versions, before users, report formats, notes, templates, schools
    // and teachers, with none of the columns added since.
    QTest::newRow("only the oldest tables")
        << QStringList{
               "CREATE TABLE Ucheniki (Schet integer PRIMARY KEY, Klass varchar(255), Fam "
               "varchar(255), Ima varchar(255), Otch varchar(255), Nomer varchar(255), Nomer2 "
               "varchar(255), Nomer3 varchar(255), Pass varchar(255), Email varchar(255), Operator "
               "varchar(255), Tarif varchar(255), s date, po date, prim varchar(255))",
               "CREATE TABLE Base (Schet integer PRIMARY KEY, Ssil integer, Klass varchar(255), "
               "Data date, Predmet varchar(255), Ocenka varchar(3), Otp boolean)",
               "CREATE TABLE Mess (Schet integer PRIMARY KEY, Ssil integer, Klass varchar(255), "
               "Data date, Mess text, Otp boolean)",
               "CREATE TABLE DZ (Schet integer PRIMARY KEY, Ssil integer, Klass varchar(255), Data "
               "date, DZ text, PrKn varchar(255), Otp boolean)",
               "CREATE TABLE Ras (Schet integer PRIMARY KEY, Klass varchar(255), dn integer, por "
               "integer, predmet varchar(255), prkn varchar(255), zad varchar(255))",
               "CREATE TABLE Otch (Schet integer PRIMARY KEY, klass varchar(255), fam "
               "varchar(255), ima varchar(255), tel varchar(255), mess text, pass varchar(255), otp "
               "varchar(255))",
               "CREATE TABLE Klass (Schet integer PRIMARY KEY, Klass varchar(255))",
               "CREATE TABLE email (Schet integer PRIMARY KEY, email varchar(255), smtp "
               "varchar(255), pop varchar(255), login varchar(255), password varchar(255), tema "
               "varchar(255))",
               "INSERT INTO Ucheniki (Schet, Klass, Fam, Ima, Nomer, po) VALUES (3, '7Б', "
               "'Сидорова', 'Анна', '79001112233', '2011-05-31')",
               "INSERT INTO Base (Schet, Ssil, Klass, Data, Predmet, Ocenka, Otp) VALUES (1, 3, "
               "'7Б', '2010-05-12', 'Химия', '4', false)",
               "INSERT INTO Mess (Schet, Ssil, Klass, Data, Mess, Otp) VALUES (1, 3, '7Б', "
               "'2010-05-12', 'Экскурсия в четверг', true)",
               "INSERT INTO DZ (Schet, Ssil, Klass, Data, DZ, PrKn, Otp) VALUES (1, 3, '7Б', "
               "'2010-05-13', '§7, упр. 3', 'Хим', false)",
               "INSERT INTO Ras (Schet, Klass, dn, por, predmet, prkn) VALUES (1, '7Б', 2, 3, "
               "'Химия', 'Хим')",
               "INSERT INTO Otch (Schet, klass, fam, ima, tel, mess, otp) VALUES (1, '7Б', "
               "'Сидорова', 'Анна', '79001112233', 'Химия 4', 'Отправлено')",
               "INSERT INTO Klass (Schet, Klass) VALUES (1, '7Б')",
               "INSERT INTO email (Schet, email, smtp, tema) VALUES (1, 'school@example.org', "
               "'smtp.example.org', 'Таврел')",
           }
        << QStringList{"Ucheniki.Fam=Сидорова", "Ucheniki.po=2011-05-31", "Base.Ocenka=4",
                       "Mess.Mess=Экскурсия в четверг", "DZ.DZ=§7, упр. 3", "Ras.prkn=Хим",
                       "Otch.otp=Отправлено", "Klass.Klass=7Б", "email.smtp=smtp.example.org"};

    // A column already there in the middle of a run of missing ones stops nothing.
    QTest::newRow("a present column among missing ones")
        << QStringList{
               "CREATE TABLE Ucheniki (Schet integer PRIMARY KEY, Klass varchar(255), Fam "
               "varchar(255), Ima varchar(255), Nomer varchar(255), fio varchar(255), pole2 "
               "varchar(255), summa varchar(10))",
               "CREATE TABLE Base (Schet integer PRIMARY KEY, Ssil integer, Scho varchar(255), "
               "Data date, Ocenka varchar(3), Otp boolean)",
               "CREATE TABLE Ocen (Schet integer PRIMARY KEY, ssil integer, fam varchar(255), d15 "
               "varchar(255))",
               "INSERT INTO Ucheniki (Schet, Klass, Fam, Ima, fio, pole2, summa) VALUES (5, '9А', "
               "'Орлов', 'Илья', 'Орлова Е. В.', 'льгота', '120')",
               "INSERT INTO Base (Schet, Ssil, Scho, Data, Ocenka, Otp) VALUES (1, 5, 'Школа №5', "
               "'2010-05-12', '5', true)",
               "INSERT INTO Ocen (Schet, ssil, fam, d15) VALUES (1, 5, 'Орлов', '5')",
           }
        << QStringList{"Ucheniki.fio=Орлова Е. В.", "Ucheniki.pole2=льгота",
                       "Ucheniki.summa=120", "Base.Scho=Школа №5", "Ocen.d15=5"};

    // The two one-row settings tables are there but empty, or hold their row already; the
    // users' table lacks its later rights.
    QTest::newRow("settings tables without their row")
        << QStringList{
               "CREATE TABLE ForSms (Schet integer PRIMARY KEY, Zag varchar(255), DataMess "
               "boolean, Klass boolean, Fam boolean, Ima boolean)",
               "CREATE TABLE email (Schet integer PRIMARY KEY, email varchar(255), smtp "
               "varchar(255), pop varchar(255), login varchar(255), password varchar(255), tema "
               "varchar(255), modem boolean, trans boolean)",
               "CREATE TABLE Prav (Schet integer PRIMARY KEY, Login varchar(255), Pass "
               "varchar(255), gu boolean, gp boolean)",
               "INSERT INTO Prav (Schet, Login, Pass, gu, gp) VALUES (1, 'Администратор', '', "
               "true, true)",
           }
        << QStringList{"Prav.Login=Администратор"};

    // The key column of the lists that no window of the first versions addressed by key.
    QTest::newRow("lists without a key column")
        << QStringList{
               "CREATE TABLE Mess (Ssil integer, Klass varchar(255), Data date, Mess text, Otp "
               "boolean)",
               "CREATE TABLE DZ (Ssil integer, Klass varchar(255), Data date, DZ text, PrKn "
               "varchar(255), Otp boolean)",
               "CREATE TABLE Ras (Klass varchar(255), dn integer, por integer, predmet "
               "varchar(255))",
               "CREATE TABLE Klass (Klass varchar(255))",
               "CREATE TABLE Predmets (Predmet varchar(255), KratNaz varchar(255))",
               "CREATE TABLE operators (Operator varchar(255), Nastr varchar(255))",
               "INSERT INTO Mess (Ssil, Klass, Data, Mess, Otp) VALUES (3, '7Б', '2010-05-12', "
               "'Собрание', false)",
               "INSERT INTO Mess (Ssil, Klass, Data, Mess, Otp) VALUES (4, '7Б', '2010-05-12', "
               "'Собрание в 18:00', false)",
               "INSERT INTO DZ (Ssil, Klass, Data, DZ, Otp) VALUES (3, '7Б', '2010-05-13', '§7', "
               "false)",
               "INSERT INTO Ras (Klass, dn, por, predmet) VALUES ('7Б', 2, 3, 'Химия')",
               "INSERT INTO Klass (Klass) VALUES ('7Б')",
               "INSERT INTO Klass (Klass) VALUES ('8В')",
               "INSERT INTO Predmets (Predmet, KratNaz) VALUES ('Химия', 'Хим')",
               "INSERT INTO operators (Operator, Nastr) VALUES ('Связь', 'Модем')",
           }
        << QStringList{"Mess.Mess=Собрание", "DZ.DZ=§7", "Ras.predmet=Химия", "Klass.Klass=8В",
                       "Predmets.KratNaz=Хим", "operators.Nastr=Модем"};
}

void UpgradeTest::everyOlderLayoutIsBroughtUpToDate()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, kept);
    test::TestStore store;
    QString error;
    if (store.isPostgres() && qEnvironmentVariableIsEmpty("TAVREL_TEST_PG"))
        QSKIP("TAVREL_TEST_PG is not set; scripts/test starts a server and sets it");
    // Keys numbered by the engine, as earlier versions made them on a server.
    if (store.isPostgres())
        layout.replaceInStrings("Schet integer PRIMARY KEY",
                                "Schet integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    QVERIFY2(layout.isEmpty() || store.rawExec(layout, &error), qPrintable(error));

    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);

    const QStringList tables = lower(db->tableNames());
    for (const db::TableDef& t : db::tables()) {
        const QString table = QString::fromLatin1(t.name);
        QVERIFY2(tables.contains(table.toLower()), t.name);
        const QStringList columns = lower(db->columnNames(table));
        for (const db::ColumnDef& c : t.columns)
            QVERIFY2(columns.contains(QString::fromLatin1(c.name).toLower()),
                     qPrintable(table + u'.' + QLatin1String(c.name)));
        // Every row, old ones included, has a key of its own for the windows that address it.
        const QString keys =
            QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT Schet) FROM %1").arg(table);
        QCOMPARE(db->scalar(keys)->toInt(), 0);
    }
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM email")->toInt(), 1);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM ForSms")->toInt(), 1);

    for (const QString& k : kept) {
        const qsizetype dot = k.indexOf(u'.');
        const qsizetype eq = k.indexOf(u'=');
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                .arg(k.left(dot), k.mid(dot + 1, eq - dot - 1));
        const QString value = k.mid(eq + 1);
        const QVariant bound =
            k.contains(u"po=") ? db->date(QDate::fromString(value, Qt::ISODate)) : QVariant(value);
        QCOMPARE(db->scalar(sql, {bound})->toInt(), 1);
    }

    // A second run finds nothing to do.
    const QStringList before = columnsOfEveryTable(*db);
    db::upgradeSchema(*db);
    QCOMPARE(columnsOfEveryTable(*db), before);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM email")->toInt(), 1);
}

// A table that must be rebuilt for its key but holds a value the current layout refuses (a day
// written day first) stays as it was, rows and all.
void UpgradeTest::refusedRebuildLosesNothing()
{
    test::TestStore store;
    if (store.isPostgres())
        QSKIP("PostgreSQL adds a key column in place; no table is rebuilt there");
    QString error;
    QVERIFY2(store.rawExec({"CREATE TABLE Mess (Ssil integer, Data date, Mess text, Otp boolean)",
                            "INSERT INTO Mess VALUES (3, '12.05.2010', 'Собрание', 0)",
                            "INSERT INTO Mess VALUES (3, '2010-05-13', 'Экскурсия', 0)"},
                           &error),
             qPrintable(error));

    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);

    QSqlQuery q = db->run("SELECT Data, Mess FROM Mess ORDER BY Mess");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u' ' + q.value(1).toString();
    QCOMPARE(rows, (QStringList{"12.05.2010 Собрание", "2010-05-13 Экскурсия"}));
    QVERIFY(db->tableNames().contains("Mess"));
}

QTEST_GUILESS_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
