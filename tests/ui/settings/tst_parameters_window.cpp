#include "core/sms/sending_rules.h"
#include "support/ui_fixture.h"
#include "ui/settings/parameters_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace tavrel;

class ParametersWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void boxesInOrderOkWritesCancelDoesNot();
    void quietHoursOffByDefaultAndKept();
};

void ParametersWindowTest::boxesInOrderOkWritesCancelDoesNot()
{
    test::UiFixture f;
    f.open();
    f.ctx->settings.setValue("Par", "neo", "1");
    ui::ParametersWindow w(*f.ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Параметры"));
    QStringList order;
    for (QCheckBox* b : w.findChildren<QCheckBox*>())
        order << b->objectName();
    QCOMPARE(order, QStringList({"topl", "gu", "ex", "neo", "so", "tpi", "itpi", "srop", "su"}));
    QCOMPARE(w.box("gu")->text(), QStringLiteral("Открывать школу и класс во всех окнах"));

    w.show();
    QVERIFY(w.box("neo")->isChecked());
    QVERIFY(!w.box("gu")->isChecked());
    w.box("gu")->setChecked(true);
    QFile file(f.ctx->settings.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    w.reject();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    w.show();
    w.box("gu")->setChecked(true);
    w.box("neo")->setChecked(false);
    w.accept();
    QCOMPARE(f.ctx->settings.value("Par", "gu"), QStringLiteral("1"));
    QCOMPARE(f.ctx->settings.value("Par", "neo"), QStringLiteral("0"));
    QCOMPARE(f.ctx->settings.value("Par", "su"), QStringLiteral("0"));
}

void ParametersWindowTest::quietHoursOffByDefaultAndKept()
{
    test::UiFixture f;
    f.open();
    ui::ParametersWindow w(*f.ctx);
    w.show();
    QVERIFY(!w.quietHours()->isChecked());
    w.accept();
    QVERIFY(!sms::quietHours(f.ctx->settings));

    w.show();
    w.quietHours()->setChecked(true);
    w.quietFrom()->setTime(QTime(21, 30));
    w.accept();
    const std::optional<sms::QuietHours> kept = sms::quietHours(f.ctx->settings);
    QVERIFY(kept);
    QCOMPARE(kept->nowText(), "Сейчас ночное время (21:30–08:00).");
    QVERIFY(kept->contains(QTime(23, 0)) && kept->contains(QTime(7, 59)));
    QVERIFY(!kept->contains(QTime(8, 0)) && !kept->contains(QTime(12, 0)));

    w.show();
    QVERIFY(w.quietHours()->isChecked());
    QCOMPARE(w.quietFrom()->time(), QTime(21, 30));
}

QTEST_MAIN(ParametersWindowTest)
#include "tst_parameters_window.moc"
