/*
 * Checks the store's rules on a fresh store for each test: the exact set of tables, the default
 * rows, an upgrade that changes nothing, keys that are never reused, width limits, errors that
 * name the refused field, yes/no values that are never null, dates without a time part, case-blind
 * comparisons and Russian sort order through the dialect, bound values holding hostile text, and
 * refusal of a file that is not a database. init opens either the embedded file or PostgreSQL, as
 * isPostgres reports, and cleanup closes the database before the store. Checks tied to file
 * contents or spelling run on the embedded store only.
 */
#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/db/schema.h"
#include "core/db/upgrade.h"
#include "core/grades/grade_store.h"
#include "core/pupils/pupil_record.h"
#include "core/security/user_store.h"
#include "core/sms/message_format.h"
#include "support/test_store.h"

#include <QSqlRecord>
#include <QtTest>

using namespace tavrel;
using tavrel::db::Database;

// Writes one over-long value through the program's own functions; false when refused.
using OverLongWrite = std::function<bool(Database&, QString*)>;
// Registration lets an OverLongWrite be stored in a QTest data column.
Q_DECLARE_METATYPE(OverLongWrite)

class StoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newStoreHasExactlyTheTables();
    void newStoreHasOneSettingsRowAndNoUsers();
    void upgradeOfCurrentStoreChangesNothing();
    void counterKeysAreNotReused();
    void textWidthsAreEnforced_data();
    void textWidthsAreEnforced();
    void overLongFieldsAreRefusedByName_data();
    void overLongFieldsAreRefusedByName();
    void yesNoIsNeverNull();
    void datesHaveNoTimePart();
    void comparisonsIgnoreCase_data();
    void comparisonsIgnoreCase();
    void namesSortInRussianOrder();
    void hostileNamesRoundTrip_data();
    void hostileNamesRoundTrip();
    void garbageFileIsRefused();

private:
    // Appends a pupil with a fixed school and first name and returns the writer's last key. A
    // refused append only logs a warning, so callers see whatever key the writer reports.
    qint64 addPupil(const QString& fam, const QString& klass = QStringLiteral("5А"));
    // The condition is pasted into the SQL text and must hold exactly one placeholder, which is
    // bound to the value. Surnames come back in key order.
    QStringList famWhere(const QString& condition, const QVariant& value);

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<Database> m_db;
};

void StoreTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
}

void StoreTest::cleanup()
{
    // The database is closed first because the store it points into is removed next.
    m_db.reset();
    m_store.reset();
}

qint64 StoreTest::addPupil(const QString& fam, const QString& klass)
{
    db::RowWriter w(*m_db, QStringLiteral("Ucheniki"), {"Scho", "Klass", "Fam", "Ima"});
    if (!w.append({QStringLiteral("Школа 1"), klass, fam, QStringLiteral("Иван")}))
        qWarning() << w.error();
    return w.lastKey();
}

QStringList StoreTest::famWhere(const QString& condition, const QVariant& value)
{
    QSqlQuery q = m_db->run(
        QStringLiteral("SELECT Fam FROM Ucheniki WHERE %1 ORDER BY Schet").arg(condition), {value});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void StoreTest::newStoreHasExactlyTheTables()
{
    QStringList expected;
    for (const db::TableDef& t : db::tables())
        expected << QString::fromLatin1(t.name).toLower();
    for (const db::TableDef& t : db::ownTables())
        expected << QString::fromLatin1(t.name).toLower();
    QStringList actual;
    for (const QString& t : m_db->tableNames())
        if (!t.startsWith(QStringLiteral("sqlite_")))
            actual << t.toLower();
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);

    const QStringList ucheniki = m_db->columnNames(QStringLiteral("Ucheniki"));
    // Column names are matched without regard to case for the same reason as the table names.
    for (const char* c : {"Schet", "Fam", "Ima", "Otch", "Nomer", "Nomer2", "Nomer3", "Pass", "fio",
                          "adress", "pole1", "pole3", "s", "po", "prim", "summa", "otp"})
        QVERIFY2(ucheniki.contains(QString::fromLatin1(c), Qt::CaseInsensitive), c);
    QCOMPARE(m_db->columnNames(QStringLiteral("Prav")).size(), 3 + 41);
    QCOMPARE(m_db->columnNames(QStringLiteral("Ocen")).last().toLower(), QStringLiteral("d31"));
    if (!m_store->isPostgres()) // the embedded file keeps our spelling of every name
        QCOMPARE(m_db->columnNames(QStringLiteral("ForSms")).mid(1, 3),
                 QStringList({"Zag", "DataMess", "Klass"}));
}

