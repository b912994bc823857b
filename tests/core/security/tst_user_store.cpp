#include "core/db/database.h"
#include "core/security/password.h"
#include "core/security/user_store.h"
#include "core/settings/settings.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using namespace tavrel::security;

Q_DECLARE_METATYPE(tavrel::security::SignedInUser)

class UserStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void passwordHashes();
    void logIn_data();
    void logIn();
    void legacyPasswordIsRehashedOnLogin();
    void changePassword_data();
    void changePassword();
    void administratorCannotBeDeleted();
    void emptyLoginIsRefused_data();
    void emptyLoginIsRefused();
    void restrictions_data();
    void restrictions();
    void userControlNeedsSwitchAndUsers();

private:
    qint64 addUser(const QString& login, const QVariant& storedPass);
    QString storedPass(const QString& login);

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
};

void UserStoreTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
}

void UserStoreTest::cleanup()
{
    m_db.reset();
    m_store.reset();
}

qint64 UserStoreTest::addUser(const QString& login, const QVariant& storedPass)
{
    UserStore users(*m_db);
    users.add(login);
    const qint64 key = users.find(login)->key;
    m_db->run("UPDATE Prav SET Pass = ? WHERE Schet = ?", {storedPass, key});
    return key;
}

QString UserStoreTest::storedPass(const QString& login)
{
    return m_db->scalar("SELECT Pass FROM Prav WHERE Login = ?", {login})->toString();
}

void UserStoreTest::passwordHashes()
{
    const QString h1 = hashPassword(QStringLiteral("секрет"));
    const QString h2 = hashPassword(QStringLiteral("секрет"));
    QVERIFY(isPasswordHash(h1));
    QVERIFY(h1 != h2); // salted
    QVERIFY(!h1.contains(QStringLiteral("секрет")));
    QVERIFY(h1.size() <= 255);
    QCOMPARE(checkPassword(h1, QStringLiteral("секрет")), PasswordCheck::Right);
    QCOMPARE(checkPassword(h1, QStringLiteral("Секрет")), PasswordCheck::Wrong);
    QCOMPARE(checkPassword(QStringLiteral("старый"), QStringLiteral("старый")),
             PasswordCheck::RightButStoredAsTyped);
    QCOMPARE(checkPassword(QString(), QString()), PasswordCheck::RightButStoredAsTyped);
}

void UserStoreTest::logIn_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("signedIn"); // "-": refused
    QTest::newRow("right") << "Учитель"
                           << "пароль"
                           << "Учитель";
    QTest::newRow("other letter case of the login") << "учитель"
                                                    << "пароль"
                                                    << "Учитель";
    QTest::newRow("wrong password") << "Учитель"
                                    << "Пароль"
                                    << "-";
    QTest::newRow("unknown user") << "Директор"
                                  << "пароль"
                                  << "-";
    QTest::newRow("new user, empty password") << "Новый"
                                              << ""
                                              << "Новый";
    QTest::newRow("new user, any password") << "Новый"
                                            << "x"
                                            << "-";
    // A row made outside the program; OK on an empty login dialog signs in as that user.
    QTest::newRow("empty login of a row made by hand") << ""
                                                       << ""
                                                       << "";
}

void UserStoreTest::logIn()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, signedIn);
    addUser(QStringLiteral("Учитель"), hashPassword(QStringLiteral("пароль")));
    UserStore(*m_db).add(QStringLiteral("Новый"));
    QVERIFY(m_db->run("INSERT INTO Prav (Login, Pass) VALUES ('', '')").isActive());
    const auto result = UserStore(*m_db).logIn(login, password);
    QCOMPARE(result.value_or(QStringLiteral("-")), signedIn);
}

void UserStoreTest::legacyPasswordIsRehashedOnLogin()
{
    addUser(QStringLiteral("Бухгалтер"), QStringLiteral("1234"));
    UserStore users(*m_db);
    QVERIFY(!users.logIn(QStringLiteral("Бухгалтер"), QStringLiteral("12345")));
    QCOMPARE(storedPass(QStringLiteral("Бухгалтер")), QStringLiteral("1234"));
    QCOMPARE(users.logIn(QStringLiteral("Бухгалтер"), QStringLiteral("1234")).value_or(QString()),
             QStringLiteral("Бухгалтер"));
    QVERIFY(isPasswordHash(storedPass(QStringLiteral("Бухгалтер"))));
    QVERIFY(users.logIn(QStringLiteral("Бухгалтер"), QStringLiteral("1234")));
}

