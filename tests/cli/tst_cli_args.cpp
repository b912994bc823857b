#include "cli/cli.h"

#include "core/db/database.h"
#include "core/security/user_store.h"
#include "core/settings/settings.h"

#include <QTemporaryDir>
#include <QtTest>

using Login = std::optional<QString>;
Q_DECLARE_METATYPE(Login)

class CliArgsTest : public QObject
{
    Q_OBJECT

private slots:
    void dates_data();
    void dates();
    void rightsApplyToCommands_data();
    void rightsApplyToCommands();
};

void CliArgsTest::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("day first") << "05.03.2010" << QDate(2010, 3, 5);
    QTest::newRow("today") << "today" << QDate(2026, 12, 31);
    QTest::newRow("tomorrow across a year") << "Tomorrow" << QDate(2027, 1, 1);
    QTest::newRow("month first is not a date") << "12.31.2026" << QDate();
    QTest::newRow("ISO is not taken") << "2026-12-31" << QDate();
    QTest::newRow("garbage") << "вчера" << QDate();
}

void CliArgsTest::dates()
{
    QFETCH(QString, text);
    QTEST(tavrel::cli::parseDateArgument(text, QDate(2026, 12, 31)), "date");
}

void CliArgsTest::rightsApplyToCommands_data()
{
    QTest::addColumn<Login>("user");       // nothing: no --user
    QTest::addColumn<QString>("password"); // empty: read from an empty $TAVREL_PASSWORD
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    QTest::newRow("right granted") << Login("Учитель") << "1"
                                   << "gu" << 0 << "";
    QTest::newRow("right lacking")
        << Login("Учитель") << "1"
        << "goo" << 1 << "Нет доступа: у пользователя Учитель нет права «Журнал оценок».";
    QTest::newRow("no right needed") << Login("Учитель") << "1"
                                     << "" << 0 << "";
    QTest::newRow("administrator") << Login("Администратор") << "2"
                                   << "psg" << 0 << "";
    QTest::newRow("wrong password") << Login("Учитель") << "2"
                                    << "" << 1 << "Неверное имя пользователя или пароль.";
    QTest::newRow("no login given")
        << Login() << "1"
        << "" << 1 << "Включён контроль пользователей: укажите --user ЛОГИН.";
    // A row with an empty login and password, made outside the program: --user "" with an empty
    // $TAVREL_PASSWORD signs in with that row's rights, never with all of them.
    QTest::newRow("empty login, right lacking")
        << Login("") << ""
        << "bez" << 1 << "Нет доступа: у пользователя без имени нет права «Безопасность».";
    QTest::newRow("empty login, no right needed") << Login("") << ""
                                                  << "" << 0 << "";
    QTest::newRow("empty password of a new user")
        << Login("Новый") << ""
        << "gu" << 1 << "Нет доступа: у пользователя Новый нет права «Журнал учеников».";
}

void CliArgsTest::rightsApplyToCommands()
{
    QFETCH(Login, user);
    QFETCH(QString, password);
    QFETCH(QString, right);
    QFETCH(int, status);
    QFETCH(QString, says);
    QTemporaryDir dir;
    {
        QString error;
        auto db = tavrel::db::Database::open(dir.path(), {}, &error);
        QVERIFY2(db, qPrintable(error));
        tavrel::security::UserStore users(*db);
        users.add("Учитель");
        users.add("Администратор");
        users.add("Новый");
        db->run("INSERT INTO Prav (Login, Pass) VALUES ('', '')");
        users.setRights(users.find("Учитель")->key, {{"gu", true}});
        db->run("UPDATE Prav SET Pass = ? WHERE Login = ?", {"1", "Учитель"});
        db->run("UPDATE Prav SET Pass = ? WHERE Login = ?", {"2", "Администратор"});
        tavrel::settings::Settings(dir.path()).setValue("Pass", "Zap", "1");
    }
    qputenv("TAVREL_PASSWORD", "");
    QString out, err;
    QTextStream o(&out), e(&err);
    tavrel::cli::Context ctx(dir.path(), {}, user, o, e);
    tavrel::cli::Command command{"test", "test", {}, {}};
    command.right = right;
    QCOMPARE(tavrel::cli::authorise(ctx, command, password), status);
    e.flush();
    QCOMPARE(err.trimmed(), says);
    if (status == 0)
        QCOMPARE(ctx.signedInUser(), user);
}

QTEST_GUILESS_MAIN(CliArgsTest)
#include "tst_cli_args.moc"
