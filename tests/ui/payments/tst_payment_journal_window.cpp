// The payment journal with its entry, extension and settings dialogs: what the window shows,
// how its selection, colours and status line behave, and what each button asks and changes.

#include "core/db/row_writer.h"
#include "core/payments/paid_period.h"
#include "core/security/user_store.h"
#include "core/text/cp1251.h"
#include "support/fake_shell.h"
#include "support/ui_fixture.h"
#include "ui/main/main_window.h"
#include "ui/main/startup.h"
#include "ui/payments/extension_dialog.h"
#include "ui/payments/payment_entry_dialog.h"
#include "ui/payments/payment_journal_model.h"
#include "ui/payments/payment_journal_report.h"
#include "ui/payments/payment_journal_window.h"
#include "ui/payments/payment_settings_window.h"
#include "ui/payments/payment_windows.h"
#include "ui/widgets/selection_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>

using namespace tavrel;
using pupils::SearchField;

namespace {

const QDate kToday(2010, 3, 15);
const QDateTime kNoon(kToday, QTime(12, 0));

// The rows as the journal orders them: by class ("10Б" before "9А"), then surname.
enum Row { Vasiliev, Grigoriev, Alekseev, Borisov };

// Types text as a user does, Cyrillic letters included (QTest::keyClicks takes Latin-1 only).
void typeInto(QWidget* field, const QString& text)
{
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(field, &typed);
}

// Answers the next modal dialog once it is shown.
template <typename Dialog, typename Answer> void whenShown(Dialog* dialog, Answer answer)
{
    QTimer::singleShot(0, dialog, [dialog, answer] {
        QTRY_VERIFY(dialog->isVisible());
        answer(dialog);
    });
}

struct Stored
{
    QDate from;
    QDate to;
    QString amount; // "<null>" for NULL
    QString note;
};

} // namespace

class PaymentJournalWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }
    void init();
    void cleanup();

    void opensWithTodayAndTheRememberedSelectors();
    void selectorsRememberAndSearchesDoNot_data();
    void selectorsRememberAndSearchesDoNot();
    void onlyCtrlClickSelects();
    void rowsColouredByPeriodFollowMidnight();
    void statusLineOfTheCurrentRow();
    void buttonsInOrderUnderTheirRights();
    void toolButtonRemovalClearsTheNoteButtonRemovalAsks();
    void massPaymentWritesEvenAnEmptyAmount();
    void extension_data();
    void extension();
    void totalOfTheShownAmounts();
    void entryComputesAsTheAmountIsTyped_data();
    void entryComputesAsTheAmountIsTyped();
    void entryOpensOnTheStoredPaymentAndOkStoresIt();
    void registerImportOffersTheFileAndAsksBeforeRepeating();
    void printedJournalHoldsTheList();
    void settingsWindowShowsAndWritesSectionOpl();
    void mainWindowOpensOneJournalAndClosingClearsPanels();

private:
    // The store with four pupils; false when the test was skipped or failed.
    bool prepare(const std::optional<QString>& user = std::nullopt);
    ui::PaymentJournalWindow* makeWindow();
    ui::PaymentJournalWindow* open() { return prepare() ? makeWindow() : nullptr; }
    Stored stored(Row row) const;
    void clickRow(Row row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QStringList surnames() const;

    std::unique_ptr<test::UiFixture> f;
    std::unique_ptr<test::FakeStatusPanels> panels;
    std::unique_ptr<ui::PaymentWindows> dialogs;
    std::unique_ptr<ui::PaymentJournalWindow> w;
    QHash<Row, qint64> key;
};

void PaymentJournalWindowTest::init()
{
    f = std::make_unique<test::UiFixture>();
    panels = std::make_unique<test::FakeStatusPanels>();
    key.clear();
}

void PaymentJournalWindowTest::cleanup()
{
    w.reset();
    dialogs.reset();
    panels.reset();
    f.reset();
}

