#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "support/test_store.h"
#include "ui/main/main_window.h"

#include <QMdiArea>
#include <QtTest>

using namespace tavrel;

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void frameAndStatusPanels();
};

void MainWindowTest::frameAndStatusPanels()
{
    test::TestStore store;
    auto db = store.open();
    QVERIFY(db);
    db::RowWriter pupils(*db, "Ucheniki", {"Fam"});
    QVERIFY(pupils.append({"Иванов"}));
    QVERIFY(pupils.append({"Петров"}));

    ui::TForm1 window(*db, store.folder());
    QCOMPARE(window.windowTitle(), QStringLiteral(" Таврел для родителей 4.1"));
    QVERIFY(window.mdiArea());
    QCOMPARE(window.panelText(0), QString());
    QCOMPARE(window.panelText(1), QStringLiteral(" Модем не подключен"));
    QCOMPARE(window.panelText(2), QStringLiteral(" Всего в базе: 2"));
    QCOMPARE(window.panelText(3), QString());

    QVERIFY(pupils.append({"Сидоров"}));
    window.ColZap();
    QCOMPARE(window.panelText(2), QStringLiteral(" Всего в базе: 3"));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