void StoreTest::newStoreHasOneSettingsRowAndNoUsers()
{
    // A new store has exactly one settings row in email and one in ForSms, and no users in Prav.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM email")->toInt(), 1);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM ForSms")->toInt(), 1);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Prav")->toInt(), 0);
    QSqlQuery q = m_db->run("SELECT Zag, DataMess, OtdS FROM ForSms");
    QVERIFY(q.next());
    // The header Zag must be an empty string rather than NULL, so the second check tells the two
    // apart.
    QCOMPARE(q.value(0).toString(), QString());
    QVERIFY(!q.value(0).isNull());
    QCOMPARE(q.value(1).toBool(), false);
    QCOMPARE(q.value(2).toBool(), false);
    q = m_db->run("SELECT smtp, modem, trans FROM email");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString());
    QCOMPARE(q.value(1).toBool(), false);
    QCOMPARE(q.value(2).toBool(), false);
}

void StoreTest::upgradeOfCurrentStoreChangesNothing()
{
    // Records each program table as "name:column,column,…", so any added, dropped or reordered
    // column changes the snapshot.
    auto snapshot = [this] {
        QStringList all;
        for (const db::TableDef& t : db::tables())
            all << QString::fromLatin1(t.name) + u':' +
                       m_db->columnNames(QString::fromLatin1(t.name)).join(u',');
        return all;
    };
    const QStringList before = snapshot();
    db::upgradeSchema(*m_db);
    // A second upgrade must change nothing either, and the single email row must not be
    // duplicated.
    db::upgradeSchema(*m_db);
    QCOMPARE(snapshot(), before);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM email")->toInt(), 1);
}

void StoreTest::counterKeysAreNotReused()
{
    const qint64 first = addPupil(QStringLiteral("Первый"));
    const qint64 second = addPupil(QStringLiteral("Второй"));
    QVERIFY(second > first);
    // After the highest key is deleted, the next pupil must still get a larger key, so the deleted
    // key is not handed out again.
    QVERIFY(m_db->run("DELETE FROM Ucheniki WHERE Schet = ?", {second}).isActive());
    QVERIFY(addPupil(QStringLiteral("Третий")) > second);
}

void StoreTest::textWidthsAreEnforced_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("fits");
    QTest::addColumn<QString>("tooLong");
    // Each row holds SQL with one placeholder, a value exactly at the width limit and one a
    // character longer. For example, "5-/" has three characters and fits, while "5-/4-" has five
    // and must be refused.
    QTest::newRow("grade of three") << "INSERT INTO Base (Ssil, Ocenka) VALUES (1, ?)"
                                    << "5-/"
                                    << "5-/4-";
    QTest::newRow("amount of ten") << "INSERT INTO Ucheniki (Fam, summa) VALUES ('x', ?)"
                                   << "1234567890"
                                   << "12345678901";
    QTest::newRow("name of 255") << "INSERT INTO Klass (Klass) VALUES (?)" << QString(255, u'Я')
                                 << QString(256, u'Я');
    QTest::newRow("SMS count of two") << "INSERT INTO Otch (Col) VALUES (?)"
                                      << "12"
                                      << "123";
}

void StoreTest::textWidthsAreEnforced()
{
    QFETCH(QString, sql);
    QFETCH(QString, fits);
    QFETCH(QString, tooLong);
    QString error;
    QVERIFY2(m_db->run(sql, {fits}, &error).isActive(), qPrintable(error));
    QVERIFY(!m_db->run(sql, {tooLong}, &error).isActive());
    // A refused write must also fill in the error text.
    QVERIFY(!error.isEmpty());
}