// Four pupils: a period ending today, one expired yesterday, one paid for ten more days and one
// without a period; two classes in two schools.
bool PaymentJournalWindowTest::prepare(const std::optional<QString>& user)
{
    if (!f->open(user))
        return false;
    for (const char* k : {"9А", "10Б"})
        f->db->run("INSERT INTO Klass (Klass) VALUES (?)", {QString::fromUtf8(k)});
    for (const char* s : {"Школа №5", "Гимназия"})
        f->db->run("INSERT INTO Scho (Scho) VALUES (?)", {QString::fromUtf8(s)});
    db::RowWriter rows(
        *f->db, "Ucheniki",
        {"Scho", "Klass", "Fam", "Ima", "Otch", "Nomer", "Pass", "s", "po", "summa", "prim"});
    const QVariant none;
    const std::tuple<Row, const char*, const char*, const char*, const char*, const char*, QDate,
                     QDate, QVariant, QVariant>
        pupils[] = {
            {Alekseev, "Школа №5", "9А", "Алексеев", "79001110001", "1234", kToday.addDays(-30),
             kToday, "100", "наличные"},
            {Borisov, "Школа №5", "9А", "Борисов", "79001110002", "2001", kToday.addDays(-60),
             kToday.addDays(-1), "50", "касса"},
            {Vasiliev, "Гимназия", "10Б", "Васильев", "79002220003", "3001", kToday,
             kToday.addDays(10), "сто", none},
            {Grigoriev, "Школа №5", "10Б", "Григорьев", "79002220004", "3002", {}, {}, none, none},
        };
    for (const auto& [row, school, klass, surname, phone, id, s, po, summa, note] : pupils) {
        rows.append({school, klass, surname, "Петр", "Сергеевич", phone, id, s, po, summa, note});
        key.insert(row, rows.lastKey());
    }
    return true;
}

ui::PaymentJournalWindow* PaymentJournalWindowTest::makeWindow()
{
    dialogs = std::make_unique<ui::PaymentWindows>(*f->ctx, nullptr);
    w = std::make_unique<ui::PaymentJournalWindow>(*f->ctx, *dialogs, *panels);
    w->setClock([] { return kNoon; });
    w->resize(1200, 500);
    w->show();
    w->onActivated();
    return w.get();
}

Stored PaymentJournalWindowTest::stored(Row row) const
{
    QSqlQuery q = f->db->run("SELECT s, po, summa, prim FROM Ucheniki WHERE Schet = ?", {key[row]});
    if (!q.next())
        return {};
    return {db::Dialect::readDate(q.value(0)), db::Dialect::readDate(q.value(1)),
            q.value(2).isNull() ? QStringLiteral("<null>") : q.value(2).toString(),
            q.value(3).toString()};
}

