/*
 * Checks the mailbox settings window against its two stores, the settings file and the email table
 * of the database. Each case opens a UiFixture, seeds the stores, then builds and shows a
 * MailboxWindow. Fields are reached by index through Field, so the expected and typed lists must
 * follow that enumeration's order. One case checks what is shown on opening, one that an emptied
 * required field keeps the window open and writes nothing, and one that OK writes both stores so
 * that the window and readMailAccount then agree.
 */
#include "core/security/secret_store.h"
#include "io/mail/mailbox.h"
#include "support/ui_fixture.h"
#include "ui/mail/mailbox_window.h"

#include <QLineEdit>

using namespace tavrel;
using Field = ui::MailboxWindow::Field;

class MailboxWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void fillsFromSettingsFileWithDefaults();
    void emptyRequiredFieldIsRefused_data();
    void emptyRequiredFieldIsRefused();
    void okMakesBothStoresEqual();
};

void MailboxWindowTest::fillsFromSettingsFileWithDefaults()
{
    test::UiFixture f;
    f.open();
    // The server and password come from the settings file; the table's email and smtp values are
    // seeded too, and the expected list shows that neither appears in the window.
    f.ctx->settings.setValue("Smtp", "ServerName", "smtp.school.ru:587");
    f.ctx->settings.setValue("Smtp", "ServerPassword", "old");
    QVERIFY(
        f.db->run("UPDATE email SET email = ?, smtp = ?", {"table@x.ru", "table.host"}).isActive());
    ui::MailboxWindow w(*f.ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Настройка почтового ящика"));
    w.show();
    // One entry per field in Field order: the settings values appear where set, defaults fill the
    // rest, and the seventh field stays empty.
    const QStringList expected{
        "E-mail", "smtp.school.ru:587", "pop-сервер", "Логин", "old", "Таврел",
        "",       "Таврел - База"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(w.field(i)->text(), expected[i]);
    QCOMPARE(w.field(Field::Password)->echoMode(), QLineEdit::Password);
}

void MailboxWindowTest::emptyRequiredFieldIsRefused_data()
{
    QTest::addColumn<int>("field");
    // One data row per field from Email to Password inclusive, so the row count follows that
    // enumeration range.
    for (int i = Field::Email; i <= Field::Password; ++i)
        QTest::addRow("field %d", i) << i;
}

void MailboxWindowTest::emptyRequiredFieldIsRefused()
{
    QFETCH(int, field);
    test::UiFixture f;
    f.open();
    ui::MailboxWindow w(*f.ctx);
    w.show();
    w.field(field)->clear();
    w.accept();
    QVERIFY(w.isVisible());
    QCOMPARE(f.asker.messages, QStringList{"Что-то не ввели!"});
    // No settings file at all shows that accept stopped before any write.
    QVERIFY(!QFile::exists(f.ctx->settings.filePath()));
}

void MailboxWindowTest::okMakesBothStoresEqual()
{
    test::UiFixture f;
    f.open();
    // A stale table password is seeded so the check below can see it cleared.
    QVERIFY(f.db->run("UPDATE email SET password = ?", {"old"}).isActive());
    ui::MailboxWindow w(*f.ctx);
    w.show();
    const QStringList typed{"school@x.ru", "smtp.x.ru:2525", "pop.x.ru",  "school",
                            "секрет",      "Оценки",         "boss@x.ru", "База"};
    for (int i = 0; i < typed.size(); ++i)
        w.field(i)->setText(typed[i]);
    w.accept();
    QCOMPARE(w.result(), int(QDialog::Accepted));

    QSqlQuery row = f.db->run("SELECT email, smtp, pop, login, tema, password FROM email");
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), typed[Field::Email]);
    QCOMPARE(row.value(1).toString(), typed[Field::Smtp]);
    QCOMPARE(row.value(2).toString(), typed[Field::Pop]);
    QCOMPARE(row.value(3).toString(), typed[Field::Login]);
    QCOMPARE(row.value(4).toString(), typed[Field::Tema]);
    // The password is null in the table and absent from the settings file, yet readMailAccount
    // returns it below, so it can only come from the SecretStore built on the data folder.
    QVERIFY(row.value(5).isNull());
    QFile ini(f.ctx->settings.filePath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("ServerPassword"));

    // What the window shows next time, and what sending reads, agree.
    w.show();
    for (int i = 0; i < typed.size(); ++i)
        QCOMPARE(w.field(i)->text(), typed[i]);
    const std::optional<io::MailAccount> account =
        io::readMailAccount(*f.db, f.ctx->settings, security::SecretStore(f.ctx->dataFolder));
    QVERIFY(account);
    QCOMPARE(account->from, typed[Field::Email]);
    QCOMPARE(account->server, typed[Field::Smtp]);
    QCOMPARE(account->login, typed[Field::Login]);
    QCOMPARE(account->password, typed[Field::Password]);
    QCOMPARE(account->subject, typed[Field::Tema]);
}

QTEST_MAIN(MailboxWindowTest)
#include "tst_mailbox_window.moc"
