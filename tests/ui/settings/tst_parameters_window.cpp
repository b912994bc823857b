#include "support/ui_fixture.h"
#include "ui/settings/parameters_window.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace tavrel;

class ParametersWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void boxesInOrderOkWritesCancelDoesNot();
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

QTEST_MAIN(ParametersWindowTest)
#include "tst_parameters_window.moc"