void PaymentJournalWindowTest::clickRow(Row row, Qt::KeyboardModifiers modifiers)
{
    ui::SelectionGrid* grid = w->grid();
    const QRect cell = grid->visualRect(grid->model()->index(int(row), 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

QStringList PaymentJournalWindowTest::surnames() const
{
    QStringList names;
    for (const payments::JournalRow& r : w->model()->rows())
        names << r.surname;
    return names;
}

void PaymentJournalWindowTest::opensWithTodayAndTheRememberedSelectors()
{
    QVERIFY(prepare());
    f->ctx->settings.setValue("gop", "klass", "2"); // "Все", "10Б", "9А"
    makeWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Журнал учёта оплаты"));
    QCOMPARE(w->fromPicker()->date(), kToday);
    QCOMPARE(w->toPicker()->date(), kToday);
    QCOMPARE(w->classBox()->itemText(0), QStringLiteral("Все"));
    QCOMPARE(w->schoolBox()->itemText(0), QStringLiteral("Все"));
    QCOMPARE(w->classBox()->currentText(), QStringLiteral("9А"));
    QCOMPARE(surnames(), QStringList({"Алексеев", "Борисов"}));
    QStringList titles;
    for (int c = 0; c < w->model()->columnCount(); ++c)
        titles << w->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, QStringList({"Школа", "Класс", "Фамилия", "Имя", "Отчество", "Сумма", "С даты",
                                  "По дату", "Телефон", "ID", "Примечание"}));
    QCOMPARE(w->model()->index(0, 6).data().toString(), QStringLiteral("13.02.2010"));
    QCOMPARE(panels->panelText(3), QStringLiteral(" Выбрано 0 (Ctrl + лев.кн.мыши)"));
}

void PaymentJournalWindowTest::selectorsRememberAndSearchesDoNot_data()
{
    QTest::addColumn<SearchField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("surname at the start, any case")
        << SearchField::Surname << "вас" << QStringList{"Васильев"};
    QTest::newRow("surname inside: not found") << SearchField::Surname << "асил" << QStringList{};
    QTest::newRow("ID at the start")
        << SearchField::Id << "30" << QStringList{"Васильев", "Григорьев"};
    QTest::newRow("telephone at the start")
        << SearchField::Phone << "7900111" << QStringList{"Алексеев", "Борисов"};
}

void PaymentJournalWindowTest::selectorsRememberAndSearchesDoNot()
{
    QFETCH(SearchField, field);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    if (!open())
        return;
    f->ctx->settings.setValue("Par", "gu", "1");
    const int gymnasium = w->schoolBox()->findText("Гимназия");
    w->schoolBox()->setCurrentIndex(gymnasium);
    QCOMPARE(surnames(), QStringList{"Васильев"});
    QCOMPARE(f->ctx->settings.value("gop", "scho"), QString::number(gymnasium));
    QCOMPARE(f->ctx->settings.value("gu", "scho"), QString::number(gymnasium));
    QCOMPARE(f->ctx->settings.value("ras", "scho"), QString::number(gymnasium - 1));

    typeInto(w->searchField(field), text);
    QCOMPARE(surnames(), found);
    QCOMPARE(w->schoolBox()->currentIndex(), 0);
    QCOMPARE(w->classBox()->currentIndex(), 0);
    QCOMPARE(f->ctx->settings.value("gop", "scho"), QString::number(gymnasium));

    // Coming back to the window, the remembered choice returns and the search text goes.
    w->onActivated();
    QCOMPARE(w->schoolBox()->currentIndex(), gymnasium);
    QCOMPARE(w->searchField(field)->text(), QString());
    QCOMPARE(surnames(), QStringList{"Васильев"});
}

void PaymentJournalWindowTest::onlyCtrlClickSelects()
{
    if (!open())
        return;
    clickRow(Grigoriev);
    QCOMPARE(w->grid()->currentIndex().row(), int(Grigoriev));
    QCOMPARE(w->selectedKeys(), QList<qint64>{});

    clickRow(Alekseev, Qt::ControlModifier);
    clickRow(Borisov, Qt::ControlModifier);
    QCOMPARE(w->selectedKeys(), QList<qint64>({key[Alekseev], key[Borisov]}));
    QCOMPARE(panels->panelText(3), QStringLiteral(" Выбрано 2 (Ctrl + лев.кн.мыши)"));

    clickRow(Vasiliev); // a plain click moves, the selection stays
    QCOMPARE(w->grid()->currentIndex().row(), int(Vasiliev));
    QCOMPARE(w->selectedKeys().size(), 2);
    QTest::keyClick(w->grid(), Qt::Key_Down);
    QTest::keyClick(w->grid(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w->selectedKeys().size(), 2);

    clickRow(Alekseev, Qt::ControlModifier); // Ctrl+click again leaves the selection
    QCOMPARE(w->selectedKeys(), QList<qint64>{key[Borisov]});

    w->action("Инвертировать выделение")->trigger();
    QCOMPARE(w->selectedKeys(), QList<qint64>({key[Vasiliev], key[Grigoriev], key[Alekseev]}));
    QCOMPARE(w->grid()->currentIndex().row(), int(Borisov));
    QCOMPARE(panels->panelText(3), QStringLiteral(" Выбрано 3 (Ctrl + лев.кн.мыши)"));
}

void PaymentJournalWindowTest::rowsColouredByPeriodFollowMidnight()
{
    if (!open())
        return;
    auto colours = [this](Row row) {
        const QModelIndex i = w->model()->index(int(row), 0);
        return std::pair(i.data(Qt::BackgroundRole).value<QColor>(),
                         i.data(Qt::ForegroundRole).value<QColor>());
    };
    const QColor green(0, 128, 0);
    QCOMPARE(colours(Alekseev), std::pair(QColor(Qt::yellow), QColor(Qt::black)));
    QCOMPARE(colours(Borisov), std::pair(QColor(Qt::red), QColor(Qt::white)));
    QCOMPARE(colours(Vasiliev), std::pair(green, QColor(Qt::white)));
    QCOMPARE(colours(Grigoriev), std::pair(QColor(Qt::white), QColor(Qt::black)));
    QCOMPARE(w->grid()->palette().color(QPalette::Highlight), QColor(166, 202, 240));
    QCOMPARE(w->grid()->palette().color(QPalette::HighlightedText), QColor(Qt::black));

    // A second before midnight the timer is set to wake just after it.
    QDateTime now(kToday, QTime(23, 59, 59));
    w->setClock([&now] { return now; });
    QVERIFY(w->midnightTimer()->isActive());
    QVERIFY(w->midnightTimer()->remainingTime() <= 2000);
    clickRow(Alekseev);
    QCOMPARE(panels->panelText(0), QStringLiteral(" Осталось дней: 0 тел. 79001110001"));

    now = QDateTime(kToday.addDays(1), QTime(0, 0, 1));
    QSignalSpy repainted(w->model(), &QAbstractItemModel::dataChanged);
    QMetaObject::invokeMethod(w->midnightTimer(), "timeout");
    QCOMPARE(repainted.size(), 1);
    QCOMPARE(colours(Alekseev), std::pair(QColor(Qt::red), QColor(Qt::white)));
    QCOMPARE(panels->panelText(0), QStringLiteral(" Осталось дней: -1 тел. 79001110001"));
    QVERIFY(w->midnightTimer()->isActive());
    QVERIFY(w->midnightTimer()->remainingTime() > 23 * 3600 * 1000);
}

void PaymentJournalWindowTest::statusLineOfTheCurrentRow()
{
    if (!open())
        return;
    clickRow(Vasiliev);
    QCOMPARE(panels->panelText(0), QStringLiteral(" Осталось дней: 10 тел. 79002220003"));
    clickRow(Grigoriev); // no period: the panel keeps its text
    QCOMPARE(panels->panelText(0), QStringLiteral(" Осталось дней: 10 тел. 79002220003"));
    clickRow(Borisov);
    QCOMPARE(panels->panelText(0), QStringLiteral(" Осталось дней: -1 тел. 79001110002"));
}

void PaymentJournalWindowTest::buttonsInOrderUnderTheirRights()
{
    QVERIFY(prepare(QStringLiteral("Кассир")));
    security::UserStore users(*f->db);
    QVERIFY(users.add("Кассир"));
    QVERIFY(users.setRights(users.find("Кассир")->key, {{"gp2", true}, {"gp4", true}}));
    makeWindow();

    QStringList hints;
    for (QAction* a : w->findChild<QToolBar*>()->actions())
        if (!a->text().isEmpty() && !a->isSeparator() && a->toolTip() == a->text())
            hints << a->toolTip();
    QCOMPARE(hints,
             QStringList({"Ввести оплату", "Убрать оплату", "Продлить срок оплаты",
                          "Отчёт по оплате", "Инвертировать выделение", "Распечатать журнал оплаты",
                          "Настройка", "Заргузить реестр Свободной кассы",
                          "Загрузить реестр системы \"CyberPlat\""}));
    QVERIFY(!w->action("Ввести оплату")->isEnabled());             // gp1
    QVERIFY(w->action("Убрать оплату")->isEnabled());              // gp2
    QVERIFY(!w->action("Распечатать журнал оплаты")->isEnabled()); // gp3
    QVERIFY(w->action("Настройка")->isEnabled());                  // gp4
    QVERIFY(!w->payButton()->isEnabled());                         // gp5
    QVERIFY(w->removeButton()->isEnabled());
    QVERIFY(w->action("Продлить срок оплаты")->isEnabled());

    // The double click obeys "Ввести оплату": no entry opens.
    bool entryShown = false;
    QTimer::singleShot(0, &dialogs->entry(), [&] {
        entryShown = dialogs->entry().isVisible();
        dialogs->entry().reject();
    });
    const QRect cell = w->grid()->visualRect(w->model()->index(int(Alekseev), 2));
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::qWait(0);
    QVERIFY(!entryShown);
}

void PaymentJournalWindowTest::toolButtonRemovalClearsTheNoteButtonRemovalAsks()
{
    if (!open())
        return;
    clickRow(Alekseev);
    w->action("Убрать оплату")->trigger();
    QCOMPARE(f->asker.questions, QStringList());
    const Stored alekseev = stored(Alekseev);
    QVERIFY(!alekseev.from.isValid() && !alekseev.to.isValid());
    QCOMPARE(alekseev.note, QString());
    QCOMPARE(alekseev.amount, QStringLiteral("100"));

    clickRow(Borisov, Qt::ControlModifier);
    clickRow(Vasiliev, Qt::ControlModifier);
    QTest::mouseClick(w->removeButton(), Qt::LeftButton); // answered No
    QCOMPARE(f->asker.questions, QStringList{"Вы уверены?"});
    QCOMPARE(stored(Borisov).to, kToday.addDays(-1));

    f->asker.confirmAnswers.enqueue(true);
    QTest::mouseClick(w->removeButton(), Qt::LeftButton);
    for (Row row : {Borisov, Vasiliev})
        QVERIFY(!stored(row).from.isValid() && !stored(row).to.isValid());
    QCOMPARE(stored(Borisov).note, QStringLiteral("касса"));
    QCOMPARE(stored(Borisov).amount, QStringLiteral("50"));
    QCOMPARE(w->selectedKeys(), QList<qint64>({key[Vasiliev], key[Borisov]}));
    QCOMPARE(w->model()->index(int(Borisov), 7).data().toString(), QString());
}

void PaymentJournalWindowTest::massPaymentWritesEvenAnEmptyAmount()
{
    if (!open())
        return;
    clickRow(Alekseev, Qt::ControlModifier);
    clickRow(Grigoriev, Qt::ControlModifier);
    w->fromPicker()->setDate(QDate(2010, 4, 1));
    w->toPicker()->setDate(QDate(2010, 4, 30));
    w->amountField()->clear();
    f->asker.confirmAnswers.enqueue(true);
    QTest::mouseClick(w->payButton(), Qt::LeftButton);
    QCOMPARE(f->asker.questions, QStringList{"Вы уверены?"});
    for (Row row : {Alekseev, Grigoriev}) {
        QCOMPARE(stored(row).from, QDate(2010, 4, 1));
        QCOMPARE(stored(row).to, QDate(2010, 4, 30));
        QCOMPARE(stored(row).amount, QStringLiteral("<null>"));
    }
    QCOMPARE(stored(Alekseev).note, QStringLiteral("наличные"));
    QCOMPARE(stored(Borisov).to, kToday.addDays(-1));
}

void PaymentJournalWindowTest::extension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("moved"); // -1: refused with the message
    QTest::newRow("30 days") << "30" << 30;
    QTest::newRow("not a number") << "тридцать" << -1;
}

void PaymentJournalWindowTest::extension()
{
    QFETCH(QString, typed);
    QFETCH(int, moved);
    if (!open())
        return;
    w->schoolBox()->setCurrentIndex(w->schoolBox()->findText("Школа №5"));
    ui::ExtensionDialog* extension = &dialogs->extension();
    whenShown(extension, [typed](ui::ExtensionDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral(" Продлить срок оплаты"));
        QCOMPARE(d->focusWidget(), d->daysField());
        d->daysField()->setText(typed);
        d->accept();
    });
    w->action("Продлить срок оплаты")->trigger();
    if (moved < 0) {
        QCOMPARE(
            f->asker.messages,
            QStringList{"Введите, пожалуйста, количество дней на которое хотите продлить оплату"});
        QCOMPARE(stored(Alekseev).to, kToday);
        return;
    }
    QCOMPARE(f->asker.messages, QStringList());
    QCOMPARE(stored(Alekseev).to, kToday.addDays(moved)); // not selected, but shown
    QCOMPARE(stored(Borisov).to, kToday.addDays(moved - 1));
    QVERIFY(!stored(Grigoriev).to.isValid());
    QCOMPARE(stored(Vasiliev).to, kToday.addDays(10)); // another school: not shown
}

void PaymentJournalWindowTest::totalOfTheShownAmounts()
{
    if (!open())
        return;
    w->action("Отчёт по оплате")->trigger();
    QCOMPARE(f->asker.messages, QStringList{"Итого: 150"});
}

void PaymentJournalWindowTest::entryComputesAsTheAmountIsTyped_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("schit"); // empty: the key missing
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QDate>("until"); // invalid: "По дату:" stays as opened
    QTest::addColumn<QString>("problem");
    const QDate march1(2010, 3, 1);
    QTest::newRow("100 a month from 1 March") << "1"
                                              << "100"
                                              << "" << march1 << "100" << QDate(2010, 4, 1) << "";
    QTest::newRow("February of a non-leap year")
        << "1"
        << "100"
        << "1" << QDate(2010, 2, 1) << "100" << QDate(2010, 3, 4) << "";
    QTest::newRow("5 a day") << "2"
                             << "5"
                             << "" << march1 << "100" << march1.addDays(20) << "";
    QTest::newRow("Schit 0") << "1"
                             << "100"
                             << "0" << march1 << "100" << QDate() << "";
    QTest::newRow("monthly fee too small")
        << "1"
        << "20"
        << "1" << march1 << "100" << QDate() << payments::kFeeTooSmall;
}