void StoreTest::overLongFieldsAreRefusedByName_data()
{
    QTest::addColumn<OverLongWrite>("write");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("countSql"); // counts rows the refused write would have changed
    // 256 characters, one over the 255 the expected message names.
    const QString tooLong(256, u'я');
    pupils::PupilRecord pupil{"Школа 1", "5А", "Фамилия", "Имя"};
    pupils::PupilRecord longId = pupil;
    longId.personalId = tooLong;
    QTest::newRow("new pupil's ID") << OverLongWrite([longId](Database& db, QString* e) {
        return pupils::addPupil(db, longId, e) > 0;
    }) << "ID"
                                    << "SELECT COUNT(*) FROM Ucheniki";
    pupils::PupilRecord longClass = pupil;
    longClass.klass = tooLong;
    QTest::newRow("edited pupil's class")
        << OverLongWrite([pupil, longClass](Database& db, QString* e) {
               // The pupil is first added with valid data, so only the over-long class in the
               // update can be refused, and no row may then have a class other than "5А".
               const qint64 key = pupils::addPupil(db, pupil);
               return key > 0 && pupils::updatePupil(db, key, longClass, e);
           })
        << "Класс"
        << "SELECT COUNT(*) FROM Ucheniki WHERE Klass <> '5А'";
    grades::GradeRow grade{0, 7, QDate(2010, 9, 15), "Алгебра", "5", "", "5А", "Школа 1", false};
    grades::GradeRow longSubject = grade;
    longSubject.subject = tooLong;
    QTest::newRow("grade's subject") << OverLongWrite([longSubject](Database& db, QString* e) {
        return grades::addGrade(db, longSubject, e).has_value();
    }) << "Предмет"
                                     << "SELECT COUNT(*) FROM Base";
    QTest::newRow("grade's note changed in place")
        << OverLongWrite([grade, tooLong](Database& db, QString* e) {
               grades::GradeRow changed = grade;
               changed.key = grades::addGrade(db, grade).value_or(0);
               changed.note = tooLong;
               return changed.key > 0 && grades::updateGrade(db, changed, e);
           })
        << "Примечание"
        << "SELECT COUNT(*) FROM Base WHERE Prim IS NOT NULL";
    QTest::newRow("user's login") << OverLongWrite([tooLong](Database& db, QString* e) {
        return security::UserStore(db).add(tooLong, e);
    }) << "Пользователь"
                                  << "SELECT COUNT(*) FROM Prav";
    // The header is saved into ForSms.Zag, so after the refusal the non-empty header count must
    // still be 0.
    QTest::newRow("report header") << OverLongWrite([tooLong](Database& db, QString* e) {
        sms::MessageFormat format;
        format.header = tooLong;
        return sms::saveFormat(db, format, e);
    }) << "Заголовок"
                                   << "SELECT COUNT(*) FROM ForSms WHERE Zag <> ''";
}

void StoreTest::overLongFieldsAreRefusedByName()
{
    QFETCH(OverLongWrite, write);
    QFETCH(QString, field);
    QFETCH(QString, countSql);
    // The count is taken before the write and compared after it, which shows the refused write
    // left no partly written row.
    const int before = m_db->scalar(countSql)->toInt();
    QString error;
    QVERIFY(!write(*m_db, &error));
    // The message names the field, the 255 limit and the 256 characters entered.
    QCOMPARE(error, QStringLiteral("Запись не сохранена: в поле «%1» может быть не больше 255 "
                                   "знаков (введено 256).")
                        .arg(field));
    QCOMPARE(m_db->scalar(countSql)->toInt(), before);
}

void StoreTest::yesNoIsNeverNull()
{
    // A grade inserted without Otp gets false, so "NOT Otp" counts it.
    QVERIFY(m_db->run("INSERT INTO Base (Ssil, Ocenka) VALUES (1, '5')").isActive());
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Base WHERE NOT Otp")->toInt(), 1);
    // Binding a null boolean is refused, and so is setting the column to NULL, while true is
    // accepted.
    QVERIFY(!m_db->run("INSERT INTO Mess (Ssil, Otp) VALUES (1, ?)",
                       {QVariant(QMetaType::fromType<bool>())})
                 .isActive());
    QVERIFY(!m_db->run("UPDATE Base SET Otp = NULL").isActive());
    QVERIFY(m_db->run("UPDATE Base SET Otp = ?", {true}).isActive());
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Base WHERE Otp")->toInt(), 1);
}

void StoreTest::datesHaveNoTimePart()
{
    const QDate day(2009, 12, 1);
    // Database::date converts the day to the backend's form and Dialect::readDate turns the stored
    // value back into a QDate.
    QVERIFY(m_db->run("INSERT INTO Base (Ssil, Data, Ocenka) VALUES (1, ?, '5')", {m_db->date(day)})
                .isActive());
    const QVariant stored = *m_db->scalar("SELECT Data FROM Base");
    QCOMPARE(db::Dialect::readDate(stored), day);
    if (!m_store->isPostgres()) {
        // The embedded store keeps the day as ISO text. A time part, a dotted date and an
        // impossible day are all refused.
        QCOMPARE(stored.toString(), QStringLiteral("2009-12-01"));
        // Anything but a plain day is refused.
        for (const char* bad : {"2009-12-01 10:00:00", "01.12.2009", "2009-02-30"})
            QVERIFY2(!m_db->run("UPDATE Base SET Data = ?", {QString::fromLatin1(bad)}).isActive(),
                     bad);
    }
    // An inclusive range ending on the day must find the row, which a stored time of day would
    // have placed after the end bound.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Base WHERE Data BETWEEN ? AND ?",
                          {m_db->date(day.addDays(-1)), m_db->date(day)})
                 ->toInt(),
             1);
}

