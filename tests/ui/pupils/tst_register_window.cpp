#include "core/db/row_writer.h"
#include "core/settings/window_memory.h"
#include "support/fake_shell.h"
#include "support/ui_fixture.h"
#include "ui/main/main_window.h"
#include "ui/main/shared_dialogs.h"
#include "ui/main/startup.h"
#include "ui/pupils/pupil_editor.h"
#include "ui/pupils/register_window.h"
#include "ui/pupils/transfer_dialog.h"
#include "ui/shell/record_dialogs.h"
#include "ui/settings/parameters_window.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

using namespace tavrel;
using pupils::SearchField;

namespace {

// Answers the next modal dialog with `answer` once it is shown.
template <typename Dialog, typename Answer> void whenShown(Dialog* dialog, Answer answer)
{
    QTimer::singleShot(0, dialog, [dialog, answer] {
        QTRY_VERIFY(dialog->isVisible());
        answer(dialog);
    });
}

// Records what the register asks of the shared dialogs; the pupil editor "stores" every time.
class FakeRecordDialogs : public ui::RecordDialogs
{
public:
    QStringList calls;
    QList<qint64> selected; // of the last message or homework opening
    QList<qint64> listed;   // of the last homework opening

    bool addPupil(const QString& school, const QString& klass) override
    {
        calls << "addPupil " + school + ' ' + klass;
        return true;
    }
    bool editPupil(qint64 key) override { return record("editPupil", key); }
    void transferPupil(qint64 key) override { record("transferPupil", key); }
    void addGrade(const records::RecordSource& p) override { record("addGrade", p.pupilKey); }
    void addMessage(const ui::MessageDialog::Opening& o) override
    {
        record("addMessage", o.pupil.pupilKey);
        selected = o.selected;
    }
    void addHomework(const ui::HomeworkTarget& t) override
    {
        record("addHomework", t.pupil.pupilKey);
        selected = t.selected;
        listed = t.listed();
    }
    void showGrades(const records::RecordSource& p) override { record("showGrades", p.pupilKey); }
    void showMessages(const records::RecordSource& p) override
    {
        record("showMessages", p.pupilKey);
    }
    void showHomework(const records::RecordSource& p) override
    {
        record("showHomework", p.pupilKey);
    }

private:
    bool record(const char* call, qint64 key)
    {
        calls << QStringLiteral("%1 %2").arg(QLatin1String(call)).arg(key);
        return true;
    }
};

} // namespace

class RegisterWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }
    void init();
    void cleanup();

    void oneRegisterWindow();
    void selectorsFilter_data();
    void selectorsFilter();
    void paidOnlyFilter();
    void searches();
    void crossWindowWrites();
    void deleteCascades();
    void transferMovesRecords();
    void invertSelection();
    void newPupilNeedsClassAndSchool();
    void editorNewPupilDefaults();
    void editorKeepsOtherCarrierAndClearsEmail();
    void editorKeepsStoredNames_data();
    void editorKeepsStoredNames();
    void plainClickOnlyMovesTheCurrentRow();
    void columnsFitContentsAndKeepTheUsersWidths();
    void parametersButtonOpensParameters();
    void quotedNamesWork();
    void rightsGovernButtonsAndDoubleClick();
    void printsTheFilteredList();
    void buttonsReachTheSharedDialogs();

private:
    qint64 add(const QString& scho, const QString& klass, const QString& fam,
               const QVariant& po = QDate(2099, 1, 1),
               const QString& nomer = QStringLiteral("79000000000"), const QString& op = QString(),
               const QString& email = QString());
    ui::RegisterWindow* openRegister();
    QStringList listed(ui::RegisterWindow* w);

    std::unique_ptr<test::UiFixture> f;
    std::unique_ptr<ui::MainWindow> main;
};

