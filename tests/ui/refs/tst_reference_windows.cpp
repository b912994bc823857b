#include "core/db/row_writer.h"
#include "core/refs/reference_list.h"
#include "refs_window_helpers.h"
#include "support/ui_fixture.h"
#include "ui/refs/carriers_window.h"
#include "ui/refs/classes_window.h"
#include "ui/refs/new_class_dialog.h"
#include "ui/refs/new_school_dialog.h"
#include "ui/refs/new_teacher_dialog.h"
#include "ui/refs/notes_window.h"
#include "ui/refs/reference_windows.h"
#include "ui/refs/schools_window.h"
#include "ui/refs/subject_editor.h"
#include "ui/refs/subjects_window.h"
#include "ui/refs/teachers_window.h"
#include "ui/refs/templates_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tavrel;
using test::column;
using test::press;
using test::whileModal;

class ReferenceWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void framesAndTitles_data();
    void framesAndTitles();
    void menuOpensInTheMenuModes();
    void newClassWithPickedTeacher();
    void classesRefuseDuplicatesRenameAndKeys();
    void classDeletionTakesItsPupils();
    void schoolsAskWithTheStoredName();
    void teacherHandBack_data();
    void teacherHandBack();
    void teacherMessages();
    void subjectHandBack_data();
    void subjectHandBack();
    void subjectEditorAndFiles();
    void carriersEditedInPlace();
    void notesHandBackOnlyANote();
    void templatesAppendTrimmedText();

private:
    std::unique_ptr<test::UiFixture> f;
    std::unique_ptr<ui::ReferenceWindows> w;

    void add(refs::List list, const QStringList& values)
    {
        QVERIFY(refs::append(*f->db, list, values));
    }
    int count(const QString& sql) const { return f->db->scalar(sql)->toInt(); }
};

void ReferenceWindowsTest::init()
{
    f = std::make_unique<test::UiFixture>();
    f->open();
    QVERIFY(f->ctx);
    w = std::make_unique<ui::ReferenceWindows>(*f->ctx, nullptr);
}

void ReferenceWindowsTest::cleanup()
{
    w.reset();
    f.reset();
}

void ReferenceWindowsTest::framesAndTitles_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("buttons");
    const QStringList three{"Добавить", "Удалить", "Изменить", "OK", "Отмена"};
    const QStringList two{"Добавить", "Удалить", "OK", "Отмена"};
    QTest::newRow("classes") << "Form3"
                             << " Классы"
                             << QStringList{"Класс", "Профиль", "Кл. рук.", "Доп. информация"}
                             << three;
    QTest::newRow("schools") << "Form45"
                             << " Школы" << QStringList{"Школа", "Тип", "Адрес", "Директор"}
                             << three;
    QTest::newRow("subjects") << "Form7"
                              << " Предметы" << QStringList{"Предмет", "Краткое название"}
                              << QStringList{"Добавить", "Удалить", "Изменить", "Из файла",
                                             "В файл",   "OK",      "Отмена"};
    QTest::newRow("teachers") << "Form52"
                              << "Учителя"
                              << QStringList{"Учитель", "Тел. моб.", "Тел. дом.", "Специализация",
                                             "Доп. информация"}
                              << three;
    QTest::newRow("carriers") << "Form6"
                              << " Операторы связи" << QStringList{"Оператор связи", "Настройка"}
                              << two;
    QTest::newRow("notes") << "Form37"
                           << "Примечания к оценкам" << QStringList{"Примечание"} << two;
    QTest::newRow("templates") << "Form39"
                               << "Шаблоны сообщений" << QStringList{"Шаблоны сообщений"} << two;
}

