#include "core/db/row_writer.h"
#include "support/ui_fixture.h"
#include "ui/main/main_window.h"
#include "ui/main/startup.h"
#include "ui/schedule/swap_dialog.h"
#include "ui/schedule/timetable_window.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTimer>

using namespace tavrel;

namespace {

// Answers the swap dialog with two numbers once it is shown.
void answerSwap(ui::LessonSwapDialog* dialog, int first, int second)
{
    QTimer::singleShot(0, dialog, [=] {
        QTRY_VERIFY(dialog->isVisible());
        dialog->firstBox()->setCurrentIndex(first - 1);
        dialog->secondBox()->setCurrentIndex(second - 1);
        dialog->accept();
    });
}

} // namespace

class TimetableWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }
    void init();
    void cleanup();

    void showsSixDaysOfTheChosenClassAndSchool();
    void homeInsertsBeforeTheCurrentLesson();
    void endAndDoubleClickAddAtTheEnd();
    void deleteKeyRenumbers();
    void swapExchangesTwoLessons();
    void swapDialogRefusesReversedNumbers();
    void refusals_data();
    void refusals();
    void teacherSubjectAndNumber();
    void selectorsRememberedForTheOtherJournals();
    void rightsGovernButtonsAndKeys();
    void mainMenuOpensOneTimetable();

private:
    void addLessons(const QString& scho, const QString& klass, int dn, const QStringList& subjects);
    QStringList shown(int day) const;
    ui::TimetableWindow* openWindow();
    void focusDay(int day, int row = -1);

    std::unique_ptr<test::UiFixture> f;
    std::unique_ptr<ui::TimetableWindow> w;
    QList<refs::Subject> subjectAnswers;
    QList<QString> teacherAnswers;
    QList<int> pickModes;
};

void TimetableWindowTest::init()
{
    f = std::make_unique<test::UiFixture>();
    f->open();
    db::RowWriter classes(*f->db, "Klass", {"Klass"});
    classes.append({"5А"});
    classes.append({"6Б"});
    db::RowWriter schools(*f->db, "Scho", {"Scho"});
    schools.append({"Школа 1"});
    schools.append({"Школа 2"});
    subjectAnswers.clear();
    teacherAnswers.clear();
    pickModes.clear();
}

void TimetableWindowTest::cleanup()
{
    w.reset();
    f.reset();
}

void TimetableWindowTest::addLessons(const QString& scho, const QString& klass, int dn,
                                     const QStringList& subjects)
{
    db::RowWriter rows(*f->db, "Ras", {"Scho", "klass", "dn", "por", "predmet", "prkn"});
    for (int i = 0; i < subjects.size(); ++i)
        QVERIFY(rows.append({scho, klass, dn, i + 1, subjects[i], subjects[i].left(3)}));
}

QStringList TimetableWindowTest::shown(int day) const
{
    QStringList out;
    const QTableWidget* grid = w->dayGrid(day);
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, 0)->text() + u' ' + grid->item(r, 1)->text() +
                   (grid->item(r, 2)->text().isEmpty() ? QString()
                                                       : u' ' + grid->item(r, 2)->text());
    return out;
}

ui::TimetableWindow* TimetableWindowTest::openWindow()
{
    ui::LessonPickers pickers;
    pickers.subject = [this](int mode) -> std::optional<refs::Subject> {
        pickModes << mode;
        if (subjectAnswers.isEmpty())
            return std::nullopt;
        return subjectAnswers.takeFirst();
    };
    pickers.teacher = [this](int mode) -> std::optional<QString> {
        pickModes << mode;
        if (teacherAnswers.isEmpty())
            return std::nullopt;
        return teacherAnswers.takeFirst();
    };
    w = std::make_unique<ui::TimetableWindow>(*f->ctx, pickers);
    w->resize(1000, 700);
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the timetable window did not become active");
    w->onActivated();
    return w.get();
}

void TimetableWindowTest::focusDay(int day, int row)
{
    QTableWidget* grid = w->dayGrid(day);
    grid->setFocus();
    if (row >= 0)
        grid->setCurrentCell(row, 1);
    QTRY_COMPARE(w->focusedDay(), day);
}