void RegisterWindowTest::init()
{
    f = std::make_unique<test::UiFixture>();
    f->open();
    db::RowWriter refs(*f->db, "Klass", {"Klass"});
    for (const char* k : {"10А", "5А", "5Б", "6В"})
        refs.append({QString::fromUtf8(k)});
    db::RowWriter schools(*f->db, "Scho", {"Scho"});
    schools.append({"Школа 1"});
    schools.append({"Школа 2"});
    db::RowWriter carriers(*f->db, "operators", {"Operator"});
    carriers.append({"Связь"});
    carriers.append({"Модем"});
    main = std::make_unique<ui::MainWindow>(*f->ctx);
}

void RegisterWindowTest::cleanup()
{
    main.reset();
    f.reset();
}

qint64 RegisterWindowTest::add(const QString& scho, const QString& klass, const QString& fam,
                               const QVariant& po, const QString& nomer, const QString& op,
                               const QString& email)
{
    db::RowWriter w(*f->db, "Ucheniki",
                    {"Scho", "Klass", "Fam", "Ima", "po", "Nomer", "Operator", "Email"});
    w.append({scho, klass, fam, "Имя", po, nomer, op.isEmpty() ? QVariant() : op,
              email.isEmpty() ? QVariant() : email});
    return w.lastKey();
}

ui::RegisterWindow* RegisterWindowTest::openRegister()
{
    main->action("registerJournal")->trigger();
    QMdiSubWindow* sub = main->findJournal("Form4");
    auto* w = sub ? qobject_cast<ui::RegisterWindow*>(sub->widget()) : nullptr;
    if (w)
        w->onActivated();
    return w;
}

QStringList RegisterWindowTest::listed(ui::RegisterWindow* w)
{
    QStringList out;
    QAbstractItemModel* m = w->grid()->model();
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 3).data().toString();
    return out;
}

void RegisterWindowTest::oneRegisterWindow()
{
    main->action("registerJournal")->trigger();
    main->action("registerJournal")->trigger();
    QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
    QVERIFY(main->findJournal("Form4")->isMaximized());
    QCOMPARE(main->findJournal("Form4")->widget()->windowTitle(), QStringLiteral(" Ученики"));
}

void RegisterWindowTest::selectorsFilter_data()
{
    QTest::addColumn<int>("klass");
    QTest::addColumn<int>("scho");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("class, school Все") << 2 << 0 << QStringList{"Алов", "Бобров", "Яков"};
    QTest::newRow("school only") << 0 << 2 << QStringList{"Бобров", "Вилов"};
    QTest::newRow("both Все") << 0 << 0 << QStringList{"Алов", "Бобров", "Яков", "Вилов"};
}

void RegisterWindowTest::selectorsFilter()
{
    QFETCH(int, klass);
    QFETCH(int, scho);
    add("Школа 1", "5А", "Яков");
    add("Школа 2", "5А", "Бобров");
    add("Школа 1", "5А", "Алов");
    add("Школа 2", "6В", "Вилов");
    ui::RegisterWindow* w = openRegister();
    QVERIFY(w);
    QCOMPARE(w->classBox()->itemText(0), QStringLiteral("Все"));
    QCOMPARE(w->classBox()->itemText(2), QStringLiteral("5А"));
    w->classBox()->setCurrentIndex(klass);
    w->schoolBox()->setCurrentIndex(scho);
    QFETCH(QStringList, expected);
    QCOMPARE(listed(w), expected);
    QCOMPARE(main->panelText(0), QStringLiteral("Всего: %1").arg(expected.size()));
}

void RegisterWindowTest::paidOnlyFilter()
{
    const QDate today = QDate::currentDate();
    add("Школа 1", "5А", "Вчера", today.addDays(-1));
    add("Школа 1", "5А", "Сегодня", today);
    add("Школа 1", "5А", "Никогда", QVariant());
    f->ctx->settings.setValue("Par", "neo", "1");
    ui::RegisterWindow* w = openRegister();
    QCOMPARE(listed(w), QStringList{"Сегодня"});
    // The searches ignore the paid-only switch.
    w->search(SearchField::Surname, "");
    QCOMPARE(listed(w).size(), 3);
}