void ReferenceWindowsTest::framesAndTitles()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, buttons);
    ui::ReferenceListWindow* list = nullptr;
    for (ui::ReferenceListWindow* candidate : std::initializer_list<ui::ReferenceListWindow*>{
             &w->classes(), &w->schools(), &w->subjects(), &w->teachers(), &w->carriers(),
             &w->notes(), &w->templates()})
        if (candidate->objectName() == window)
            list = candidate;
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), caption);
    QVERIFY(list->isModal());
    QCOMPARE(int(list->windowType()), int(Qt::Tool));
    QStringList shown;
    for (int c = 0; c < list->grid()->columnCount(); ++c)
        shown << list->grid()->horizontalHeaderItem(c)->text();
    QCOMPARE(shown, titles);
    QVERIFY(list->grid()->horizontalHeader()->font().bold());
    QCOMPARE(list->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    QStringList captions;
    for (QPushButton* b : list->findChildren<QPushButton*>())
        if (b->window() == list)
            captions << b->text();
    captions.sort();
    buttons.sort();
    QCOMPARE(captions, buttons);
}

// A picker left in another caller's mode is opened from the menu in the menu's own mode.
void ReferenceWindowsTest::menuOpensInTheMenuModes()
{
    const std::pair<ui::ReferenceListWindow*, std::function<int()>> menu[] = {
        {&w->subjects(), [&] { return w->openSubjects(); }},
        {&w->teachers(), [&] { return w->openTeachers(); }},
        {&w->notes(), [&] { return w->openNotes(); }},
        {&w->templates(), [&] { return w->openTemplates(); }},
    };
    QList<int> modes;
    for (const auto& [window, open] : menu) {
        window->setMode(1);
        QVERIFY(
            whileModal<ui::ReferenceListWindow>([&] { QCOMPARE(open(), int(QDialog::Accepted)); },
                                                [&](ui::ReferenceListWindow& shown) {
                                                    modes << (&shown == window ? shown.mode() : -1);
                                                    press(shown, "OK");
                                                }));
    }
    QCOMPARE(modes, QList<int>({5, 0, 0, 0}));
}

// The new-class dialog keeps its fields, its teacher comes from the teacher list in mode 4, and
// a class whose teacher label still reads "-" is stored with no class teacher.
void ReferenceWindowsTest::newClassWithPickedTeacher()
{
    add(refs::List::Teachers, {"Андреева А.А."});
    add(refs::List::Teachers, {"Петрова П.П."});
    ui::NewClassDialog& dialog = *w->classes().newClassDialog();
    QCOMPARE(dialog.windowTitle(), " Новый класс");
    QCOMPARE(dialog.teacherLabel()->text(), "-");

    QVERIFY(whileModal<ui::NewClassDialog>([&] { w->classes().addClass(); },
                                           [&](ui::NewClassDialog& d) {
                                               QCOMPARE(d.focusWidget(), d.field(0));
                                               d.field(0)->setText("5А");
                                               d.field(1)->setText("физмат");
                                               d.field(2)->setText("кабинет 12");
                                               d.accept();
                                           }));
    QCOMPARE(count("SELECT COUNT(*) FROM Klass WHERE Klass = '5А' AND klruk IS NULL AND "
                   "profil = 'физмат' AND dopinf = 'кабинет 12'"),
             1);

    int modeSeen = -1;
    QVERIFY(whileModal<ui::NewClassDialog>(
        [&] { w->classes().addClass(); },
        [&](ui::NewClassDialog& d) {
            QCOMPARE(d.field(0)->text(), "5А"); // kept from the last use
            d.field(0)->setText("6Б");
            QVERIFY(whileModal<ui::TeachersWindow>([&] { d.pickButton()->click(); },
                                                   [&](ui::TeachersWindow& t) {
                                                       modeSeen = t.mode();
                                                       t.grid()->setCurrentCell(1, 0);
                                                       press(t, "OK");
                                                   }));
            QCOMPARE(d.teacherLabel()->text(), "Петрова П.П.");
            d.accept();
        }));
    QCOMPARE(modeSeen, 4);
    QCOMPARE(refs::load(*f->db, refs::List::Classes)->at(1).values,
             QStringList({"6Б", "физмат", "Петрова П.П.", "кабинет 12"}));

    // The school dialog picks its head in mode 3.
    QVERIFY(whileModal<ui::TeachersWindow>(
        [&] { w->schools().newSchoolDialog()->pickButton()->click(); },
        [&](ui::TeachersWindow& t) {
            modeSeen = t.mode();
            t.grid()->setCurrentCell(0, 0);
            press(t, "OK");
        }));
    QCOMPARE(modeSeen, 3);
    QCOMPARE(w->schools().newSchoolDialog()->teacherLabel()->text(), "Андреева А.А.");
    QCOMPARE(w->classes().newClassDialog()->teacherLabel()->text(), "Петрова П.П.");
}

