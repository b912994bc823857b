#include "core/db/database.h"
#include "core/security/secret_store.h"
#include "core/settings/settings.h"
#include "core/text/cp1251.h"
#include "support/test_store.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using namespace tavrel;
using namespace tavrel::security;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

class SecretStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keepsSecretsOwnerOnly();
    void damagedFileIsNotOverwritten();
    void legacyPasswordIsMoved_data();
    void legacyPasswordIsMoved();
    void storingClearsLegacyCopies();

private:
    settings::Settings settings() const { return settings::Settings(m_store->folder()); }
    QVariant tablePassword() const
    {
        return m_db->scalar("SELECT password FROM email ORDER BY Schet").value_or(QVariant());
    }

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
};

void SecretStoreTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
}

void SecretStoreTest::cleanup()
{
    m_db.reset();
    m_store.reset();
}

void SecretStoreTest::keepsSecretsOwnerOnly()
{
    const SecretStore secrets(m_store->folder());
    QVERIFY(!secrets.get("smtp"));
    // A file someone opened up is closed again by the next write.
    QFile loose(secrets.filePath());
    QVERIFY(loose.open(QIODevice::WriteOnly));
    loose.write("{}");
    loose.close();
    QVERIFY(::chmod(QFile::encodeName(secrets.filePath()).constData(), 0644) == 0);

    QString error;
    QVERIFY2(secrets.set("smtp", QStringLiteral("пароль\"1\n"), &error), qPrintable(error));
    QVERIFY(secrets.set("soap", QStringLiteral("s"), &error));
    QCOMPARE(modeOf(secrets.filePath()), mode_t(0600));
    QCOMPARE(*SecretStore(m_store->folder()).get("smtp"), QStringLiteral("пароль\"1\n"));

    QVERIFY(secrets.remove("smtp", &error));
    QVERIFY(!secrets.get("smtp"));
    QCOMPARE(*secrets.get("soap"), QStringLiteral("s"));
    QCOMPARE(modeOf(secrets.filePath()), mode_t(0600));
}

void SecretStoreTest::damagedFileIsNotOverwritten()
{
    const SecretStore secrets(m_store->folder());
    QFile damaged(secrets.filePath());
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"smtp\": \"half");
    damaged.close();

    QString error;
    QVERIFY(!secrets.set("soap", "x", &error));
    QVERIFY(error.contains(QStringLiteral("повреждён")));
    QCOMPARE(fileBytes(secrets.filePath()), QByteArray("{\"smtp\": \"half"));
    // A password that cannot be read is not taken for an empty one.
    error.clear();
    QVERIFY(!gatewayPassword(secrets, settings(), &error));
    QVERIFY(error.contains(QStringLiteral("повреждён")));
    QVERIFY(!mailPassword(secrets, settings(), *m_db));
}

void SecretStoreTest::legacyPasswordIsMoved_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("gateway password in Soap/pas") << "Soap/pas";
    QTest::newRow("mail password in Smtp/ServerPassword") << "Smtp/ServerPassword";
    QTest::newRow("mail password in the email table") << "email.password";
}

void SecretStoreTest::legacyPasswordIsMoved()
{
    QFETCH(QString, place);
    const QString legacy = QStringLiteral("старый;пароль");
    const QByteArray otherLines = text::toCp1251(u"[Smtp]\r\nServerName=smtp.школа\r\n"
                                                 u"[Soap]\r\nlog=школа\r\n");
    QFile ini(settings().filePath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(otherLines);
    ini.close();
    if (place == u"email.password")
        QVERIFY(m_db->run("UPDATE email SET password = ?", {legacy}).isActive());
    else
        QVERIFY(settings().setValue(place.section(u'/', 0, 0), place.section(u'/', 1), legacy));

    const bool gateway = place == u"Soap/pas";
    const SecretStore secrets(m_store->folder());
    auto read = [&] {
        QString error;
        const std::optional<QString> got = gateway
                                               ? gatewayPassword(secrets, settings(), &error)
                                               : mailPassword(secrets, settings(), *m_db, &error);
        if (!error.isEmpty())
            qWarning() << error;
        return got.value_or(QStringLiteral("(not readable)"));
    };
    QCOMPARE(read(), legacy);
    QCOMPARE(*secrets.get(gateway ? "soap" : "smtp"), legacy);
    QCOMPARE(fileBytes(settings().filePath()), otherLines);
    QVERIFY(gateway ? tablePassword().toString().isEmpty() : tablePassword().isNull());
    // From now on the store alone answers.
    QCOMPARE(read(), legacy);
}

void SecretStoreTest::storingClearsLegacyCopies()
{
    QVERIFY(m_db->run("UPDATE email SET password = ?", {"old"}).isActive());
    QVERIFY(settings().setValue("Smtp", "ServerPassword", "old"));
    QVERIFY(settings().setValue("Soap", "pas", "old"));
    const SecretStore secrets(m_store->folder());
    QString error;
    QVERIFY2(storeMailPassword(secrets, settings(), *m_db, "new", &error), qPrintable(error));
    QVERIFY2(storeGatewayPassword(secrets, settings(), "new2", &error), qPrintable(error));
    QVERIFY(tablePassword().isNull());
    QVERIFY(!fileBytes(settings().filePath()).contains("old"));
    QCOMPARE(mailPassword(secrets, settings(), *m_db), std::optional<QString>("new"));
    QCOMPARE(gatewayPassword(secrets, settings()), std::optional<QString>("new2"));
}

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "tst_secret_store.moc"
