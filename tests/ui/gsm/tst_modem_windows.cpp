// The modem settings window and the main window's modem and requests buttons, against the
// modem simulator on a pseudo-terminal.

#include "fakes/fake_modem_process.h"
#include "gsm/deliver_pdu.h"
#include "gsm/serial_modem.h"
#include "support/ui_fixture.h"
#include "ui/gsm/modem_settings_window.h"
#include "ui/main/main_window.h"
#include "ui/main/startup.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace tavrel;

namespace {

QString setting(const test::UiFixture& f, const char* section, const char* key)
{
    return f.ctx->settings.value(QLatin1String(section), QLatin1String(key));
}

std::optional<bool> modemOnlyColumn(const test::UiFixture& f)
{
    const auto v = f.db->scalar("SELECT modem FROM email ORDER BY Schet");
    return v && !v->isNull() ? std::optional<bool>(v->toBool()) : std::nullopt;
}

} // namespace

class ModemWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }

    void settingsWindowStoresOnOk();
    void settingsWindowRefusesASpeedThatIsNoNumber();
    void choosingAPortStoresItsNameAtOnce();
    void modemButtonConnectsAndDisconnects();
    void missingPortIsReported();
    void activationConnectsOnceWhenAsked();
    void requestsAreAnsweredWhileBothButtonsArePressed();
};