void TimetableWindowTest::showsSixDaysOfTheChosenClassAndSchool()
{
    addLessons("Школа 1", "5А", 1, {"Математика", "Физика"});
    addLessons("Школа 2", "5А", 1, {"Пение"});
    addLessons("Школа 1", "5А", 6, {"Труд"});
    openWindow();
    QCOMPARE(w->schoolBox()->currentText(), "Школа 1");
    QCOMPARE(w->classBox()->currentText(), "5А");
    QCOMPARE(shown(1), QStringList({"1 Математика", "2 Физика"}));
    QCOMPARE(w->totalLabel(1)->text(), "Всего: 2");
    QCOMPARE(w->totalLabel(2)->text(), "Всего: 0");
    QCOMPARE(shown(6), QStringList({"1 Труд"}));
    // The current row of each day is its last lesson.
    QCOMPARE(w->dayGrid(1)->currentRow(), 1);
    for (int day = 1; day <= 6; ++day)
        QCOMPARE(w->dayGrid(day)->horizontalHeaderItem(2)->text(),
                 day == 4 ? QStringLiteral("Учителя") : QStringLiteral("Учитель"));

    // A button without work of its own yet is never enabled, whoever is signed in.
    QVERIFY(!w->action("Распечатать расписание - в следующей версии")->isEnabled());

    // The same class name in another school is another timetable.
    w->schoolBox()->setCurrentIndex(1);
    QCOMPARE(shown(1), QStringList({"1 Пение"}));
    QCOMPARE(shown(6), QStringList());
}

void TimetableWindowTest::homeInsertsBeforeTheCurrentLesson()
{
    addLessons("Школа 1", "5А", 1, {"Математика", "Русский язык", "Физика"});
    openWindow();
    focusDay(1, 1);
    subjectAnswers << refs::Subject{"История", "Ист"};
    QTest::keyClick(w->dayGrid(1), Qt::Key_Home);
    QCOMPARE(pickModes, QList<int>({4}));
    QCOMPARE(shown(1), QStringList({"1 Математика", "2 История", "3 Русский язык", "4 Физика"}));
    QCOMPARE(w->totalLabel(1)->text(), "Всего: 4");
}

void TimetableWindowTest::endAndDoubleClickAddAtTheEnd()
{
    openWindow();
    focusDay(6);
    subjectAnswers << refs::Subject{"Химия", "Хим"};
    QTest::keyClick(w->dayGrid(6), Qt::Key_End);
    QCOMPARE(shown(6), QStringList({"1 Химия"}));
    QCOMPARE(w->totalLabel(6)->text(), "Всего: 1");

    subjectAnswers << refs::Subject{"Физика", "Физ"};
    QTest::mouseDClick(w->dayGrid(6)->viewport(), Qt::LeftButton, {},
                       w->dayGrid(6)->viewport()->rect().center());
    QCOMPARE(shown(6), QStringList({"1 Химия", "2 Физика"}));

    // Cancelling the subject list adds nothing.
    QTest::keyClick(w->dayGrid(6), Qt::Key_End);
    QCOMPARE(shown(6).size(), 2);
}

void TimetableWindowTest::deleteKeyRenumbers()
{
    addLessons("Школа 1", "5А", 2, {"Математика", "Русский язык", "Физика", "Химия"});
    openWindow();
    focusDay(2, 1);
    QTest::keyClick(w->dayGrid(2), Qt::Key_Delete);
    QCOMPARE(shown(2), QStringList({"1 Математика", "2 Физика", "3 Химия"}));
    QVERIFY(f->asker.questions.isEmpty());
}

