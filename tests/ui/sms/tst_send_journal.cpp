#include "core/settings/window_memory.h"
#include "core/sms/delivery_reports.h"
#include "core/sms/message_format.h"
#include "core/sms/school_records.h"
#include "core/sms/send_state.h"
#include "core/sms/sending_rules.h"
#include "io/workbook/outbox_sheet.h"
#include "support/fake_shell.h"
#include "support/ui_fixture.h"
#include "ui/main/main_window.h"
#include "ui/main/startup.h"
#include "ui/refs/reference_windows.h"
#include "ui/sms/send_journal_window.h"
#include "ui/sms/sending_channels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>

using namespace tavrel;

namespace {

// The main window's buttons as the test sets them: an SMS channel that takes everything, or
// none; mail that takes everything.
class FakeChannels : public ui::SendingChannels, public sms::DeliveryChannel
{
public:
    bool smsOn = true;
    QStringList sent;
    // What "Проверить статус" finds in the modem: these reports go into the store.
    db::Database* store = nullptr;
    QList<sms::DeliveryReport> modemReports;

    sms::DeliveryChannel* smsChannel() override { return smsOn ? this : nullptr; }
    std::unique_ptr<sms::DeliveryChannel> openMail() override { return nullptr; }
    // Each text is one part; its reference is its place in the sending order.
    sms::SendResult send(const QString& address, const QString&) override
    {
        sent << address;
        sms::SendResult result(sms::SendOutcome::Sent, {});
        result.parts = 1;
        result.accepted = {{1, 1, int(sent.size())}};
        return result;
    }
    std::optional<int> collectDeliveryReports(QString* error) override
    {
        for (const sms::DeliveryReport& r : modemReports)
            if (!sms::storeDeliveryReport(*store, r, error))
                return std::nullopt;
        return int(std::exchange(modemReports, {}).size());
    }
};

const QDate kMonday(2010, 5, 10);

} // namespace

class SendJournalTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }
    void init();
    void cleanup();

    void activationFillsPickersAndSelectors();
    void scopeEnablesItsControls_data();
    void scopeEnablesItsControls();
    void composeShowsTheListAndCounts();
    void sendAllMarksRowsAndSaysSo();
    void checkStatusShowsWhatArrived();
    void noChannelOrNoListSendsNothing();
    void quietHoursAndUncertainRowsAreAskedAbout();
    void deleteAsksThenRemovesTheRow();
    void excelSheetHoldsTheList();
    void closeEmptiesThePanels();
    void formatButtonOpensTheFormatWindow();
    void mainWindowOpensOneJournal();

private:
    ui::SendJournalWindow* open();
    void composeExampleWeek(ui::SendJournalWindow* w);

    std::unique_ptr<test::UiFixture> f;
    std::unique_ptr<ui::ReferenceWindows> refs;
    test::FakeStatusPanels panels;
    test::FakeSettingsWindows settingsWindows;
    FakeChannels channels;
    QPointer<ui::SendJournalWindow> journal; // deletes itself when closed
};

void SendJournalTest::init()
{
    f = std::make_unique<test::UiFixture>();
    f->open();
    test::exampleSettings(f->ctx->settings);
    QVERIFY(sms::saveFormat(*f->db, test::exampleFormat()));
    test::SchoolRecords school(*f->db);
    test::exampleRecords(school);
    test::NewPupil second;
    second.surname = QStringLiteral("Петров");
    second.phone = QStringLiteral("79005555555");
    test::exampleRecords(school, second);
    for (const char* k : {"9А", "10Б"})
        f->db->run(QStringLiteral("INSERT INTO Klass (Klass) VALUES (?)"), {QString::fromUtf8(k)});
    for (const char* s : {"Школа №5", "Гимназия"})
        f->db->run(QStringLiteral("INSERT INTO Scho (Scho) VALUES (?)"), {QString::fromUtf8(s)});
    refs = std::make_unique<ui::ReferenceWindows>(*f->ctx, nullptr);
    panels = test::FakeStatusPanels();
    settingsWindows = test::FakeSettingsWindows();
    channels = FakeChannels();
    channels.store = f->db.get();
}

void SendJournalTest::cleanup()
{
    delete journal;
    refs.reset();
    f.reset();
}

ui::SendJournalWindow* SendJournalTest::open()
{
    journal = new ui::SendJournalWindow(*f->ctx, panels, channels, settingsWindows,
                                        refs->sendingPupilPicker());
    journal->onActivated();
    return journal;
}

