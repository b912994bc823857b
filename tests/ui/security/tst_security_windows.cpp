#include "core/security/password.h"
#include "core/security/rights.h"
#include "core/security/user_store.h"
#include "support/ui_fixture.h"
#include "ui/security/access_dialog.h"
#include "ui/security/password_dialog.h"
#include "ui/security/security_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

using namespace tavrel;

class SecurityWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void switchIsReadAndStoredOnOk();
    void newAndDeleteUsers();
    void emptyLoginIsRefused();
    void accessDialog();
    void administratorHasFullAccess();
    void passwordChange_data();
    void passwordChange();

private:
    static void select(ui::SecurityWindow& w, const QString& login)
    {
        for (int i = 0; i < w.list()->rowCount(); ++i)
            if (w.list()->item(i, 0)->text() == login)
                w.list()->setCurrentCell(i, 0);
    }
    // Runs `act` while the modal dialog `dialog` opens, answering it with `answer`.
    template <typename Dialog, typename Act, typename Answer>
    static void whileModal(Dialog* dialog, Act act, Answer answer)
    {
        QTimer::singleShot(0, dialog, [dialog, answer] { answer(dialog); });
        act();
    }
};

void SecurityWindowsTest::switchIsReadAndStoredOnOk()
{
    test::UiFixture f;
    f.open();
    f.ctx->settings.setValue("Pass", "Zap", "1");
    ui::SecurityWindow w(*f.ctx);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral(" Безопасность"));
    QVERIFY(w.controlBox()->isChecked());
    QCOMPARE(w.controlBox()->text(), QStringLiteral("Включить контроль пользователей"));
    w.controlBox()->setChecked(false);
    w.reject(); // "Отмена" writes nothing
    QCOMPARE(f.ctx->settings.value("Pass", "Zap"), QStringLiteral("1"));
    w.show();
    w.controlBox()->setChecked(false);
    w.accept();
    QCOMPARE(f.ctx->settings.value("Pass", "Zap"), QStringLiteral("0"));
}

void SecurityWindowsTest::newAndDeleteUsers()
{
    test::UiFixture f;
    f.open();
    security::UserStore(*f.db).add(security::kAdministrator);
    ui::SecurityWindow w(*f.ctx);
    w.show();
    f.asker.textAnswers << QStringLiteral("Учитель");
    w.addUser();
    QCOMPARE(f.asker.inputTitles.last(), QStringLiteral("Ввод нового пользователя|Пользователь:|"));
    QCOMPARE(w.list()->rowCount(), 2);
    const auto made = security::UserStore(*f.db).find("Учитель");
    QVERIFY(made);
    QVERIFY(!made->rights.values().contains(true));

    select(w, security::kAdministrator);
    w.deleteUser();
    QCOMPARE(f.asker.messages.last(), QStringLiteral("Нельзя удалить Администратора!"));
    QVERIFY(f.asker.questions.isEmpty());

    select(w, "Учитель");
    w.deleteUser(); // answered No
    QCOMPARE(f.asker.questions.last(), QStringLiteral("Удалить выбранного пользователя?"));
    QCOMPARE(w.list()->rowCount(), 2);
    f.asker.confirmAnswers << true;
    w.deleteUser();
    QCOMPARE(w.list()->rowCount(), 1);
    QVERIFY(!security::UserStore(*f.db).find("Учитель"));
}

void SecurityWindowsTest::emptyLoginIsRefused()
{
    test::UiFixture f;
    f.open();
    ui::SecurityWindow w(*f.ctx);
    w.show();
    f.asker.textAnswers << QString();
    w.addUser();
    QCOMPARE(f.asker.messages, QStringList{"Имя пользователя не может быть пустым."});
    QCOMPARE(w.list()->rowCount(), 0);
    QVERIFY(!security::UserStore(*f.db).hasUsers());
}

void SecurityWindowsTest::accessDialog()
{
    test::UiFixture f;
    f.open();
    security::UserStore users(*f.db);
    users.add(QStringLiteral("Учитель"));
    const qint64 key = users.find("Учитель")->key;
    users.setRights(key, {{"gu", true}, {"rz3", true}});

    ui::AccessDialog d(*f.ctx);
    QCOMPARE(d.windowTitle(), QStringLiteral(" Определение доступа"));
    d.setUser(key, users.find("Учитель")->rights);
    QCOMPARE(d.checkedRights().size(), 41);
    QVERIFY(d.box("gu")->isChecked());
    QCOMPARE(d.box("gu4")->text(), QStringLiteral("Новя оценка"));
    QCOMPARE(d.box("sp")->text(), QStringLiteral("Справочник Передметы"));
    const security::RightSet first = d.checkedRights();
    d.invert();
    QVERIFY(!d.box("gu")->isChecked());
    QVERIFY(d.box("psg")->isChecked());
    d.invert();
    QCOMPARE(d.checkedRights(), first);
    d.selectAll();
    QVERIFY(!d.checkedRights().values().contains(false));
    d.reject(); // "Отмена" changes nothing
    QCOMPARE(users.find("Учитель")->rights, first);
    d.clearAll();
    d.box("otp")->setChecked(true);
    d.accept();
    const security::RightSet stored = users.find("Учитель")->rights;
    QCOMPARE(stored.value("otp"), true);
    QCOMPARE(stored.value("gu"), false);
    QCOMPARE(stored.values().count(true), 1);
}

void SecurityWindowsTest::administratorHasFullAccess()
{
    test::UiFixture f;
    f.open();
    security::UserStore(*f.db).add(security::kAdministrator);
    ui::SecurityWindow w(*f.ctx);
    w.show();
    select(w, security::kAdministrator);
    w.editAccess();
    QCOMPARE(f.asker.messages, QStringList{"Полный доступ"});
    QVERIFY(!w.accessDialog()->isVisible());
}

void SecurityWindowsTest::passwordChange_data()
{
    QTest::addColumn<QString>("oldTyped");
    QTest::addColumn<QString>("message");
    QTest::newRow("right old password") << "старый"
                                        << "Пароль установлен";
    QTest::newRow("wrong old password") << "неверный"
                                        << "Неправильный пароль";
}

void SecurityWindowsTest::passwordChange()
{
    QFETCH(QString, oldTyped);
    QFETCH(QString, message);
    test::UiFixture f;
    f.open();
    security::UserStore users(*f.db);
    users.add(QStringLiteral("Учитель"));
    f.db->run("UPDATE Prav SET Pass = 'старый'");
    ui::SecurityWindow w(*f.ctx);
    w.show();
    select(w, "Учитель");
    whileModal(
        w.passwordDialog(), [&] { w.changePassword(); },
        [oldTyped](ui::PasswordDialog* d) {
            QVERIFY(d->oldField()->text().isEmpty());
            QCOMPARE(d->oldField()->echoMode(), QLineEdit::Password);
            QCOMPARE(d->newField()->echoMode(), QLineEdit::Password);
            d->oldField()->setText(oldTyped);
            d->newField()->setText(QStringLiteral("новый"));
            d->change();
        });
    QCOMPARE(f.asker.messages, QStringList{message});
    QVERIFY(!w.passwordDialog()->isVisible());
    const bool changed = message == u"Пароль установлен";
    QCOMPARE(bool(users.logIn("Учитель", "новый")), changed);
    if (changed)
        QVERIFY(security::isPasswordHash(f.db->scalar("SELECT Pass FROM Prav")->toString()));
}

QTEST_MAIN(SecurityWindowsTest)
#include "tst_security_windows.moc"