void RegisterWindowTest::searches()
{
    add("Школа 1", "5А", "Петров", QDate(2099, 1, 1), "79001234567");
    add("Школа 1", "5Б", "Сидоров", QDate(2099, 1, 1), "78009001234");
    f->ctx->settings.setValue("gu", "klass", "2");
    ui::RegisterWindow* w = openRegister();
    QCOMPARE(w->classBox()->currentIndex(), 2);
    w->searchField(SearchField::Phone)->setText("7900");
    emit w->searchField(SearchField::Phone)->textEdited("7900");
    QCOMPARE(listed(w), QStringList{"Петров"});
    QCOMPARE(w->classBox()->currentIndex(), 0); // reset without being remembered
    w->search(SearchField::Phone, "1234");      // inside the number only: not found
    QCOMPARE(listed(w), QStringList{});
    w->search(SearchField::Surname, "РОВ");
    QCOMPARE(listed(w), QStringList({"Петров", "Сидоров"}));
    QCOMPARE(f->ctx->settings.value("gu", "klass"), QStringLiteral("2"));
    w->onActivated();
    QCOMPARE(w->classBox()->currentIndex(), 2);
    // The remembered selectors took over: the search text went with the search.
    QCOMPARE(w->searchField(SearchField::Phone)->text(), QString());
    w->searchField(SearchField::Surname)->setText("РОВ");
    emit w->searchField(SearchField::Surname)->textEdited("РОВ");
    w->classBox()->setCurrentIndex(3);
    QCOMPARE(w->searchField(SearchField::Surname)->text(), QString());
    QCOMPARE(listed(w), QStringList{"Сидоров"});
}

void RegisterWindowTest::crossWindowWrites()
{
    f->ctx->settings.setValue("Par", "gu", "1");
    ui::RegisterWindow* w = openRegister();
    w->classBox()->setCurrentIndex(3);
    const settings::WindowMemory m(f->ctx->settings);
    using settings::Journal;
    for (Journal j : {Journal::PupilRegister, Journal::GradeJournal, Journal::PaymentJournal,
                      Journal::SendJournal})
        QCOMPARE(m.position(j, settings::Selector::Klass), 3);
    QCOMPARE(m.position(Journal::Timetable, settings::Selector::Klass), 2);
    w->classBox()->setCurrentIndex(0);
    QCOMPARE(m.position(Journal::Timetable, settings::Selector::Klass), 0);
}

void RegisterWindowTest::deleteCascades()
{
    const qint64 gone = add("Школа 1", "5А", "Уходит");
    const qint64 stays = add("Школа 1", "5А", "Остаётся");
    for (qint64 k : {gone, stays})
        f->db->run("INSERT INTO Base (Ssil, Ocenka) VALUES (?, '5')", {k});
    ui::RegisterWindow* w = openRegister();
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 3)); // "Уходит" sorts second
    QCOMPARE(w->currentValue("Fam"), QStringLiteral("Уходит"));
    w->deleteCurrentPupil(); // No
    QCOMPARE(f->asker.questions.last(), QStringLiteral("Удалить выбранного ученика?"));
    QCOMPARE(listed(w).size(), 2);
    f->asker.confirmAnswers << true;
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 3));
    w->deleteCurrentPupil();
    QCOMPARE(listed(w), QStringList{"Остаётся"});
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Base")->toInt(), 1);
    QCOMPARE(main->panelText(2), QStringLiteral(" Всего в базе: 1"));
}