void TimetableWindowTest::swapExchangesTwoLessons()
{
    addLessons("Школа 1", "5А", 3, {"Математика", "Русский язык", "Физика"});
    addLessons("Школа 2", "5А", 3, {"Пение", "Труд", "Рисование"});
    openWindow();
    focusDay(3);
    answerSwap(w->swapDialog(), 1, 3);
    w->action("Изменение расписания")->trigger();
    QCOMPARE(w->swapDialog()->labelText(0), "5А");
    QCOMPARE(w->swapDialog()->labelText(1), "Среда");
    QCOMPARE(w->swapDialog()->labelText(2), "3");
    QCOMPARE(shown(3), QStringList({"1 Физика", "2 Русский язык", "3 Математика"}));
    w->schoolBox()->setCurrentIndex(1);
    QCOMPARE(shown(3), QStringList({"1 Пение", "2 Труд", "3 Рисование"}));
}

void TimetableWindowTest::swapDialogRefusesReversedNumbers()
{
    ui::LessonSwapDialog dialog(f->asker);
    dialog.setUp("5А", "Вторник", 5);
    QCOMPARE(dialog.firstBox()->count(), 5);
    QCOMPARE(dialog.firstBox()->maxVisibleItems(), 6);
    QCOMPARE(std::pair(dialog.first(), dialog.second()), std::pair(1, 2));
    dialog.secondBox()->setCurrentIndex(3);
    dialog.firstBox()->setCurrentIndex(2);
    QVERIFY(f->asker.messages.isEmpty());
    dialog.secondBox()->setCurrentIndex(1); // 3 and 2
    QCOMPARE(f->asker.messages, QStringList({"Первое число должно быть меньше второго!"}));
    QCOMPARE(std::pair(dialog.first(), dialog.second()), std::pair(1, 2));
}

void TimetableWindowTest::refusals_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("focusOnDay");
    QTest::addColumn<bool>("withClasses");
    QTest::addColumn<QString>("message");
    const QString pickDay = "Выберите день недели!";
    const QString pickLesson = "Пожалуйста, выберите день недели и предмет";
    QTest::newRow("add without a day") << "Добавить предмет в конец" << false << true << pickDay;
    QTest::newRow("insert without a day")
        << "Добавить предмет перед текущим" << false << true << pickDay;
    QTest::newRow("swap without a day") << "Изменение расписания" << false << true << pickDay;
    QTest::newRow("swap of one lesson")
        << "Изменение расписания" << true << true << "Должно быть не меньше двух уроков!";
    QTest::newRow("teacher without a day") << "Добавить учителя" << false << true << pickLesson;
    QTest::newRow("clear without a day") << "Убрать ФИО учителя" << false << true << pickLesson;
    QTest::newRow("number without a day")
        << "Изменить порядковый номер предмета" << false << true << pickLesson;
    QTest::newRow("add without a class")
        << "Добавить предмет в конец" << true << false << "Введите класс!";
    QTest::newRow("teacher without a class")
        << "Добавить учителя" << true << false << "Пожалуйста, выберите класс";
}

void TimetableWindowTest::refusals()
{
    QFETCH(QString, button);
    QFETCH(bool, focusOnDay);
    QFETCH(bool, withClasses);
    QFETCH(QString, message);
    if (!withClasses)
        f->db->run("DELETE FROM Klass");
    addLessons("Школа 1", "5А", 1, {"Математика"});
    openWindow();
    if (focusOnDay)
        focusDay(1, 0);
    else
        w->schoolBox()->setFocus();
    subjectAnswers << refs::Subject{"История", "Ист"};
    teacherAnswers << "Иванова";
    w->action(button)->trigger();
    QCOMPARE(f->asker.messages, QStringList({message}));
    QVERIFY(pickModes.isEmpty());
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Ras")->toInt(), 1);
}