void SendJournalTest::composeExampleWeek(ui::SendJournalWindow* w)
{
    w->fromPicker()->setDate(kMonday);
    w->toPicker()->setDate(kMonday.addDays(6));
    w->rangeBox()->setChecked(true);
    w->action("Сформировать СМС для отправки")->trigger();
}

void SendJournalTest::activationFillsPickersAndSelectors()
{
    f->ctx->settings.setValue("Otp", "Day", "1");
    f->ctx->settings.setValue("gotp", "klass", "2");
    f->ctx->settings.setValue("gotp", "scho", "7"); // past the end: the first school
    ui::SendJournalWindow* w = open();

    QVERIFY(w->rangeBox()->isChecked());
    QCOMPARE(w->fromPicker()->date(), QDate::currentDate());
    QCOMPARE(w->toPicker()->date().dayOfWeek(), 7);
    QVERIFY(w->toPicker()->date() >= QDate::currentDate());
    QCOMPARE(w->classBox()->itemText(0), "Все");
    QCOMPARE(w->classBox()->currentIndex(), 2);
    QCOMPARE(w->schoolBox()->count(), 2);
    QCOMPARE(w->schoolBox()->currentIndex(), 0);
    QCOMPARE(w->counter()->text(), "Всего:0");
    QCOMPARE(w->pupilLabel()->text(), "-");
    QCOMPARE(w->grid()->model()->rowCount(), 0);
    QVERIFY(w->action("Проверить статус")->isEnabled());
    QVERIFY(!w->action("Остановить отправку")->isEnabled());

    w->rangeBox()->click();
    QCOMPARE(f->ctx->settings.value("Otp", "Day"), "0");
}

void SendJournalTest::scopeEnablesItsControls_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("selectors");
    QTest::addColumn<bool>("pupil");

    QTest::newRow("Всем") << int(sms::Scope::All) << false << false;
    QTest::newRow("Шк.") << int(sms::Scope::School) << true << false;
    QTest::newRow("Уч.") << int(sms::Scope::Pupil) << false << true;
}

void SendJournalTest::scopeEnablesItsControls()
{
    QFETCH(int, scope);
    ui::SendJournalWindow* w = open();
    w->scopeButton(sms::Scope::Kind(scope))->click();
    QTEST(w->schoolBox()->isEnabled(), "selectors");
    QTEST(w->classBox()->isEnabled(), "selectors");
    QTEST(w->pupilLabel()->isEnabled(), "pupil");
    QCOMPARE(w->request().scope.kind, sms::Scope::Kind(scope));
}

void SendJournalTest::composeShowsTheListAndCounts()
{
    ui::SendJournalWindow* w = open();
    composeExampleWeek(w);

    QCOMPARE(w->counter()->text(), "Всего: 2");
    QCOMPARE(panels.panelText(0), " Всего СМС 4");
    QAbstractItemModel* m = w->grid()->model();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->headerData(8, Qt::Horizontal).toString(), "Сообщение");
    QCOMPARE(m->index(0, 2).data().toString(), "Петр");
    QCOMPARE(m->index(0, 1).data().toString(), "Иванов");
    QCOMPARE(m->index(0, 8).data().toString(), QString(test::kExampleReport).replace('\r', ' '));
    QCOMPARE(m->index(0, 8).data(Qt::ToolTipRole).toString(),
             QString(test::kExampleReport).replace('\r', '\n'));
    QCOMPARE(m->index(1, 1).data().toString(), "Петров");

    w->scopeButton(sms::Scope::School)->click();
    w->schoolBox()->setCurrentText("Гимназия");
    w->action("Сформировать СМС для отправки")->trigger();
    QCOMPARE(w->counter()->text(), "Всего: 0");
    QCOMPARE(m->rowCount(), 0);
}