void PaymentJournalWindowTest::entryComputesAsTheAmountIsTyped()
{
    QFETCH(QString, how);
    QFETCH(QString, fee);
    QFETCH(QString, schit);
    QFETCH(QDate, from);
    QFETCH(QString, amount);
    QFETCH(QDate, until);
    QFETCH(QString, problem);
    f->open();
    const settings::Settings& s = f->ctx->settings;
    s.setValue("Opl", "How", how);
    s.setValue("Opl", how == u"1" ? "Month" : "Day", fee);
    if (!schit.isEmpty())
        s.setValue("Opl", "Schit", schit);

    ui::PaymentEntryDialog entry(*f->ctx);
    payments::JournalRow row;
    row.surname = "Григорьев";
    row.firstName = "Петр";
    entry.start(row, kToday);
    QCOMPARE(entry.windowTitle(), QStringLiteral(" Ввод оплаты"));
    QCOMPARE(entry.captionLine()->text(), QStringLiteral("Григорьев Петр"));
    QCOMPARE(entry.toPicker()->date(), kToday);
    entry.fromPicker()->setDate(from);
    QTest::keyClicks(entry.amountField(), amount);
    QCOMPARE(entry.toPicker()->date(), until.isValid() ? until : kToday);
    QCOMPARE(entry.problemLabel()->text(), problem);
    QCOMPARE(entry.problemLabel()->isHidden(), problem.isEmpty());
}