void ReferenceWindowsTest::classesRefuseDuplicatesRenameAndKeys()
{
    add(refs::List::Classes, {"5А "});
    add(refs::List::Classes, {"6Б"});
    ui::ClassesWindow& classes = w->classes();
    classes.show();
    QCOMPARE(column(classes.grid(), 0), QStringList({"5А ", "6Б"}));

    // Insert in the grid opens the new-class dialog; a taken name is refused, the window stays.
    QVERIFY(whileModal<ui::NewClassDialog>([&] { QTest::keyClick(classes.grid(), Qt::Key_Insert); },
                                           [](ui::NewClassDialog& d) {
                                               d.field(0)->setText("6б");
                                               d.accept();
                                           }));
    QCOMPARE(f->asker.messages, QStringList({"Такой класс уже есть!"}));
    QCOMPARE(classes.rowCount(), 2);
    QVERIFY(classes.isVisible());

    classes.grid()->setCurrentCell(0, 0);
    f->asker.textAnswers << QString("6Б") << QString("7В");
    press(classes, "Изменить");
    press(classes, "Изменить");
    QCOMPARE(f->asker.inputTitles,
             QStringList({"Редактирование класса|Класс:|5А", "Редактирование класса|Класс:|5А"}));
    QCOMPARE(f->asker.messages.size(), 2);
    QCOMPARE(f->asker.messages.last(), "Такой класс уже есть!");
    QCOMPARE(column(classes.grid(), 0), QStringList({"6Б", "7В"}));

    // Delete in the grid asks; No keeps the class.
    classes.grid()->setCurrentCell(1, 0);
    QTest::keyClick(classes.grid(), Qt::Key_Delete);
    QCOMPARE(f->asker.questions, QStringList({"Удалить класс 7В?"}));
    QCOMPARE(classes.rowCount(), 2);

    press(classes, "OK");
    QVERIFY(!classes.isVisible());
    QCOMPARE(classes.currentValue(0), "7В"); // the cursor ends on the last row
}

void ReferenceWindowsTest::classDeletionTakesItsPupils()
{
    add(refs::List::Classes, {"5А"});
    add(refs::List::Classes, {"6Б"});
    db::RowWriter pupils(*f->db, "Ucheniki", {"Klass", "Fam"});
    db::RowWriter grades(*f->db, "Base", {"Ssil", "Ocenka"});
    for (const char* k : {"5А", "5А", "5А", "6Б"}) {
        QVERIFY(pupils.append({QString::fromUtf8(k), "Ученик"}));
        QVERIFY(grades.append({pupils.lastKey(), "5"}));
    }
    db::RowWriter timetable(*f->db, "Ras", {"Klass", "dn", "por"});
    QVERIFY(timetable.append({"5А", 1, 1}));
    QVERIFY(timetable.append({"6Б", 1, 1}));

    ui::ClassesWindow& classes = w->classes();
    classes.show();
    f->asker.confirmAnswers << true;
    press(classes, "Удалить");
    QCOMPARE(f->asker.questions, QStringList({"Удалить класс 5А?"}));
    QCOMPARE(column(classes.grid(), 0), QStringList({"6Б"}));
    QCOMPARE(count("SELECT COUNT(*) FROM Ucheniki"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Base"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Ras WHERE Klass = '6Б'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Ras"), 1);
    QVERIFY(f->asker.messages.isEmpty());
}