void SendJournalTest::sendAllMarksRowsAndSaysSo()
{
    ui::SendJournalWindow* w = open();
    composeExampleWeek(w);
    f->asker.confirmAnswers << QList<bool>{false, true};

    w->action("Отправить")->trigger(); // answered No
    QVERIFY(channels.sent.isEmpty());
    w->action("Отправить")->trigger();

    int parts = 0;
    for (const sms::OutgoingRow& r : w->rows())
        parts += *r.smsParts;
    const QString cost =
        QStringLiteral("2 сообщений, %1 SMS, около %2 руб.").arg(parts).arg(parts * 2);
    QCOMPARE(f->asker.questions, QStringList(2, "Отправить сообщения?\n" + cost));
    QCOMPARE(channels.sent, (QStringList{"79001234567", "79005555555"}));
    QCOMPARE(w->grid()->model()->index(1, 4).data().toString(), "Отправлено");
    QCOMPARE(w->counter()->text(), "Всего:2 из 2");
    QCOMPARE(f->asker.messages, QStringList{"Отправка завершена"});
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Base WHERE Otp = ?", {false})->toInt(), 0);

    // The selected rows only; both are sent now, so nothing more goes out.
    f->asker.confirmAnswers << QList<bool>{true};
    w->grid()->selectAll();
    w->action("Отправить выбранным")->trigger();
    QCOMPARE(f->asker.questions.last(),
             "Отправить сообщения выбранным?\n0 сообщений, 0 SMS, около 0 руб.");
    QCOMPARE(channels.sent.size(), 2);
}

void SendJournalTest::checkStatusShowsWhatArrived()
{
    test::SchoolRecords school(*f->db);
    test::NewPupil third;
    third.surname = QStringLiteral("Сидоров");
    third.phone = QStringLiteral("79006666666");
    test::exampleRecords(school, third);
    ui::SendJournalWindow* w = open();
    composeExampleWeek(w);
    const QAbstractItemModel* grid = w->grid()->model();
    QCOMPARE(grid->headerData(7, Qt::Horizontal).toString(), "Доставка");
    QCOMPARE(grid->index(0, 7).data().toString(), QString()); // not sent yet
    f->asker.confirmAnswers << QList<bool>{true};
    w->action("Отправить")->trigger();
    QCOMPARE(channels.sent, (QStringList{"79001234567", "79005555555", "79006666666"}));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(grid->index(row, 7).data().toString(), "Ожидает");

    // The first parent's phone got the text; the network gave up on the second's.
    channels.modemReports = {{1, "+79001234567", QDateTime::currentDateTime(), 0x00},
                             {2, "79005555555", QDateTime::currentDateTime(), 0x41}};
    QAction* check = w->action("Проверить статус");
    QVERIFY(check->isEnabled());
    check->trigger();
    QCOMPARE(grid->index(0, 7).data().toString(), "Доставлено");
    QCOMPARE(grid->index(1, 7).data().toString(), "Не доставлено");
    QCOMPARE(grid->index(2, 7).data().toString(), "Ожидает");
    QVERIFY(channels.modemReports.isEmpty());
    if (const QString shots = qEnvironmentVariable("TAVREL_SHOTS"); !shots.isEmpty()) {
        w->resize(1200, 260);
        w->grab().save(shots + "/send-journal-delivery.png");
    }
}

void SendJournalTest::noChannelOrNoListSendsNothing()
{
    ui::SendJournalWindow* w = open();
    f->asker.confirmAnswers << QList<bool>{true, true};
    w->action("Отправить")->trigger();
    QCOMPARE(f->asker.messages.size(), 1); // the list is not composed yet

    composeExampleWeek(w);
    channels.smsOn = false;
    w->action("Отправить")->trigger();
    QVERIFY(channels.sent.isEmpty());
    QCOMPARE(f->asker.messages.size(), 1);
    QCOMPARE(w->grid()->model()->index(0, 4).data().toString(), QString());
}

// Inside quiet hours the user is asked; a row left in flight by a crash is asked about once and,
// answered No, stays shown as uncertain and is not sent.
void SendJournalTest::quietHoursAndUncertainRowsAreAskedAbout()
{
    ui::SendJournalWindow* w = open();
    composeExampleWeek(w);
    const sms::OutgoingRow first = w->rows().first();
    QCOMPARE(sms::claimRow(*f->db, first, *sms::outboxGeneration(*f->db), "modem").claim,
             sms::Claim::Claimed);
    const QTime now = QTime::currentTime();
    const sms::QuietHours around{now.addSecs(-3600), now.addSecs(3600)};
    sms::setQuietHours(f->ctx->settings, around);

    f->asker.confirmAnswers << QList<bool>{true, false};
    w->action("Отправить")->trigger(); // not at night
    QVERIFY(channels.sent.isEmpty());
    QCOMPARE(f->asker.questions.last(), around.nowText() + " Отправить всё равно?");
    QCOMPARE(around.nowText(),
             QStringLiteral("Сейчас ночное время (%1–%2).")
                 .arg(around.from.toString("HH:mm"), around.to.toString("HH:mm")));

    f->asker.confirmAnswers << QList<bool>{true, true, false};
    w->action("Отправить")->trigger();
    QCOMPARE(f->asker.questions.last(),
             "1 сообщений могли уйти перед сбоем. Отправить их ещё раз?");
    QCOMPARE(channels.sent, QStringList{"79005555555"});
    QCOMPARE(w->grid()->model()->index(0, 6).data().toString(), "Не известно, отправлено ли");
    QCOMPARE(w->grid()->model()->index(1, 4).data().toString(), "Отправлено");

    const qsizetype asked = f->asker.questions.size();
    f->asker.confirmAnswers << QList<bool>{true, true};
    w->action("Отправить")->trigger();
    QCOMPARE(f->asker.questions.size(), asked + 2); // the send and the night, not the crash again
    QCOMPARE(channels.sent, QStringList{"79005555555"});
}

