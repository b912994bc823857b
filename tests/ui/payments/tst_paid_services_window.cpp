// The paid-services window: its three lists from the main menu, its rights, the workbook it
// exports and the list message through the modem simulator.

#include "core/db/row_writer.h"
#include "core/security/user_store.h"
#include "fakes/fake_modem_process.h"
#include "gsm/serial_modem.h"
#include "support/fake_shell.h"
#include "support/ui_fixture.h"
#include "support/workbook_reader.h"
#include "ui/main/main_window.h"
#include "ui/main/startup.h"
#include "ui/messages/short_message_dialog.h"
#include "ui/payments/paid_services_window.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

using namespace tavrel;

namespace {

const QDate kToday = QDate::currentDate();
const QString kText = QStringLiteral("Оплата за апрель получена, спасибо!");

// What openpyxl reads from the file; a failed read gives no sheets.
QJsonArray readBack(const QString& path)
{
    return test::readWorkbook(path);
}

} // namespace

class PaidServicesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }
    void init();
    void cleanup() { f.reset(); }

    void menuItemsShowTheirList_data();
    void menuItemsShowTheirList();
    void rightsGovernExportAndSending();
    void exportWritesTheListUnderItsLabel();
    void missingModemIsToldAndNothingMarked();
    void listMessageMarksWhatTheModemAccepted();

private:
    bool marked(qint64 key) const
    {
        return f->db->scalar("SELECT otp FROM Ucheniki WHERE Schet = ?", {key})->toBool();
    }
    // Answers the message input with `text` once it shows.
    void typeMessage(ui::ShortMessageDialog& input, const QString& text);

    std::unique_ptr<test::UiFixture> f;
    QList<qint64> paid; // three pupils paid beyond today, in the order stored
    qint64 expired = 0;
};

// Three pupils paid beyond today, one expired yesterday, one ending today, one without a period;
// every mark set, as an earlier list message would have left them.
void PaidServicesWindowTest::init()
{
    f = std::make_unique<test::UiFixture>();
    paid.clear();
    if (!f->open())
        return;
    db::RowWriter rows(*f->db, "Ucheniki",
                       {"Scho", "Klass", "Fam", "Ima", "Otch", "Nomer", "s", "po", "prim", "otp"});
    const std::tuple<const char*, const char*, QDate> pupils[] = {
        {"Алексеев", "+79001110001", kToday.addDays(30)},
        {"Борисов", "+79001110002", kToday.addDays(1)},
        {"Васильев", "+79001110003", kToday.addDays(400)},
        {"Громов", "+79001110004", kToday.addDays(-1)},
        {"Дмитриев", "+79001110005", kToday},
        {"Егоров", "+79001110006", QDate()},
    };
    for (const auto& [surname, phone, po] : pupils) {
        rows.append({"Школа №5", "9А", surname, "Петр", "Сергеевич", phone,
                     po.isValid() ? QVariant(kToday.addDays(-30)) : QVariant(), po, "касса", true});
        if (po > kToday)
            paid << rows.lastKey();
        else if (po.isValid() && po < kToday)
            expired = rows.lastKey();
    }
}

void PaidServicesWindowTest::typeMessage(ui::ShortMessageDialog& input, const QString& text)
{
    QTimer::singleShot(0, &input, [&input, text] {
        QTRY_VERIFY(input.isVisible());
        input.textEdit()->setPlainText(text);
        input.accept();
    });
}

void PaidServicesWindowTest::menuItemsShowTheirList_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("surnames");
    QTest::newRow("Оплачено") << "paidList"
                              << "Оплачено" << QStringList{"Алексеев", "Борисов", "Васильев"};
    QTest::newRow("Срок истёк") << "expiredList"
                                << "Срок истёк" << QStringList{"Громов"};
    QTest::newRow("Срок оплаты истекает сегодня")
        << "expiringTodayList"
        << "Срок истекает сегодня" << QStringList{"Дмитриев"};
}

void PaidServicesWindowTest::menuItemsShowTheirList()
{
    QFETCH(QString, item);
    QFETCH(QString, label);
    QFETCH(QStringList, surnames);
    if (!f->db)
        return;
    ui::MainWindow main(*f->ctx);
    main.applyRights();
    QVERIFY(main.action(item)->isEnabled());
    main.action("expiredList")->trigger(); // another list first: the same window takes the next
    main.action(item)->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    auto* w = qobject_cast<ui::PaidServicesWindow*>(main.mdiArea()->subWindowList()[0]->widget());
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral(" Оплата услуг"));
    QCOMPARE(w->label()->text(), label);
    QCOMPARE(main.panelText(0), QStringLiteral(" Всего: %1").arg(surnames.size()));

    const QAbstractItemModel* model = w->grid()->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"Класс", "Фамилия", "Имя", "Отчество", "Телефон", "С даты",
                                  "По дату", "Отп", "Примечание"}));
    QStringList shown;
    for (int r = 0; r < model->rowCount(); ++r) {
        shown << model->index(r, 1).data().toString();
        // The marks of the list are cleared on opening.
        QCOMPARE(model->index(r, 7).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }
    shown.sort();
    QCOMPARE(shown, surnames);
    QCOMPARE(model->index(0, 5).data().toString(), kToday.addDays(-30).toString("dd.MM.yyyy"));
}

