#include "core/security/secret_store.h"
#include "core/sms/delivery_channel.h"
#include "support/fake_server.h"
#include "support/ui_fixture.h"
#include "ui/gateway/gateway_account_window.h"
#include "ui/main/main_window.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace tavrel;

class GatewayWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void accountWindowKeepsPasswordInStore();
    void gatewayButtonShowsBalance();
};

void GatewayWindowsTest::accountWindowKeepsPasswordInStore()
{
    test::UiFixture f;
    f.open();
    f.ctx->settings.setValue("Soap", "log", "school");
    f.ctx->settings.setValue("Soap", "pas", "from-old-file");
    ui::GatewayAccountWindow w(*f.ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Настройка аккаунта шлюза"));
    w.show();
    QCOMPARE(w.field(ui::GatewayAccountWindow::Login)->text(), QStringLiteral("school"));
    QCOMPARE(w.field(ui::GatewayAccountWindow::Password)->text(), QStringLiteral("from-old-file"));
    QCOMPARE(w.field(ui::GatewayAccountWindow::Password)->echoMode(), QLineEdit::Password);

    w.field(ui::GatewayAccountWindow::Login)->setText("changed");
    w.reject();
    QCOMPARE(f.ctx->settings.value("Soap", "log"), QStringLiteral("school"));

    w.show();
    w.field(ui::GatewayAccountWindow::Password)->setText("новый");
    w.field(ui::GatewayAccountWindow::Sender)->setText("Школа 5");
    w.accept();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(f.ctx->settings.value("Soap", "adr"), QStringLiteral("Школа 5"));
    QCOMPARE(f.ctx->settings.value("Soap", "pas", "missing"), QStringLiteral("missing"));
    QCOMPARE(*security::SecretStore(f.ctx->dataFolder).get("soap"), QStringLiteral("новый"));
}

void GatewayWindowsTest::gatewayButtonShowsBalance()
{
    test::UiFixture f;
    f.open();
    QTemporaryDir dir;
    test::FakeServer stub;
    QVERIFY(stub.start("soap_gateway_stub.py",
                       {"--record", dir.filePath("requests.jsonl"), "--balance", "42.10"}));
    f.ctx->settings.setValue(
        "Soap", "url", QStringLiteral("http://127.0.0.1:%1/SmsService.asmx").arg(stub.port()));
    ui::MainWindow w(*f.ctx);
    QAction* button = w.action("gatewayButton");

    button->trigger();
    QVERIFY(button->isChecked());
    QCOMPARE(w.panelText(1), QStringLiteral(" Шлюз подключен. Баланс: 42.10"));
    QCOMPARE(w.gatewayChannel()->send("+79001234567", "текст").outcome, sms::SendOutcome::Sent);
    QCOMPARE(w.panelText(1), QStringLiteral(" Шлюз подключен. Баланс: 42.10"));

    button->trigger();
    QVERIFY(!button->isChecked());
    QCOMPARE(w.panelText(1), QString());

    // The service gone: the failure is shown and the button lets go.
    stub.stop();
    button->trigger();
    QVERIFY(!button->isChecked());
    QCOMPARE(w.panelText(1), QStringLiteral(" Не удалось подключиться к шлюзу"));
    button->setChecked(true);
    QCOMPARE(w.gatewayChannel()->send("+79001234567", "текст").outcome, sms::SendOutcome::Failed);
    QVERIFY(!button->isChecked());
}

QTEST_MAIN(GatewayWindowsTest)
#include "tst_gateway_windows.moc"