void StoreTest::comparisonsIgnoreCase_data()
{
    QTest::addColumn<QString>("kind"); // "eq", "prefix" or "contains"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("Cyrillic lower") << "eq"
                                    << "иванов" << QStringList{"Иванов"};
    QTest::newRow("Cyrillic upper") << "eq"
                                    << "ИВАНОВ" << QStringList{"Иванов"};
    QTest::newRow("Ё and ё") << "eq"
                             << "ёлкин" << QStringList{"Ёлкин"};
    // "ив" starts Иванов and Ивашкина but not Петрова-Антонова, while "АН" appears inside Иванов
    // and Петрова-Антонова.
    QTest::newRow("prefix") << "prefix"
                            << "ив" << QStringList{"Иванов", "Ивашкина"};
    QTest::newRow("contains") << "contains"
                              << "АН" << QStringList{"Иванов", "Петрова-Антонова"};
    QTest::newRow("latin") << "eq"
                           << "SMITH" << QStringList{"Smith"};
    // Equality is not a prefix match, so "иван" finds nothing.
    QTest::newRow("nothing") << "eq"
                             << "иван" << QStringList{};
}

void StoreTest::comparisonsIgnoreCase()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    for (const char* fam : {"Иванов", "Ивашкина", "Петрова-Антонова", "Ёлкин", "Smith"})
        addPupil(QString::fromUtf8(fam));
    const db::Dialect& d = m_db->dialect();
    QStringList found;
    // "eq" uses equalsIgnoringCase against the placeholder. The other kinds use likeIgnoringCase
    // with a pattern built by likePrefix or likeContains.
    if (kind == u"eq")
        found = famWhere(d.equalsIgnoringCase("Fam", "?"), typed);
    else
        found = famWhere(d.likeIgnoringCase("Fam", "?"),
                         kind == u"prefix" ? db::likePrefix(typed) : db::likeContains(typed));
    QTEST(found, "found");
}

void StoreTest::namesSortInRussianOrder()
{
    // Input mixes letter case, Е and Ё. The expected order ignores case and puts Ёлкин right after
    // the Е names Егоров and ежов.
    for (const char* fam : {"яковлев", "Ёлкин", "Егоров", "абрамов", "Жуков", "Борисов", "ежов"})
        addPupil(QString::fromUtf8(fam));
    QSqlQuery q = m_db->run(QStringLiteral("SELECT Fam FROM Ucheniki ORDER BY %1")
                                .arg(m_db->dialect().russianOrder(QStringLiteral("Fam"))));
    QStringList order;
    while (q.next())
        order << q.value(0).toString();
    QCOMPARE(order,
             QStringList({"абрамов", "Борисов", "Егоров", "ежов", "Ёлкин", "Жуков", "яковлев"}));
}

void StoreTest::hostileNamesRoundTrip_data()
{
    QTest::addColumn<QString>("fam");
    // Quotes, SQL statement text, LIKE wildcards and a backslash must all be stored and found as
    // plain text.
    QTest::newRow("double quote") << "О\"Коннор";
    QTest::newRow("single quote") << "Д'Артаньян";
    QTest::newRow("statement end") << "Иванов\"; DELETE FROM Ucheniki; --";
    QTest::newRow("wildcards") << "100%_готов";
    QTest::newRow("backslash") << "C:\\Школа";
}

void StoreTest::hostileNamesRoundTrip()
{
    QFETCH(QString, fam);
    addPupil(QStringLiteral("Сосед"));
    // "100 готов" would match an unescaped "100%" prefix or "100%_готов" pattern, so a wildcard
    // that is not escaped shows up as an extra row.
    addPupil(QStringLiteral("100 готов"));
    const qint64 key = addPupil(fam);
    QCOMPARE(famWhere("Fam = ?", fam), QStringList{fam});
    QCOMPARE(famWhere(m_db->dialect().equalsIgnoringCase("Fam", "?"), fam), QStringList{fam});
    QCOMPARE(famWhere(m_db->dialect().likeIgnoringCase("Fam", "?"), db::likeContains(fam)),
             QStringList{fam});
    QCOMPARE(famWhere(m_db->dialect().likeIgnoringCase("Fam", "?"), db::likePrefix(fam.left(4))),
             QStringList{fam});
    QCOMPARE(famWhere("Schet = ?", key), QStringList{fam});
    // Three rows remain, so the statement-end text deleted nothing.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Ucheniki")->toInt(), 3);
}

void StoreTest::garbageFileIsRefused()
{
    if (m_store->isPostgres())
        QSKIP("a file of the embedded store only");
    // The store's own database is closed, and the test opens a separate file in a temporary folder
    // instead.
    m_db.reset();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SmsBase.sqlite"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x', which is not a database file.
    f.write(QByteArray(4096, 'x'));
    f.close();
    QString error;
    // Opening must fail with the Russian open-error text, and the file's bytes must be unchanged
    // afterwards, so a refused open does not overwrite the file.
    QVERIFY(!Database::openFile(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Не удалось открыть базу данных")), qPrintable(error));
    QFile check(path);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray(4096, 'x'));
}

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