void ModemWindowsTest::settingsWindowStoresOnOk()
{
    test::UiFixture f;
    if (!f.open())
        return;
    f.ctx->settings.setValue("ComPort", "Port", "/dev/ttyUSB0");
    f.ctx->settings.setValue("Modem", "Auto", "1");
    gsm::SerialModem modem;
    ui::ModemSettingsWindow window(*f.ctx, modem, nullptr);
    window.onActivated();
    QCOMPARE(window.portLabel()->text(), QStringLiteral("/dev/ttyUSB0"));
    QVERIFY(window.autoConnectBox()->isChecked());
    QVERIFY(!window.modemOnlyBox()->isChecked());

    window.speedField()->setText("57600");
    window.modemOnlyBox()->setChecked(true);
    window.autoConnectBox()->setChecked(false);
    window.reject(); // "Отмена" keeps everything
    QCOMPARE(setting(f, "ComPort", "Custom"), QString());
    QCOMPARE(modemOnlyColumn(f), std::optional<bool>(false));

    window.accept();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(setting(f, "ComPort", "Port"), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(setting(f, "ComPort", "Custom"), QStringLiteral("57600"));
    QCOMPARE(setting(f, "Modem", "Modem"), QStringLiteral("1"));
    QCOMPARE(setting(f, "Modem", "Auto"), QStringLiteral("0"));
    QCOMPARE(modemOnlyColumn(f), std::optional<bool>(true));
    QCOMPARE(modem.settings().customBaud, 57600);
}

void ModemWindowsTest::settingsWindowRefusesASpeedThatIsNoNumber()
{
    test::UiFixture f;
    if (!f.open())
        return;
    gsm::SerialModem modem;
    ui::ModemSettingsWindow window(*f.ctx, modem, nullptr);
    window.onActivated();
    window.speedField()->setText("115k");
    window.modemOnlyBox()->setChecked(true);
    window.accept();
    QCOMPARE(f.asker.messages.size(), 1);
    QVERIFY(f.asker.messages[0].startsWith(QStringLiteral("Скорость")));
    QCOMPARE(setting(f, "ComPort", "Custom"), QString());
    QCOMPARE(setting(f, "Modem", "Modem"), QStringLiteral("0"));
    QCOMPARE(modemOnlyColumn(f), std::optional<bool>(false));
}

void ModemWindowsTest::choosingAPortStoresItsNameAtOnce()
{
    test::UiFixture f;
    if (!f.open())
        return;
    gsm::SerialModem modem;
    ui::ModemSettingsWindow window(*f.ctx, modem, nullptr);
    QString offered;
    window.setPortChooser([&](const gsm::PortSettings& current, QWidget*) {
        offered = current.name;
        gsm::PortSettings chosen = current;
        chosen.name = QStringLiteral("ttyACM0");
        chosen.baudRate = 9600;
        return std::optional<gsm::PortSettings>(chosen);
    });
    window.onActivated();
    window.choosePort();
    QCOMPARE(offered, QStringLiteral("COM1"));
    QCOMPARE(window.portLabel()->text(), QStringLiteral("ttyACM0"));
    QCOMPARE(setting(f, "ComPort", "Port"), QStringLiteral("ttyACM0"));
    QCOMPARE(modem.settings().baudRate, 9600);

    window.setPortChooser([](const gsm::PortSettings&, QWidget*) { return std::nullopt; });
    window.choosePort(); // cancelled: nothing changes
    QCOMPARE(setting(f, "ComPort", "Port"), QStringLiteral("ttyACM0"));
}

void ModemWindowsTest::modemButtonConnectsAndDisconnects()
{
    test::FakeModemProcess fake;
    QString error;
    QVERIFY2(fake.start({}, &error), qPrintable(error));
    test::UiFixture f;
    if (!f.open())
        return;
    f.ctx->settings.setValue("ComPort", "Port", fake.path());
    ui::MainWindow window(*f.ctx);
    QAction* modemButton = window.action("modemButton");
    QAction* gateway = window.action("gatewayButton");
    gateway->setChecked(true);

    modemButton->trigger();
    QVERIFY(window.modemConnected());
    QVERIFY(!gateway->isChecked());
    QTRY_COMPARE(window.panelText(1), gsm::kModemConnected);

    modemButton->trigger();
    QVERIFY(!window.modemConnected());
    QVERIFY(!window.modemPort()->isOpen());
    QCOMPARE(window.panelText(1), gsm::kModemNotConnected);
}

void ModemWindowsTest::missingPortIsReported()
{
    test::UiFixture f;
    if (!f.open())
        return;
    ui::MainWindow window(*f.ctx); // the port stays "COM1", which Linux does not have
    window.action("modemButton")->trigger();
    QVERIFY(!window.modemConnected());
    QCOMPARE(window.panelText(1), gsm::kModemConnectFailed);
}

void ModemWindowsTest::activationConnectsOnceWhenAsked()
{
    test::FakeModemProcess fake;
    QString error;
    QVERIFY2(fake.start({}, &error), qPrintable(error));
    test::UiFixture f;
    if (!f.open())
        return;
    f.ctx->settings.setValue("ComPort", "Port", fake.path());
    ui::MainWindow window(*f.ctx);
    window.onActivated();
    QVERIFY(!window.modemConnected());

    f.ctx->settings.setValue("Modem", "Auto", "1");
    window.onActivated();
    QVERIFY(window.modemConnected());
    QTRY_COMPARE(window.panelText(1), gsm::kModemConnected);
    window.onActivated(); // focus coming back leaves the connection as it is
    QVERIFY(window.modemConnected());
    QVERIFY(window.modemPort()->isOpen());
}

void ModemWindowsTest::requestsAreAnsweredWhileBothButtonsArePressed()
{
    QTemporaryDir dir;
    const QString inbox = dir.filePath("inbox");
    QFile file(inbox);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(test::deliverPdu("+70001112233", "ДЗ").toLatin1() + '\n');
    file.close();
    test::FakeModemProcess fake;
    QString error;
    QVERIFY2(fake.start({"--inbox", inbox}, &error), qPrintable(error));

    test::UiFixture f;
    if (!f.open())
        return;
    f.ctx->settings.setValue("ComPort", "Port", fake.path());
    f.db->run("INSERT INTO Ucheniki (Fam, Nomer) VALUES (?, ?)", {"Иванов", "80001112233"});
    const qint64 key = f.db->scalar("SELECT MAX(Schet) FROM Ucheniki")->toLongLong();
    const QDate today = QDate::currentDate();
    f.db->run("INSERT INTO DZ (Ssil, Data, PrKn, DZ) VALUES (?, ?, ?, ?)",
              {key, f.db->date(today), "Алг", "№125"});
    ui::MainWindow window(*f.ctx);
    QAction* requests = window.action("requestsButton");

    requests->trigger(); // the modem is off: the button comes back up
    QVERIFY(!requests->isChecked());
    QVERIFY(!window.inboxTimer()->isActive());

    window.action("modemButton")->trigger();
    requests->trigger();
    QVERIFY(window.inboxTimer()->isActive());
    QMessageBox* answer = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((answer = window.findChild<QMessageBox*>("requestAnswer")) != nullptr,
                             10000);
    QVERIFY(!answer->isModal());
    QCOMPARE(answer->text(), "+70001112233 ДЗ " + today.toString("dd.MM") + "\rАлг-№125");

    requests->trigger();
    QVERIFY(!window.inboxTimer()->isActive());
}

QTEST_MAIN(ModemWindowsTest)
#include "tst_modem_windows.moc"