void RegisterWindowTest::transferMovesRecords()
{
    const qint64 key = add("Школа 1", "5А", "Петров");
    f->db->run("INSERT INTO Mess (Ssil, Klass, Mess) VALUES (?, '5А', 'x')", {key});
    ui::RegisterWindow* w = openRegister();
    whenShown(&main->dialogs().transferDialog(), [](ui::TransferDialog* d) {
        QCOMPARE(d->classBox()->currentIndex(), 0);
        d->classBox()->setCurrentIndex(d->classBox()->findText("6В"));
        d->accept();
    });
    w->transfer();
    QCOMPARE(f->db->scalar("SELECT Klass FROM Ucheniki")->toString(), QStringLiteral("6В"));
    QCOMPARE(f->db->scalar("SELECT Klass FROM Mess")->toString(), QStringLiteral("6В"));
}

void RegisterWindowTest::invertSelection()
{
    for (int i = 0; i < 10; ++i)
        add("Школа 1", "5А", QStringLiteral("Ученик%1").arg(i));
    ui::RegisterWindow* w = openRegister();
    QItemSelectionModel* sel = w->grid()->selectionModel();
    for (int r : {0, 4, 9})
        sel->select(w->grid()->model()->index(r, 1),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(main->panelText(3), QStringLiteral(" Выбрано 3 (Ctrl + лев.кн.мыши)"));
    w->invertSelection();
    QCOMPARE(w->selectedKeys().size(), 7);
    QCOMPARE(main->panelText(3), QStringLiteral(" Выбрано 7 (Ctrl + лев.кн.мыши)"));
    QCOMPARE(w->grid()->currentIndex().row(), 9);
    main->findJournal("Form4")->close();
    QCOMPARE(main->panelText(3), QString());
    QCOMPARE(main->panelText(0), QString());
}

void RegisterWindowTest::newPupilNeedsClassAndSchool()
{
    ui::RegisterWindow* w = openRegister();
    w->classBox()->setCurrentIndex(2);
    w->newPupil();
    QCOMPARE(f->asker.messages.last(), QStringLiteral("Пожалуйста, выберите класс и школу"));
    QVERIFY(!main->dialogs().pupilEditor().isVisible());

    w->schoolBox()->setCurrentIndex(2);
    whenShown(&main->dialogs().pupilEditor(), [](ui::PupilEditor* e) {
        // An empty list: school and class come from the register's selectors.
        QCOMPARE(e->schoolBox()->currentText(), QStringLiteral("Школа 2"));
        QCOMPARE(e->classBox()->currentText(), QStringLiteral("5А"));
        e->field("Фамилия:")->setText("Новиков");
        e->field("Имя:")->setText("Никита");
        e->accept();
    });
    w->newPupil();
    QCOMPARE(listed(w), QStringList{"Новиков"});
    QCOMPARE(main->panelText(2), QStringLiteral(" Всего в базе: 1"));
}

void RegisterWindowTest::editorNewPupilDefaults()
{
    ui::PupilEditor* e = &main->dialogs().pupilEditor();
    e->startNew("Школа 1", "Нет такого");
    QCOMPARE(e->windowTitle(), QStringLiteral(" Ввод нового ученика"));
    QCOMPARE(e->carrierBox()->currentText(), QStringLiteral("Модем"));
    QCOMPARE(e->classBox()->currentText(), QString());
    e->classBox()->setEditText("11Я"); // a class that is not in the list is stored as typed
    e->tariffBox()->setCurrentIndex(1);
    e->field("Фамилия:")->setText("Фамилия");
    e->accept();
    QCOMPARE(f->asker.messages.last(), QStringLiteral("Что-то не ввели!"));
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Ucheniki")->toInt(), 0);
    e->field("Имя:")->setText("Имя");
    e->accept();
    QSqlQuery q = f->db->run("SELECT Klass, Operator, Tarif, Nomer, Email FROM Ucheniki");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("11Я"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Модем"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Второй"));
    QCOMPARE(q.value(3).toString(), QString());
    QVERIFY(!q.value(3).isNull()); // stored as the empty text shown
    e->showTariffHelp();
    QCOMPARE(f->asker.messages.last(),
             QStringLiteral("Первый - сообщения;\nВторой   - сообщения, оценки;\n"
                            "Третий   - сообщения, оценки, домашнее задание."));
}