void SendJournalTest::deleteAsksThenRemovesTheRow()
{
    ui::SendJournalWindow* w = open();
    composeExampleWeek(w);
    w->grid()->setCurrentIndex(w->grid()->model()->index(0, 0));
    f->asker.confirmAnswers << QList<bool>{false, true};
    w->action("Удалить строку из списка")->trigger();
    QCOMPARE(w->grid()->model()->rowCount(), 2);
    w->action("Удалить строку из списка")->trigger();

    QCOMPARE(f->asker.questions.last(), "Удалить выбранную строку из списка?");
    QCOMPARE(w->grid()->model()->rowCount(), 1);
    QCOMPARE(w->rows().first().surname, "Петров");
    // Ivanov's records are marked, so composing again reports Petrov alone.
    w->action("Сформировать СМС для отправки")->trigger();
    QCOMPARE(w->rows().size(), 1);
    QCOMPARE(w->rows().first().surname, "Петров");
}

void SendJournalTest::excelSheetHoldsTheList()
{
    ui::SendJournalWindow* w = open();
    composeExampleWeek(w);
    io::workbook::Workbook book = io::workbook::outboxWorkbook(w->rows());
    QCOMPARE(book.sheetCount(), 2);
    const io::workbook::Sheet& sheet = book.sheet(0);
    QCOMPARE(sheet.name(), "Отчёт об отправке");
    QStringList headings;
    for (const char* cell : {"A1", "B1", "C1", "D1", "E1", "F1"})
        headings
            << sheet.value(*io::workbook::CellRef::parse(QString::fromLatin1(cell))).toString();
    QCOMPARE(headings, (QStringList{"Класс", "Фамилия", "Имя", "Телефон", "Сообщение", "Отпр"}));
    QCOMPARE(sheet.value(*io::workbook::CellRef::parse(u"B3")).toString(), "Петров");
    QCOMPARE(sheet.value(*io::workbook::CellRef::parse(u"E2")).toString(), test::kExampleReport);
    QCOMPARE(io::workbook::outboxWorkbook({}).sheetCount(), 1);
}

void SendJournalTest::closeEmptiesThePanels()
{
    ui::SendJournalWindow* w = open();
    composeExampleWeek(w);
    w->grid()->selectAll();
    QMetaObject::invokeMethod(w->grid(), "clicked",
                              Q_ARG(QModelIndex, w->grid()->model()->index(0, 0)));
    QCOMPARE(panels.panelText(3), " Выбрано 2 (Ctrl + лев.кн.мыши)");
    w->close();
    QCOMPARE(panels.panelText(0), QString());
    QCOMPARE(panels.panelText(3), QString());
}

void SendJournalTest::formatButtonOpensTheFormatWindow()
{
    open()->action("Формат сообщения")->trigger();
    QCOMPARE(settingsWindows.formatOpened, 1);
}

void SendJournalTest::mainWindowOpensOneJournal()
{
    ui::MainWindow main(*f->ctx);
    main.action("sendJournal")->trigger();
    main.action("sendJournal")->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = main.findJournal("Form44");
    QVERIFY(sub && qobject_cast<ui::SendJournalWindow*>(sub->widget()));
    QVERIFY(sub->isMaximized());
    QCOMPARE(sub->widget()->windowTitle(), "Журнал отправки");
}

QTEST_MAIN(SendJournalTest)
#include "tst_send_journal.moc"