void PaymentJournalWindowTest::entryOpensOnTheStoredPaymentAndOkStoresIt()
{
    if (!open())
        return;
    clickRow(Alekseev);
    ui::PaymentEntryDialog* entry = &dialogs->entry();
    whenShown(entry, [](ui::PaymentEntryDialog* d) {
        QCOMPARE(d->captionLine()->text(), QStringLiteral("Алексеев Петр Сергеевич"));
        QCOMPARE(d->fromPicker()->date(), kToday.addDays(-30));
        // The stored amount is shown, not recomputed: the stored end stays.
        QCOMPARE(d->toPicker()->date(), kToday);
        QCOMPARE(d->noteField()->text(), QStringLiteral("наличные"));
        QCOMPARE(d->amountField()->text(), QStringLiteral("100"));
        QCOMPARE(d->focusWidget(), d->amountField());
        d->amountField()->selectAll();
        QTest::keyClicks(d->amountField(), "150"); // 150 div (100 div 28) - 2 = 48 days
        QCOMPARE(d->toPicker()->date(), kToday.addDays(-30 + 48));
        d->noteField()->setText("перевод");
        d->accept();
    });
    const QRect cell = w->grid()->visualRect(w->model()->index(int(Alekseev), 2));
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    const Stored after = stored(Alekseev);
    QCOMPARE(after.from, kToday.addDays(-30));
    QCOMPARE(after.to, kToday.addDays(18));
    QCOMPARE(after.amount, QStringLiteral("150"));
    QCOMPARE(after.note, QStringLiteral("перевод"));
    QCOMPARE(w->grid()->currentIndex().row(), int(Alekseev));
    QCOMPARE(panels->panelText(0), QStringLiteral(" Осталось дней: 18 тел. 79001110001"));
}