void ReferenceWindowsTest::schoolsAskWithTheStoredName()
{
    add(refs::List::Schools, {" Лицей "});
    add(refs::List::Classes, {"5А"});
    ui::SchoolsWindow& schools = w->schools();
    schools.show();
    f->asker.textAnswers << std::nullopt;
    press(schools, "Изменить");
    QCOMPARE(f->asker.inputTitles, QStringList({"Редактирование школы|Школа:| Лицей "}));
    f->asker.confirmAnswers << true;
    press(schools, "Удалить");
    QCOMPARE(f->asker.questions,
             QStringList({"Удалить школу  Лицей ? (все классы с учениками будут удалены))"}));
    QCOMPARE(schools.rowCount(), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM Klass"), 1);
    press(schools, "Удалить"); // nothing on an empty list
    QCOMPARE(f->asker.questions.size(), 1);
}

void ReferenceWindowsTest::teacherHandBack_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("handedBack");
    QTest::newRow("main menu") << 0 << QStringList{};
    QTest::newRow("timetable reads the row") << 1 << QStringList{};
    QTest::newRow("blanks read the row") << 2 << QStringList{};
    QTest::newRow("new school") << 3 << QStringList{"Борисов"};
    QTest::newRow("new class") << 4 << QStringList{"Борисов"};
}

void ReferenceWindowsTest::teacherHandBack()
{
    QFETCH(int, mode);
    QFETCH(QStringList, handedBack);
    add(refs::List::Teachers, {"Борисов"});
    add(refs::List::Teachers, {"Алексеев"});
    ui::TeachersWindow& teachers = w->teachers();
    QStringList got;
    connect(&teachers, &ui::ReferenceListWindow::picked, this, [&](const QString& t) { got << t; });
    teachers.setMode(mode);
    teachers.show();
    teachers.grid()->setCurrentCell(1, 0);
    press(teachers, "OK");
    QVERIFY(!teachers.isVisible());
    QCOMPARE(got, handedBack);
    QCOMPARE(teachers.currentName(), "Борисов"); // what modes 1 and 2 read

    // A double click does what OK does, except from the main menu.
    teachers.show();
    got.clear();
    test::doubleClickRow(teachers.grid(), 0);
    QCOMPARE(teachers.isVisible(), mode == 0);
    QCOMPARE(got, QStringList(handedBack.isEmpty() ? QStringList() : QStringList{"Алексеев"}));
    teachers.hide();
    disconnect(&teachers, nullptr, this, nullptr);
}

void ReferenceWindowsTest::teacherMessages()
{
    add(refs::List::Teachers, {"Борисов"});
    add(refs::List::Teachers, {"Алексеев"});
    ui::TeachersWindow& teachers = w->teachers();
    teachers.show();
    QVERIFY(whileModal<ui::NewTeacherDialog>([&] { press(teachers, "Добавить"); },
                                             [](ui::NewTeacherDialog& d) {
                                                 QCOMPARE(d.windowTitle(), " Новый учитель");
                                                 d.field(0)->setText("БОРИСОВ");
                                                 d.accept();
                                             }));
    f->asker.textAnswers << QString("борисов");
    press(teachers, "Изменить");
    f->asker.confirmAnswers << false << true;
    press(teachers, "Удалить");
    press(teachers, "Удалить");
    QCOMPARE(f->asker.inputTitles,
             QStringList({"Редактирование воспитателя|Воспитатель:|Алексеев"}));
    QCOMPARE(f->asker.messages,
             QStringList({"Такой учитель уже есть!", "Такой воспитатель уже есть!"}));
    QCOMPARE(f->asker.questions,
             QStringList({"Удалить воспитателя Алексеев?", "Удалить воспитателя Алексеев?"}));
    QCOMPARE(column(teachers.grid(), 0), QStringList({"Борисов"}));
}

void ReferenceWindowsTest::subjectHandBack_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("handsBack");
    QTest::newRow("grade entry") << 1 << true;
    QTest::newRow("homework entry") << 2 << true;
    QTest::newRow("timetable reads the row") << 4 << false;
    QTest::newRow("main menu") << 5 << false;
}