void RegisterWindowTest::editorKeepsOtherCarrierAndClearsEmail()
{
    const qint64 withMail =
        add("Школа 1", "5А", "Почтов", QDate(2099, 1, 1), "7", "Модем", "p@mail.example");
    const qint64 other = add("Школа 1", "5А", "Связев", QDate(2099, 1, 1), "7", "Связь");
    const qint64 gone = add("Школа 1", "5А", "Удалёнов", QDate(2099, 1, 1), "7", "Исчезнувший");
    ui::PupilEditor* e = &main->dialogs().pupilEditor();
    QVERIFY(e->startEdit(withMail));
    QCOMPARE(e->windowTitle(), QStringLiteral("Редактирование"));
    QCOMPARE(e->field("Email:")->text(), QStringLiteral("p@mail.example"));
    QVERIFY(e->startEdit(other));
    QCOMPARE(e->carrierBox()->currentText(), QStringLiteral("Связь"));
    QCOMPARE(e->field("Email:")->text(), QString());
    e->accept();
    QCOMPARE(f->db->scalar("SELECT Operator FROM Ucheniki WHERE Schet = ?", {other})->toString(),
             QStringLiteral("Связь"));
    QCOMPARE(f->db->scalar("SELECT Email FROM Ucheniki WHERE Schet = ?", {other})->toString(),
             QString());
    // A carrier deleted from the list stays the pupil's carrier until the user chooses another.
    QVERIFY(e->startEdit(gone));
    QCOMPARE(e->carrierBox()->currentText(), QStringLiteral("Исчезнувший"));
}

void RegisterWindowTest::editorKeepsStoredNames_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("class in another letter case") << "Klass"
                                                  << "5а";
    QTest::newRow("class renamed since") << "Klass"
                                         << "7Я";
    QTest::newRow("school in another letter case") << "Scho"
                                                   << "школа 1";
    QTest::newRow("carrier in another letter case") << "Operator"
                                                    << "связь";
    QTest::newRow("tariff typed by hand") << "Tarif"
                                          << "второй";
}

// What the pupil's row holds is shown and written back unless the user chooses another.
void RegisterWindowTest::editorKeepsStoredNames()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    const qint64 key = add("Школа 1", "5А", "Хранимова", QDate(2099, 1, 1), "7", "Связь");
    f->db->run(QStringLiteral("UPDATE Ucheniki SET %1 = ?").arg(column), {stored});
    ui::PupilEditor* e = &main->dialogs().pupilEditor();
    QVERIFY(e->startEdit(key));
    const QHash<QString, QComboBox*> boxes{{"Klass", e->classBox()},
                                           {"Scho", e->schoolBox()},
                                           {"Operator", e->carrierBox()},
                                           {"Tarif", e->tariffBox()}};
    QCOMPARE(boxes.value(column)->currentText(), stored);
    e->accept();
    QCOMPARE(f->db->scalar(QStringLiteral("SELECT %1 FROM Ucheniki").arg(column))->toString(),
             stored);

    // A new pupil takes the register's names as the list spells them.
    e->startNew("школа 1", "5а");
    QCOMPARE(e->schoolBox()->currentText(), QStringLiteral("Школа 1"));
    QCOMPARE(e->classBox()->currentText(), QStringLiteral("5А"));
}