void UserStoreTest::changePassword_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("oldTyped");
    QTest::addColumn<bool>("changed");
    QTest::newRow("right old") << QVariant(hashPassword("старый")) << "старый" << true;
    QTest::newRow("wrong old") << QVariant(hashPassword("старый")) << "иной" << false;
    QTest::newRow("old kept as typed") << QVariant(QStringLiteral("старый")) << "старый" << true;
    QTest::newRow("empty stored, empty old") << QVariant(QString("")) << "" << true;
    QTest::newRow("no value stored, empty old")
        << QVariant(QMetaType::fromType<QString>()) << "" << true;
    QTest::newRow("empty stored, some old") << QVariant(QString("")) << "x" << false;
}

void UserStoreTest::changePassword()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, oldTyped);
    QFETCH(bool, changed);
    const qint64 key = addUser(QStringLiteral("Учитель"), stored);
    const QString before = storedPass(QStringLiteral("Учитель"));
    UserStore users(*m_db);
    const PasswordChange r = users.changePassword(key, oldTyped, QStringLiteral("новый"));
    QCOMPARE(r, changed ? PasswordChange::Changed : PasswordChange::WrongPassword);
    if (changed) {
        QVERIFY(isPasswordHash(storedPass(QStringLiteral("Учитель"))));
        QVERIFY(users.logIn(QStringLiteral("Учитель"), QStringLiteral("новый")));
    } else {
        QCOMPARE(storedPass(QStringLiteral("Учитель")), before);
    }
}

void UserStoreTest::administratorCannotBeDeleted()
{
    const qint64 admin = addUser(kAdministrator, QString());
    const qint64 other = addUser(QStringLiteral("Учитель"), QString());
    UserStore users(*m_db);
    QString error;
    QVERIFY(!users.remove(admin, &error));
    QCOMPARE(error, QStringLiteral("Нельзя удалить Администратора!"));
    QVERIFY(users.remove(other));
    QCOMPARE(users.users().size(), 1);
}

void UserStoreTest::emptyLoginIsRefused_data()
{
    QTest::addColumn<QString>("login");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "  ";
}

void UserStoreTest::emptyLoginIsRefused()
{
    QFETCH(QString, login);
    QString error;
    QVERIFY(!UserStore(*m_db).add(login, &error));
    QCOMPARE(error, QStringLiteral("Имя пользователя не может быть пустым."));
    QVERIFY(!UserStore(*m_db).hasUsers());
}

void UserStoreTest::restrictions_data()
{
    QTest::addColumn<SignedInUser>("signedIn");
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<QStringList>("granted");
    QTest::newRow("no one signed in") << SignedInUser() << false << QStringList();
    QTest::newRow("administrator") << SignedInUser(kAdministrator) << false << QStringList();
    QTest::newRow("user with rights")
        << SignedInUser("Учитель") << true << QStringList{"gu", "psg"};
    QTest::newRow("other letter case")
        << SignedInUser("учитель") << true << QStringList{"gu", "psg"};
    // Rows made outside the program: an empty login has its own rights, here none.
    QTest::newRow("empty login") << SignedInUser("") << true << QStringList();
    // Deleted on another workstation while signed in.
    QTest::newRow("row gone since") << SignedInUser("Удалённый") << true << QStringList();
}

void UserStoreTest::restrictions()
{
    QFETCH(SignedInUser, signedIn);
    QFETCH(bool, restricted);
    QFETCH(QStringList, granted);
    const qint64 key = addUser(QStringLiteral("Учитель"), QString());
    addUser(kAdministrator, QString());
    QVERIFY(m_db->run("INSERT INTO Prav (Login, Pass) VALUES ('', '')").isActive());
    UserStore users(*m_db);
    QVERIFY(users.setRights(key, {{"gu", true}, {"psg", true}}));
    const auto r = restrictionsFor(users, signedIn);
    QCOMPARE(bool(r), restricted);
    if (!r)
        return;
    QStringList on;
    for (const RightDef& right : rightDefs())
        if (r->value(QLatin1String(right.code)))
            on << QLatin1String(right.code);
    QCOMPARE(on, granted);
}

void UserStoreTest::userControlNeedsSwitchAndUsers()
{
    const settings::Settings s(m_store->folder());
    UserStore users(*m_db);
    QVERIFY(!userControlActive(s, users));
    s.setValue("Pass", "Zap", "1");
    QVERIFY(!userControlActive(s, users)); // no users yet
    users.add(QStringLiteral("Учитель"));
    QVERIFY(userControlActive(s, users));
    s.setValue("pass", "zap", "0");
    QVERIFY(!userControlActive(s, users));
}

QTEST_GUILESS_MAIN(UserStoreTest)
#include "tst_user_store.moc"