void ReferenceWindowsTest::subjectHandBack()
{
    QFETCH(int, mode);
    QFETCH(bool, handsBack);
    add(refs::List::Subjects, {"Химия", "Хим"});
    add(refs::List::Subjects, {"Алгебра", "Алг"});
    ui::SubjectsWindow& subjects = w->subjects();
    QString label = "прежний";
    QVERIFY(whileModal<ui::SubjectsWindow>(
        [&] { ui::pickFrom(subjects, mode, [&](QString s) { label = s; }); },
        [](ui::SubjectsWindow& s) { test::doubleClickRow(s.grid(), 1); }));
    QCOMPARE(subjects.result(), int(QDialog::Accepted));
    QCOMPARE(label, handsBack ? "Химия" : "прежний");
    QCOMPARE(subjects.currentSubject(), "Химия");
    QCOMPARE(subjects.currentShortName(), "Хим");

    // "Отмена" hands nothing back and leaves the cursor on the last row.
    label = "прежний";
    QVERIFY(whileModal<ui::SubjectsWindow>(
        [&] { ui::pickFrom(subjects, mode, [&](QString s) { label = s; }); },
        [](ui::SubjectsWindow& s) {
            s.grid()->setCurrentCell(0, 0);
            press(s, "Отмена");
        }));
    QCOMPARE(subjects.result(), int(QDialog::Rejected));
    QCOMPARE(label, "прежний");
    QCOMPARE(subjects.currentSubject(), "Химия");
}

void ReferenceWindowsTest::subjectEditorAndFiles()
{
    ui::SubjectsWindow& subjects = w->subjects();
    subjects.show();
    const QString path = f->store.folder() + "/предметы.csv";

    // An empty list is filled from a file without the question.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xd4\xe8\xe7\xe8\xea\xe0;\xd4\xe8\xe7\r\n"); // "Физика;Физ" in Windows-1251
    file.close();
    f->asker.filePaths << path;
    press(subjects, "Из файла");
    QVERIFY(f->asker.questions.isEmpty());
    QCOMPARE(f->asker.messages, QStringList({"Выполнено!"}));
    QCOMPARE(column(subjects.grid(), 1), QStringList({"Физ"}));

    QVERIFY(whileModal<ui::SubjectEditor>([&] { press(subjects, "Изменить"); },
                                          [](ui::SubjectEditor& e) {
                                              QCOMPARE(e.windowTitle(), " Справочник предметов");
                                              QCOMPARE(e.mode(), 1);
                                              QCOMPARE(e.field(0)->text(), "Физика");
                                              e.field(1)->setText("Физ-ра");
                                              e.accept();
                                          }));
    QVERIFY(whileModal<ui::SubjectEditor>([&] { press(subjects, "Добавить"); },
                                          [](ui::SubjectEditor& e) {
                                              QCOMPARE(e.field(0)->text(), QString());
                                              e.field(0)->setText("Химия");
                                              e.accept();
                                          }));
    QCOMPARE(f->asker.messages.last(), "Введите, пожалуйста, всё");
    QCOMPARE(column(subjects.grid(), 1), QStringList({"Физ-ра"}));

    f->asker.filePaths << path;
    press(subjects, "В файл");
    QCOMPARE(f->asker.messages.last(), "Сохранено!");

    // A file that is not there leaves the list.
    f->asker.confirmAnswers << true;
    f->asker.filePaths << path + ".нет";
    press(subjects, "Из файла");
    QCOMPARE(f->asker.questions,
             QStringList({"Загрузка нового списка предметов, старый будет удалён"}));
    QVERIFY2(f->asker.messages.last().startsWith("Не удалось открыть файл"),
             qPrintable(f->asker.messages.last()));
    QCOMPARE(column(subjects.grid(), 0), QStringList({"Физика"}));

    f->asker.confirmAnswers << true;
    press(subjects, "Удалить");
    QCOMPARE(f->asker.questions.last(), "Удалить выбранный предмет?");
    QCOMPARE(subjects.rowCount(), 0);
}