void RegisterWindowTest::plainClickOnlyMovesTheCurrentRow()
{
    for (int i = 0; i < 5; ++i)
        add("Школа 1", "5А", QStringLiteral("Ученик%1").arg(i));
    ui::RegisterWindow* w = openRegister();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QTableView* grid = w->grid();
    auto click = [grid](int row, Qt::KeyboardModifiers keys = {}) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, cell.center());
    };
    click(0);
    QCOMPARE(grid->currentIndex().row(), 0);
    click(1, Qt::ControlModifier);
    click(3, Qt::ControlModifier);
    QCOMPARE(main->panelText(3), QStringLiteral(" Выбрано 2 (Ctrl + лев.кн.мыши)"));
    click(4);
    QCOMPARE(grid->currentIndex().row(), 4);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(grid->currentIndex().row(), 3);
    click(1, Qt::ControlModifier); // a second Ctrl + click takes the row out again
    QCOMPARE(main->panelText(3), QStringLiteral(" Выбрано 1 (Ctrl + лев.кн.мыши)"));
    QCOMPARE(w->selectedKeys().size(), 1);
    QCOMPARE(grid->model()->index(grid->selectionModel()->selectedRows().value(0).row(), 3).data(),
             QVariant("Ученик3"));
}

void RegisterWindowTest::columnsFitContentsAndKeepTheUsersWidths()
{
    const qint64 key = add("Школа 1", "5А", "Петрова", QDate(2099, 1, 1), "+79001234567");
    f->db->run("UPDATE Ucheniki SET fio = ? WHERE Schet = ?", {"Петрова Анна Сергеевна", key});
    ui::RegisterWindow* w = openRegister();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QTableView* grid = w->grid();
    const int phone = int(pupils::registerColumns().indexOf("Nomer")) + 1;
    const int parent = int(pupils::registerColumns().indexOf("fio")) + 1;
    QFont bold = grid->horizontalHeader()->font();
    const QFontMetrics titles(bold), cells(grid->font());
    QVERIFY(grid->columnWidth(phone) > cells.horizontalAdvance("+79001234567"));
    QVERIFY(grid->columnWidth(parent) > cells.horizontalAdvance("Петрова Анна Сергеевна"));
    QVERIFY(grid->columnWidth(parent) > titles.horizontalAdvance("ФИО род."));
    QVERIFY(!grid->wordWrap());

    grid->setColumnWidth(phone, 333); // as the user drags it
    w->onActivated();
    w->search(SearchField::Surname, "Пет");
    QCOMPARE(grid->columnWidth(phone), 333);
}

void RegisterWindowTest::parametersButtonOpensParameters()
{
    ui::RegisterWindow* w = openRegister();
    QAction* parameters = w->action("Параметры");
    QVERIFY(parameters->isEnabled());
    bool shown = false;
    whenShown(&main->dialogs().parametersWindow(), [&shown](QDialog* d) {
        shown = true;
        d->reject();
    });
    parameters->trigger();
    QVERIFY(shown);
}

void RegisterWindowTest::quotedNamesWork()
{
    ui::RegisterWindow* w = openRegister();
    w->classBox()->setCurrentIndex(2);
    w->schoolBox()->setCurrentIndex(1);
    const QString name = QStringLiteral("О\"Нил-Д'Арк");
    whenShown(&main->dialogs().pupilEditor(), [name](ui::PupilEditor* e) {
        e->field("Фамилия:")->setText(name);
        e->field("Имя:")->setText("Жанна");
        e->accept();
    });
    w->newPupil();
    w->search(SearchField::Surname, "\"нил-д'");
    QCOMPARE(listed(w), QStringList{name});
    whenShown(&main->dialogs().pupilEditor(), [](ui::PupilEditor* e) {
        e->field("Имя:")->setText("Жан \"Второй\"");
        e->accept();
    });
    w->editCurrentPupil();
    QCOMPARE(f->db->scalar("SELECT Ima FROM Ucheniki")->toString(),
             QStringLiteral("Жан \"Второй\""));
    QCOMPARE(w->currentValue("Ima"), QStringLiteral("Жан \"Второй\""));
    f->asker.confirmAnswers << true;
    w->deleteCurrentPupil();
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Ucheniki")->toInt(), 0);
}