void TimetableWindowTest::teacherSubjectAndNumber()
{
    addLessons("Школа 1", "5А", 5, {"Математика", "Физика"});
    openWindow();
    focusDay(5, 0);
    teacherAnswers << "Иванова И. И.";
    w->action("Добавить учителя")->trigger();
    QCOMPARE(shown(5), QStringList({"1 Математика Иванова И. И.", "2 Физика"}));

    focusDay(5, 0);
    w->action("Убрать ФИО учителя")->trigger();
    focusDay(5, 0);
    subjectAnswers << refs::Subject{"Алгебра", "Алг"};
    w->action("Изменить предмет")->trigger();
    QCOMPARE(pickModes, QList<int>({1, 4}));
    QCOMPARE(shown(5), QStringList({"1 Алгебра", "2 Физика"}));

    focusDay(5, 0);
    f->asker.textAnswers << QStringLiteral("пять");
    w->action("Изменить порядковый номер предмета")->trigger();
    QCOMPARE(f->asker.inputTitles, QStringList({"Введите номер|Номер:|"}));
    QCOMPARE(f->asker.messages, QStringList({"Номер урока должен быть целым числом!"}));
    focusDay(5, 0);
    f->asker.textAnswers << QStringLiteral("3");
    w->action("Изменить порядковый номер предмета")->trigger();
    // The others keep their numbers.
    QCOMPARE(shown(5), QStringList({"2 Физика", "3 Алгебра"}));
}

void TimetableWindowTest::selectorsRememberedForTheOtherJournals()
{
    f->ctx->settings.setValue("Par", "gu", "1");
    f->ctx->settings.setValue("ras", "klass", "1");
    openWindow();
    QCOMPARE(w->classBox()->currentText(), "6Б");
    w->schoolBox()->setCurrentIndex(1);
    w->classBox()->setCurrentIndex(0);
    const settings::Settings& s = f->ctx->settings;
    QCOMPARE(s.value("ras", "scho"), "1");
    QCOMPARE(s.value("ras", "klass"), "0");
    for (const char* section : {"gu", "go", "gop"}) {
        QCOMPARE(s.value(section, "scho"), "2");
        QCOMPARE(s.value(section, "klass"), "1");
    }
    QCOMPARE(s.value("gotp", "scho"), "1");
    QCOMPARE(s.value("gotp", "klass"), "1");
}

void TimetableWindowTest::rightsGovernButtonsAndKeys()
{
    addLessons("Школа 1", "5А", 1, {"Математика", "Физика"});
    f->ctx->signedInUser = "Учитель";
    f->db->run("INSERT INTO Prav (Login, rz3) VALUES ('Учитель', ?)", {true});
    openWindow();
    QVERIFY(w->action("Добавить предмет в конец")->isEnabled());
    QVERIFY(!w->action("Добавить предмет перед текущим")->isEnabled());
    QVERIFY(!w->action("Удалить предмет")->isEnabled());
    QVERIFY(w->action("Изменение расписания")->isEnabled());
    QVERIFY(!w->action("Распечатать расписание - в следующей версии")->isEnabled());
    QVERIFY(w->action("Добавить учителя")->isEnabled());
    // No workbook output in this window yet, whatever the rights.
    for (const char* later : {"Экспорт в Excel", "Бланк для учителя", "Бланк для всех учителей"})
        QVERIFY(!w->action(later)->isEnabled());

    focusDay(1, 0);
    subjectAnswers << refs::Subject{"История", "Ист"};
    QTest::keyClick(w->dayGrid(1), Qt::Key_Home);
    QTest::keyClick(w->dayGrid(1), Qt::Key_Delete);
    QVERIFY(pickModes.isEmpty());
    QCOMPARE(shown(1), QStringList({"1 Математика", "2 Физика"}));
    QTest::keyClick(w->dayGrid(1), Qt::Key_End);
    QCOMPARE(shown(1), QStringList({"1 Математика", "2 Физика", "3 История"}));
}

void TimetableWindowTest::mainMenuOpensOneTimetable()
{
    ui::MainWindow main(*f->ctx);
    QAction* menu = main.action("timetable");
    QVERIFY(menu->isEnabled());
    menu->trigger();
    menu->trigger();
    int timetables = 0;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        timetables += qobject_cast<ui::TimetableWindow*>(sub->widget()) != nullptr;
    QCOMPARE(timetables, 1);
    QMdiSubWindow* sub = main.findJournal("Form28");
    QVERIFY(sub && sub->isMaximized());
    QCOMPARE(sub->widget()->windowTitle(), " Расписание занятий");
}

QTEST_MAIN(TimetableWindowTest)
#include "tst_timetable_window.moc"