void PaidServicesWindowTest::rightsGovernExportAndSending()
{
    if (!f->db)
        return;
    security::UserStore users(*f->db);
    QVERIFY(users.add("Кассир"));
    QVERIFY(users.setRights(users.find("Кассир")->key, {{"op1", true}}));
    f->ctx->signedInUser = QStringLiteral("Кассир");
    test::FakeStatusPanels panels;
    ui::ShortMessageDialog input;
    ui::PaidServicesWindow w(*f->ctx, input, panels, [] { return nullptr; });
    w.onActivated();
    QVERIFY(w.action("Экспорт в Excel")->isEnabled());
    QVERIFY(!w.action("Отправить сообщение списку")->isEnabled());
    QVERIFY(!w.action("Остановить отправку")->isEnabled());
}

void PaidServicesWindowTest::exportWritesTheListUnderItsLabel()
{
    if (!f->db)
        return;
    test::FakeStatusPanels panels;
    ui::ShortMessageDialog input;
    ui::PaidServicesWindow w(*f->ctx, input, panels, [] { return nullptr; });
    w.showList(payments::ServiceList::EndsToday, kToday.addDays(-1)); // no one ends yesterday
    w.action("Экспорт в Excel")->trigger();
    QVERIFY(f->asker.opened.isEmpty()); // an empty list exports nothing

    const QString path = QDir(f->store.folder()).filePath("list.xlsx");
    f->asker.filePaths.enqueue(path);
    w.showList(payments::ServiceList::Expired, kToday);
    w.action("Экспорт в Excel")->trigger();
    QCOMPARE(f->asker.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    const QJsonArray sheets = readBack(path);
    QVERIFY(!sheets.isEmpty());
    QCOMPARE(sheets[0][u"name"].toString(), QStringLiteral("Срок истёк"));
    const QJsonObject cells = sheets[0][u"cells"].toObject();
    QCOMPARE(cells[u"A1"][u"value"].toString(), QStringLiteral("Класс"));
    QCOMPARE(cells[u"H1"][u"value"].toString(), QStringLiteral("Примечание"));
    QCOMPARE(cells[u"B2"][u"value"].toString(), QStringLiteral("Громов"));
    QCOMPARE(cells[u"B2"][u"font"].toString(), QStringLiteral("Garamond"));
    QCOMPARE(cells[u"B2"][u"size"].toDouble(), 10.0);
}

void PaidServicesWindowTest::missingModemIsToldAndNothingMarked()
{
    if (!f->db)
        return;
    test::FakeStatusPanels panels;
    ui::ShortMessageDialog input;
    ui::PaidServicesWindow w(*f->ctx, input, panels, [] { return nullptr; });
    w.showList(payments::ServiceList::Paid, kToday);
    typeMessage(input, kText);
    w.action("Отправить сообщение списку")->trigger();
    QCOMPARE(f->asker.messages.size(), 1);
    QVERIFY2(f->asker.messages[0].startsWith(QStringLiteral("Модем не подключен")),
             qPrintable(f->asker.messages[0]));
    for (qint64 key : paid)
        QVERIFY(!marked(key));
    QVERIFY(!w.isSending());
    QVERIFY(w.action("Отправить сообщение списку")->isEnabled());
}

void PaidServicesWindowTest::listMessageMarksWhatTheModemAccepted()
{
    if (!f->db)
        return;
    test::FakeModemProcess fake;
    QString error;
    QVERIFY2(fake.start({"--fail-every", "2"}, &error), qPrintable(error));
    gsm::SerialModem modem;
    QVERIFY2(modem.open(fake.path(), &error), qPrintable(error));

    test::FakeStatusPanels panels;
    ui::ShortMessageDialog input;
    ui::PaidServicesWindow w(*f->ctx, input, panels, [&modem] { return &modem.link(); });
    w.showList(payments::ServiceList::Paid, kToday);
    QCOMPARE(w.rows().size(), 3);
    QList<int> progress;
    connect(w.progress(), &QProgressBar::valueChanged, this,
            [&](int v) { progress << (w.progress()->isHidden() ? -1 : v); });
    typeMessage(input, kText);
    w.action("Отправить сообщение списку")->trigger();

    QCOMPARE(f->asker.messages, QStringList{"Отправлено!"});
    // The simulator refuses every second message: that pupil stays unmarked.
    QList<bool> marks;
    for (const payments::ServiceRow& r : w.rows())
        marks << marked(r.key);
    QCOMPARE(marks, QList<bool>({true, false, true}));
    const QAbstractItemModel* model = w.grid()->model();
    for (int r = 0; r < 3; ++r)
        QCOMPARE(model->index(r, 7).data(Qt::CheckStateRole).toInt(),
                 int(marks[r] ? Qt::Checked : Qt::Unchecked));
    QVERIFY(marked(expired)); // not on the list: its mark is neither cleared nor set
    QCOMPARE(progress.last(), 3);
    QVERIFY(!progress.contains(-1));
    QVERIFY(w.progress()->isHidden());
    QVERIFY(!w.action("Остановить отправку")->isEnabled());
}

QTEST_MAIN(PaidServicesWindowTest)
#include "tst_paid_services_window.moc"
