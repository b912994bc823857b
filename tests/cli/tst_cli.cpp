#include "core/common/program_version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run cli(const QStringList& args, const QString& password = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TAVREL_DATA"));
    env.remove(QStringLiteral("TAVREL_PASSWORD"));
    if (!password.isNull())
        env.insert(QStringLiteral("TAVREL_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVREL_CLI), args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class CliTest : public QObject
{
    Q_OBJECT

private slots:
    void initThenInfo();
    void usageErrors_data();
    void usageErrors();
    void failuresSayWhyInRussian();
    void loginWhenUserControlIsOn();
    void personalDataStaysWithItsOwner();
};

void CliTest::initThenInfo()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("новая папка"));
    Run r = cli({"--data", data, "init"});
    QCOMPARE(r.status, 0);
    QVERIFY(QFile::exists(data + QStringLiteral("/SmsBase.sqlite")));

    r = cli({"--data", data, "info", "--json"});
    QCOMPARE(r.status, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QVERIFY(doc.value("database").toString().endsWith("SmsBase.sqlite"));
    const QJsonArray tables = doc.value("tables").toArray();
    QCOMPARE(tables.size(), 17);
    QMap<QString, int> rows;
    for (const QJsonValue& t : tables)
        rows.insert(t["name"].toString(), t["rows"].toInt());
    QCOMPARE(rows.value("email"), 1);
    QCOMPARE(rows.value("ForSms"), 1);
    QCOMPARE(rows.value("Prav"), 0);
    QCOMPARE(doc.value("pupils").toInt(), 0);
    QCOMPARE(doc.value("status").toString(), QStringLiteral(" Всего в базе: 0"));

    r = cli({"--data=" + data, "info"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains(QStringLiteral(" Всего в базе: 0")));
    QVERIFY(r.out.contains(QStringLiteral("Ucheniki")));
}

void CliTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says"); // on standard output for 0, else on standard error
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Команды:";
    QTest::newRow("command help") << QStringList{"info", "--help"} << 0 << "--json";
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << "tavrel-cli " + tavrel::releaseNumber();
    QTest::newRow("no command") << QStringList{} << 2 << "Не указана команда.";
    QTest::newRow("unknown command") << QStringList{"fly"} << 2 << "Неизвестная команда: fly";
    QTest::newRow("unknown option")
        << QStringList{"info", "--xml"} << 2 << "Неизвестный параметр: --xml";
    QTest::newRow("missing value") << QStringList{"--data"} << 2 << "не указано значение";
    QTest::newRow("stray argument")
        << QStringList{"info", "extra"} << 2 << "Лишний аргумент: extra";
}

void CliTest::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, says);
    const Run r = cli(args);
    QCOMPARE(r.status, status);
    QVERIFY2((status == 0 ? r.out : r.err).contains(says), qPrintable(r.out + r.err));
}

void CliTest::failuresSayWhyInRussian()
{
    QTemporaryDir dir;
    QFile notFolder(dir.filePath("file"));
    QVERIFY(notFolder.open(QIODevice::WriteOnly));
    notFolder.close();
    Run r = cli({"--data", notFolder.fileName(), "info"});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Не удалось")), qPrintable(r.err));

    r = cli({"--data", dir.path(), "--db", "mysql://host/db", "info"});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Неверный адрес базы данных")), qPrintable(r.err));

    // A server that is not there: refused quickly, and the password never appears.
    r = cli({"--data", dir.path(), "--db", "postgresql://u:secret@127.0.0.1:1/db", "info"});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Не удалось открыть базу данных")), qPrintable(r.err));
    QVERIFY(!r.err.contains("secret"));
}

void CliTest::loginWhenUserControlIsOn()
{
    QTemporaryDir dir;
    QCOMPARE(cli({"--data", dir.path(), "init"}).status, 0);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "setup");
        c.setDatabaseName(dir.filePath("SmsBase.sqlite"));
        QVERIFY(c.open());
        QSqlQuery q(c);
        QVERIFY(q.exec("INSERT INTO Prav (Login, Pass) VALUES ('Учитель', 'тайна')"));
    }
    QSqlDatabase::removeDatabase("setup");
    QFile ini(dir.filePath("Tavrel.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Pass]\r\nZap=1\r\n");
    ini.close();

    Run r = cli({"--data", dir.path(), "info"}, "тайна");
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("укажите --user"), qPrintable(r.err));
    r = cli({"--data", dir.path(), "--user", "Учитель", "info"}, "тайн");
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains("Неверное имя пользователя или пароль."));
    QVERIFY(r.out.isEmpty());
    r = cli({"--data", dir.path(), "--user", "Учитель", "info"}, "тайна");
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains(" Всего в базе: 0"));
    // --user "" is a login like any other: it needs a row with an empty login.
    r = cli({"--data", dir.path(), "--user", "", "info"}, "");
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("Неверное имя пользователя или пароль."), qPrintable(r.err));
}

// The data folder and the database are made for their owner only; rights the owner opened up
// later are told once on standard error and kept.
void CliTest::personalDataStaysWithItsOwner()
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("данные"));
    const QString file = data + QStringLiteral("/SmsBase.sqlite");
    Run r = cli({"--data", data, "init"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(QFile::permissions(data) & others, QFile::Permissions());
    QCOMPARE(QFile::permissions(file) & others, QFile::Permissions());

    const QFile::Permissions openFolder =
        QFile::permissions(data) | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions openFile = QFile::permissions(file) | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(data, openFolder));
    QVERIFY(QFile::setPermissions(file, openFile));
    r = cli({"--data", data, "info"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err.count(QStringLiteral("Внимание: данные учеников")), 1);
    QVERIFY2(r.err.contains(QStringLiteral("папка (права 705), SmsBase.sqlite (права 640)")),
             qPrintable(r.err));
    QVERIFY(r.out.contains(" Всего в базе: 0"));
    QCOMPARE(QFile::permissions(data), openFolder);
    QCOMPARE(QFile::permissions(file), openFile);
}

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