void ReferenceWindowsTest::carriersEditedInPlace()
{
    add(refs::List::Carriers, {"МТС", "Модем"});
    ui::CarriersWindow& carriers = w->carriers();
    carriers.show();
    QVERIFY(QTest::qWaitForWindowExposed(&carriers));
    press(carriers, "Добавить");
    QCOMPARE(carriers.rowCount(), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM operators"), 1); // nothing typed, nothing stored

    // Typing into the open editor; OK stores it.
    auto* editor = carriers.grid()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText("Билайн");
    press(carriers, "OK");
    QCOMPARE(count("SELECT COUNT(*) FROM operators WHERE Operator = 'Билайн'"), 1);

    carriers.show();
    QCOMPARE(column(carriers.grid(), 0), QStringList({"Билайн", "МТС"}));
    carriers.grid()->item(0, 1)->setText("@sms.beeline.ru");
    QCOMPARE(count("SELECT COUNT(*) FROM operators WHERE Nastr = '@sms.beeline.ru'"), 1);

    f->asker.confirmAnswers << true;
    carriers.grid()->setCurrentCell(1, 0);
    press(carriers, "Удалить");
    QCOMPARE(f->asker.questions, QStringList({"Удалить выбранного оператора?"}));
    QCOMPARE(refs::names(*f->db, refs::List::Carriers), QStringList({"Билайн"}));
}

void ReferenceWindowsTest::notesHandBackOnlyANote()
{
    add(refs::List::Notes, {"болел"});
    add(refs::List::Notes, {""});
    ui::NotesWindow& notes = w->notes();
    QString label = "-";
    connect(&notes, &ui::ReferenceListWindow::picked, this, [&](const QString& t) { label = t; });
    notes.setMode(1);
    notes.show();
    notes.grid()->setCurrentCell(0, 0); // the empty note sorts first
    press(notes, "OK");
    QCOMPARE(label, "-");
    notes.show();
    test::doubleClickRow(notes.grid(), 1);
    QCOMPARE(label, "болел");
    QVERIFY(!notes.isVisible());

    notes.setMode(0);
    notes.show();
    f->asker.textAnswers << QString("опоздал");
    press(notes, "Добавить");
    QCOMPARE(f->asker.inputTitles, QStringList({"Ввод нового примечания|Примечание:|"}));
    notes.grid()->item(1, 0)->setText("болела"); // edited in place
    press(notes, "OK");
    QCOMPARE(label, "болел");
    QCOMPARE(refs::names(*f->db, refs::List::Notes), QStringList({"", "болела", "опоздал"}));
    disconnect(&notes, nullptr, this, nullptr);
}

// Each choice in the message entry appends the trimmed text, without a separator.
void ReferenceWindowsTest::templatesAppendTrimmedText()
{
    add(refs::List::Templates, {"  Родительское собрание в пятницу. "});
    ui::TemplatesWindow& templates = w->templates();
    QString message = "Внимание! ";
    templates.setMode(0);
    templates.show();
    test::doubleClickRow(templates.grid(), 0); // from the menu a double click does nothing
    QVERIFY(templates.isVisible());
    templates.hide();
    for (int i = 0; i < 2; ++i)
        QVERIFY(whileModal<ui::TemplatesWindow>(
            [&] { ui::pickFrom(templates, 1, [&](QString t) { message += t; }); },
            [](ui::TemplatesWindow& t) { press(t, "OK"); }));
    QCOMPARE(message, "Внимание! Родительское собрание в пятницу.Родительское собрание в пятницу.");

    f->asker.textAnswers << QString("Экскурсия");
    press(templates, "Добавить");
    QCOMPARE(f->asker.inputTitles, QStringList({"Ввод нового шаблона|Шаблон:|"}));
    f->asker.confirmAnswers << true;
    press(templates, "Удалить");
    QCOMPARE(f->asker.questions, QStringList({"Удалить выбранный шаблон?"}));
    QCOMPARE(templates.rowCount(), 1);
}

QTEST_MAIN(ReferenceWindowsTest)
#include "tst_reference_windows.moc"