void RegisterWindowTest::rightsGovernButtonsAndDoubleClick()
{
    add("Школа 1", "5А", "Петров");
    f->ctx->signedInUser = "Учитель";
    f->db->run("INSERT INTO Prav (Login, gu1) VALUES ('Учитель', ?)", {true});
    ui::RegisterWindow* w = openRegister();
    QVERIFY(w->action("Новый ученик")->isEnabled());
    QVERIFY(!w->action("Редактирование")->isEnabled());
    QVERIFY(!w->action("Удалить")->isEnabled());
    QVERIFY(w->action("Перевод в другой класс")->isEnabled()); // no right governs it
    QVERIFY(w->action("Параметры")->isEnabled());
    QVERIFY(!w->action("Новая оценка")->isEnabled());
    // Double click obeys the edit button's right: no editor opens.
    emit w->grid()->doubleClicked(w->grid()->model()->index(0, 3));
    QVERIFY(!main->dialogs().pupilEditor().isVisible());
}

void RegisterWindowTest::printsTheFilteredList()
{
    add("Школа 1", "5А", "Петров", QDate(2099, 1, 1), "79001", "Связь");
    add("Школа 1", "6В", "Иванов");
    ui::RegisterWindow* w = openRegister();
    w->classBox()->setCurrentIndex(2);
    const QList<ui::print::PupilListLine> lines = w->printLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].className, QStringLiteral("5А"));
    QCOMPARE(lines[0].surname, QStringLiteral("Петров"));
    QCOMPARE(lines[0].phone, QStringLiteral("79001"));
    QCOMPARE(lines[0].carrier, QStringLiteral("Связь"));
    QVERIFY(w->action("Распечатать список учеников")->isEnabled());
}

// Without a main window: the buttons hand the current pupil, the selection and the list to the
// shared dialogs, and adding or deleting a pupil tells that the count may have changed.
void RegisterWindowTest::buttonsReachTheSharedDialogs()
{
    const qint64 first = add("Школа 1", "5А", "Алов");
    const qint64 second = add("Школа 1", "5А", "Бобров");
    test::FakeStatusPanels panels;
    FakeRecordDialogs dialogs;
    test::FakeSettingsWindows settingsWindows;
    ui::RegisterWindow w(*f->ctx, panels, dialogs, settingsWindows);
    QSignalSpy countChanged(&w, &ui::RegisterWindow::pupilCountChanged);
    w.onActivated();
    QCOMPARE(panels.panelText(0), QStringLiteral("Всего: 2"));
    w.grid()->selectionModel()->select(w.grid()->model()->index(1, 1),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(panels.panelText(3), QStringLiteral(" Выбрано 1 (Ctrl + лев.кн.мыши)"));

    for (const char* hint : {"Новая оценка", "Новое сообщение/Расписание", "Новое домашнее задание",
                             "Просмотр оценок", "Просмотр сообщений", "Просмотр домашнего задания",
                             "Перевод в другой класс", "Редактирование", "Параметры"})
        w.action(QString::fromUtf8(hint))->trigger();
    const QString key = QString::number(first);
    QCOMPARE(dialogs.calls,
             QStringList({"addGrade " + key, "addMessage " + key, "addHomework " + key,
                          "showGrades " + key, "showMessages " + key, "showHomework " + key,
                          "transferPupil " + key, "editPupil " + key}));
    QCOMPARE(dialogs.selected, QList<qint64>{second});
    QCOMPARE(dialogs.listed, QList<qint64>({first, second}));
    QCOMPARE(settingsWindows.parametersOpened, 1);
    QCOMPARE(countChanged.count(), 0);

    w.classBox()->setCurrentIndex(w.classBox()->findText("5А"));
    w.schoolBox()->setCurrentIndex(w.schoolBox()->findText("Школа 1"));
    w.newPupil();
    QCOMPARE(dialogs.calls.last(), QStringLiteral("addPupil Школа 1 5А"));
    QCOMPARE(countChanged.count(), 1);
    f->asker.confirmAnswers << true;
    w.deleteCurrentPupil();
    QCOMPARE(countChanged.count(), 2);
}

QTEST_MAIN(RegisterWindowTest)
#include "tst_register_window.moc"