void PaymentJournalWindowTest::registerImportOffersTheFileAndAsksBeforeRepeating()
{
    if (!open())
        return;
    const QString path = QDir(f->store.folder()).filePath("reestr.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text::toCp1251(QStringLiteral("1\t05/03/2010 10:15\t1234\t150.00р\r\n")));
    file.close();

    f->asker.filePaths.enqueue(path);
    w->action("Заргузить реестр Свободной кассы")->trigger();
    QCOMPARE(f->asker.openRequests, QStringList{"txt (*.txt)|Файлы реестра"});
    QCOMPARE(f->asker.messages.size(), 1);
    QVERIFY(f->asker.messages[0].startsWith(QStringLiteral("Выполнено!")));
    Stored alekseev = stored(Alekseev);
    QCOMPARE(alekseev.to, kToday.addDays(50));
    QCOMPARE(alekseev.note, QStringLiteral("Дата оплаты:05.03.2010 сумма:150"));
    QCOMPARE(alekseev.amount, QStringLiteral("150"));
    QCOMPARE(w->model()->index(int(Alekseev), 7).data().toString(),
             kToday.addDays(50).toString("dd.MM.yyyy"));

    // The same content again: asked first; No leaves everything.
    f->asker.filePaths.enqueue(path);
    w->action("Заргузить реестр Свободной кассы")->trigger();
    QCOMPARE(f->asker.questions.size(), 1);
    QVERIFY(f->asker.questions[0].startsWith(QStringLiteral("Этот реестр уже загружен")));
    QCOMPARE(stored(Alekseev).to, kToday.addDays(50));

    // A cancelled open dialog does nothing.
    w->action("Загрузить реестр системы \"CyberPlat\"")->trigger();
    QCOMPARE(f->asker.openRequests.size(), 3);
    QCOMPARE(f->asker.messages.size(), 1);
}

void PaymentJournalWindowTest::printedJournalHoldsTheList()
{
    const QDateTime printedAt(kToday, QTime(9, 30));
    const ui::print::BandedReport report = ui::print::paymentJournalReport(
        {{"9А", "Алексеев", "Петр", "Сергеевич", QDate(2010, 2, 13), kToday, "1234"},
         {"10Б", "Григорьев", "Петр", "", {}, {}, "3002"}},
        printedAt);
    QCOMPARE(report.pageHeader, QStringLiteral("Таврел для родителей"));
    QCOMPARE(report.titleLines, QStringList{"Журнал оплаты"});
    QStringList headings;
    for (const ui::print::ReportColumn& c : report.columns)
        headings << c.heading;
    QCOMPARE(headings, QStringList({"№", "Класс", "Фамилия", "Имя", "Отчество", "C", "По", "ID"}));
    QCOMPARE(report.rows.size(), 2);
    QCOMPARE(report.rows[0], QStringList({"9А", "Алексеев", "Петр", "Сергеевич", "13.02.2010",
                                          "15.03.2010", "1234"}));
    QCOMPARE(report.rows[1][4], QString());
    QCOMPARE(report.printedAt, printedAt);
}

void PaymentJournalWindowTest::settingsWindowShowsAndWritesSectionOpl()
{
    f->open();
    ui::PaymentSettingsWindow window(*f->ctx);
    QCOMPARE(window.windowTitle(), QStringLiteral(" Настройка журнала оплаты"));
    QCOMPARE(window.monthlyButton()->text(), QStringLiteral("Абонентская плата в месяц:"));
    QCOMPARE(window.dailyButton()->text(), QStringLiteral("Абонентская плата в день:"));
    QCOMPARE(window.box("Schit")->text(), QStringLiteral("Считать:"));
    QCOMPARE(window.box("Otp")->text(), QStringLiteral("Отправлять за"));
    QCOMPARE(window.field("Za")->toolTip(),
             QStringLiteral("можно несколько дней, через запятую (1,2)"));
    QCOMPARE(window.box("Dat")->text(),
             QStringLiteral("Добавить в сообщение день по который оплачено"));
    QCOMPARE(window.box("id")->text(), QStringLiteral("Добавить в сообщение текст и ID "));

    // A fresh file: the defaults, with "Считать:" off in this window.
    window.show();
    QVERIFY(window.monthlyButton()->isChecked());
    QCOMPARE(window.field("Month")->text(), QStringLiteral("100"));
    QCOMPARE(window.field("Day")->text(), QStringLiteral("5"));
    QVERIFY(!window.box("Schit")->isChecked());
    window.box("Schit")->setChecked(true);
    window.field("Mess")->setText("Срок оплаты истекает");
    window.accept();
    QFile ini(f->ctx->settings.filePath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString written = text::fromCp1251(ini.readAll());
    ini.close();
    QVERIFY2(written.contains(QStringLiteral("how=1")), qPrintable(written));
    for (const char* k :
         {"Month", "Day", "Schit", "os", "Otp", "Za", "Mess", "Dat", "id", "idMess"})
        QVERIFY2(written.contains(u'\n' + QLatin1String(k) + u'='), k);
    const settings::Settings& s = f->ctx->settings;
    QCOMPARE(s.value("Opl", "Schit"), QStringLiteral("1"));
    QCOMPARE(s.value("Opl", "Mess"), QStringLiteral("Срок оплаты истекает"));

    // The fee mode is found whatever the letter case of its key; "Отмена" writes nothing.
    s.setValue("Opl", "HOW", "2");
    window.show();
    QVERIFY(window.dailyButton()->isChecked());
    QVERIFY(window.box("Schit")->isChecked());
    window.field("Za")->setText("1,2");
    window.reject();
    QCOMPARE(s.value("Opl", "Za"), QStringLiteral("0"));
}

void PaymentJournalWindowTest::mainWindowOpensOneJournalAndClosingClearsPanels()
{
    f->open();
    ui::MainWindow main(*f->ctx);
    main.applyRights();
    QAction* item = main.action("paymentJournal");
    QVERIFY(item->isEnabled());
    QVERIFY(main.findChild<QToolBar*>("ToolBar1")->actions().contains(item));
    item->trigger();
    item->trigger();
    const auto journals = main.mdiArea()->subWindowList();
    QCOMPARE(journals.size(), 1);
    QCOMPARE(journals[0]->widget()->objectName(), QStringLiteral("Form21"));
    QCOMPARE(main.panelText(3), QStringLiteral(" Выбрано 0 (Ctrl + лев.кн.мыши)"));
    main.setPanelText(0, "x");
    journals[0]->close();
    QCOMPARE(main.panelText(0), QString());
    QCOMPARE(main.panelText(3), QString());
}

QTEST_MAIN(PaymentJournalWindowTest)
#include "tst_payment_journal_window.moc"
