#include "core/db/row_writer.h"
#include "core/records/record_source.h"
#include "core/text/dates.h"
#include "support/fake_shell.h"
#include "support/ui_fixture.h"
#include "ui/homework/homework_dialog.h"
#include "ui/homework/homework_view.h"
#include "ui/homework/homework_windows.h"
#include "ui/main/shared_dialogs.h"
#include "ui/main/startup.h"
#include "ui/pupils/register_window.h"
#include "ui/schedule/swap_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace tavrel;
using Recipient = ui::HomeworkDialog::Recipient;

namespace {

// A Monday, so that its lessons are day 1.
const QDate kMonday(2030, 9, 2);

} // namespace

class HomeworkWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }
    void init();
    void cleanup();

    void openingReadsSettingsAndEmptiesTasks_data();
    void openingReadsSettingsAndEmptiesTasks();
    void byTimetableTwiceReplacesTheFirst();
    void byTimetableForTheSelectedPupils();
    void withoutTimetableWarnings_data();
    void withoutTimetableWarnings();
    void rememberedSubjectKeepsItsShortName();
    void lessonsAddedDeletedAndSwapped();
    void lessonRefusals_data();
    void lessonRefusals();
    void sectionSignOnTheClipboard();
    void viewDeletesForEveryoneOnThatDate();
    void registerOpensBothWindows();

private:
    qint64 addPupil(const QString& klass, const QString& fam);
    void addLessons(const QStringList& subjects, int dn = 1);
    ui::HomeworkTarget target(const QString& classLabel = QStringLiteral("5А"));
    // Opened as the register opens it, then moved to `date` unless that is null.
    ui::HomeworkDialog* openDialog(const ui::HomeworkTarget& t, const QDate& date = kMonday);
    // "PrKn:DZ" of the pupil's homework on that date.
    QStringList stored(qint64 pupil, const QDate& date = kMonday);
    QStringList lessonsShown() const;

    std::unique_ptr<test::UiFixture> f;
    std::unique_ptr<ui::HomeworkDialog> dialog;
    QList<refs::Subject> subjectAnswers;
    QList<int> pickModes;
    qint64 petrov = 0;
    qint64 ivanov = 0;
    qint64 sidorov = 0;
};

void HomeworkWindowsTest::init()
{
    f = std::make_unique<test::UiFixture>();
    f->open();
    db::RowWriter subjects(*f->db, "Predmets", {"Predmet", "KratNaz"});
    subjects.append({"Физика", "Физ"});
    subjects.append({"Русский язык", "Рус"});
    petrov = addPupil("5А", "Петров");
    ivanov = addPupil("5А", "Иванов");
    sidorov = addPupil("6Б", "Сидоров");
    subjectAnswers.clear();
    pickModes.clear();
}

void HomeworkWindowsTest::cleanup()
{
    dialog.reset();
    f.reset();
}

qint64 HomeworkWindowsTest::addPupil(const QString& klass, const QString& fam)
{
    db::RowWriter w(*f->db, "Ucheniki", {"Scho", "Klass", "Fam", "Ima", "Otch", "po"});
    w.append({"Школа 1", klass, fam, "Иван", "Петрович", QDate(2099, 1, 1)});
    return w.lastKey();
}

void HomeworkWindowsTest::addLessons(const QStringList& subjects, int dn)
{
    db::RowWriter rows(*f->db, "Ras", {"Scho", "klass", "dn", "por", "predmet", "prkn", "zad"});
    for (int i = 0; i < subjects.size(); ++i)
        QVERIFY(rows.append(
            {"Школа 1", "5А", dn, i + 1, subjects[i], subjects[i].left(3), "прошлое задание"}));
}

ui::HomeworkTarget HomeworkWindowsTest::target(const QString& classLabel)
{
    ui::HomeworkTarget t;
    t.pupil = records::loadRecordSource(*f->db, petrov).value();
    t.classLabel = classLabel;
    t.listed = [this] { return QList<qint64>{petrov, ivanov}; };
    t.selected = {ivanov, sidorov};
    return t;
}

ui::HomeworkDialog* HomeworkWindowsTest::openDialog(const ui::HomeworkTarget& t, const QDate& date)
{
    ui::LessonPickers pickers;
    pickers.subject = [this](int mode) -> std::optional<refs::Subject> {
        pickModes << mode;
        if (subjectAnswers.isEmpty())
            return std::nullopt;
        return subjectAnswers.takeFirst();
    };
    dialog = std::make_unique<ui::HomeworkDialog>(*f->ctx, pickers);
    dialog->start(t);
    if (!date.isNull())
        dialog->setDate(date);
    return dialog.get();
}

QStringList HomeworkWindowsTest::stored(qint64 pupil, const QDate& date)
{
    QStringList out;
    QSqlQuery q = f->db->run("SELECT PrKn, DZ FROM DZ WHERE Ssil = ? AND Data = ? ORDER BY Schet",
                             {pupil, f->db->date(date)});
    while (q.next())
        out << q.value(0).toString() + u':' + q.value(1).toString();
    return out;
}

QStringList HomeworkWindowsTest::lessonsShown() const
{
    QStringList out;
    const QTableWidget* grid = dialog->lessonGrid();
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, 0)->text() + u' ' + grid->item(r, 1)->text();
    return out;
}

void HomeworkWindowsTest::openingReadsSettingsAndEmptiesTasks_data()
{
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("prbr");
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<bool>("remember");
    QTest::newRow("today, subject remembered") << "1"
                                               << "Физика" << 0 << true;
    QTest::newRow("keys missing") << ""
                                  << "" << 1 << false;
    QTest::newRow("tomorrow, no subject") << "0"
                                          << "-" << 1 << false;
}

void HomeworkWindowsTest::openingReadsSettingsAndEmptiesTasks()
{
    QFETCH(QString, today);
    QFETCH(QString, prbr);
    QFETCH(int, daysAhead);
    QFETCH(bool, remember);
    if (!today.isEmpty())
        f->ctx->settings.setValue("dz", "today", today);
    if (!prbr.isEmpty())
        f->ctx->settings.setValue("dz", "prbr", prbr);
    for (int dn = 1; dn <= 7; ++dn)
        addLessons({"Физика"}, dn);
    ui::HomeworkDialog w(*f->ctx, {});
    w.start(target());
    QCOMPARE(w.date(), QDate::currentDate().addDays(daysAhead));
    QCOMPARE(w.todayChoice()->isChecked(), daysAhead == 0);
    QCOMPARE(w.subjectLabel()->text(), prbr.isEmpty() ? QStringLiteral("-") : prbr);
    QCOMPARE(w.rememberBox()->isChecked(), remember);
    QCOMPARE(w.pupilLabel()->text(), "Петров Иван Петрович");
    QCOMPARE(w.classLabel()->text(), "5А");
    QCOMPARE(w.selectionLabel()->text(), "(2)");
    QCOMPARE(w.recipient(), Recipient::Class);
    // Only the opened day's tasks are emptied.
    QCOMPARE(w.lessonGrid()->rowCount(), 1);
    QCOMPARE(w.lessonGrid()->item(0, 2)->text(), "");
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Ras WHERE zad = ''")->toInt(), 1);

    // Choosing the other date is written down for the next opening.
    (daysAhead == 0 ? w.tomorrowChoice() : w.todayChoice())->click();
    QCOMPARE(f->ctx->settings.value("dz", "today"), daysAhead == 0 ? "0" : "1");
    QCOMPARE(w.date(), QDate::currentDate().addDays(daysAhead == 0 ? 1 : 0));
}

void HomeworkWindowsTest::byTimetableTwiceReplacesTheFirst()
{
    // The dialog opens on tomorrow, so that its opening empties that day's tasks.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    addLessons({"Математика", "Физика", "Химия"}, tomorrow.dayOfWeek());
    f->db->run("INSERT INTO DZ (Ssil, Data, DZ, PrKn) VALUES (?, ?, 'без расписания', 'Рус')",
               {petrov, f->db->date(tomorrow)});
    ui::HomeworkDialog* w = openDialog(target(), QDate());
    QCOMPARE(w->date(), tomorrow);
    QCOMPARE(lessonsShown(), QStringList({"1 Математика", "2 Физика", "3 Химия"}));
    w->setRecipient(Recipient::Pupil);
    w->lessonGrid()->item(0, 2)->setText("№ 12");
    w->lessonGrid()->item(2, 2)->setText("§ 7");
    w->storeByTimetable();
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(stored(petrov, tomorrow), QStringList({"Мат:№ 12", "Физ:", "Хим:§ 7"}));

    w->start(target());
    w->setRecipient(Recipient::Pupil);
    w->lessonGrid()->item(1, 2)->setText("§ 3");
    w->storeByTimetable();
    QCOMPARE(stored(petrov, tomorrow), QStringList({"Мат:", "Физ:§ 3", "Хим:"}));
    QVERIFY(stored(ivanov, tomorrow).isEmpty());
}

void HomeworkWindowsTest::byTimetableForTheSelectedPupils()
{
    addLessons({"Математика"});
    ui::HomeworkDialog* w = openDialog(target());
    w->lessonGrid()->item(0, 2)->setText("№ 1");
    w->setRecipient(Recipient::Selected);
    w->storeByTimetable();
    QVERIFY(stored(petrov).isEmpty());
    QCOMPARE(stored(ivanov), QStringList({"Мат:№ 1"}));
    // Every addressed pupil gets the current pupil's timetable, under the pupil's own class.
    QCOMPARE(stored(sidorov), QStringList({"Мат:№ 1"}));
    QCOMPARE(f->db->scalar("SELECT Klass FROM DZ WHERE Ssil = ?", {sidorov})->toString(), "6Б");
}

void HomeworkWindowsTest::withoutTimetableWarnings_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("warning");
    QTest::newRow("nothing entered") << ""
                                     << "-"
                                     << "Не ввели домашнее задание предмет";
    QTest::newRow("no task") << ""
                             << "Физика"
                             << "Не ввели домашнее задание ";
    QTest::newRow("no subject") << "§ 4"
                                << "-"
                                << "Не ввели предмет";
    QTest::newRow("subject gone from the list") << "§ 4"
                                                << "Астрономия"
                                                << "Предмета «Астрономия» нет в списке предметов.";
}

void HomeworkWindowsTest::withoutTimetableWarnings()
{
    QFETCH(QString, task);
    QFETCH(QString, subject);
    QFETCH(QString, warning);
    f->ctx->settings.setValue("dz", "prbr", subject);
    ui::HomeworkDialog* w = openDialog(target());
    w->taskField()->setText(task);
    w->storeWithoutTimetable();
    QCOMPARE(f->asker.messages, QStringList({warning}));
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM DZ")->toInt(), 0);
    // The dialog stays open with what was typed.
    QCOMPARE(w->result(), 0);
    QCOMPARE(w->taskField()->text(), task);
}

void HomeworkWindowsTest::rememberedSubjectKeepsItsShortName()
{
    ui::HomeworkDialog* w = openDialog(target());
    QVERIFY(!w->rememberBox()->isChecked());
    subjectAnswers << refs::Subject{"Русский язык", "Рус"};
    w->pickSubject();
    QCOMPARE(pickModes, QList<int>({2}));
    QCOMPARE(w->subjectLabel()->text(), "Русский язык");
    w->rememberBox()->setChecked(true);
    w->taskField()->setText("упр. 5");
    w->storeWithoutTimetable();
    QCOMPARE(f->ctx->settings.value("dz", "prbr"), "Русский язык");
    // The class: every pupil of the register's list.
    QCOMPARE(stored(petrov), QStringList({"Рус:упр. 5"}));
    QCOMPARE(stored(ivanov), QStringList({"Рус:упр. 5"}));

    // After a restart the subject comes back and is stored without picking it again; twice
    // without timetable gives two rows.
    dialog.reset();
    w = openDialog(target());
    QCOMPARE(w->subjectLabel()->text(), "Русский язык");
    w->setRecipient(Recipient::Pupil);
    w->taskField()->setText("упр. 6");
    w->rememberBox()->setChecked(false);
    w->storeWithoutTimetable();
    QCOMPARE(stored(petrov), QStringList({"Рус:упр. 5", "Рус:упр. 6"}));
    QCOMPARE(f->ctx->settings.value("dz", "prbr"), "-");
}

void HomeworkWindowsTest::lessonsAddedDeletedAndSwapped()
{
    addLessons({"Математика", "Физика", "Химия"});
    ui::HomeworkDialog* w = openDialog(target());
    subjectAnswers << refs::Subject{"История", "Ист"};
    w->addLesson();
    QCOMPARE(pickModes, QList<int>({4}));
    QCOMPARE(lessonsShown(), QStringList({"1 Математика", "2 Физика", "3 Химия", "4 История"}));

    w->lessonGrid()->setCurrentCell(1, 1);
    f->asker.confirmAnswers << true;
    w->deleteLesson();
    QCOMPARE(f->asker.questions, QStringList({"Удалить урок из расписания?"}));
    QCOMPARE(lessonsShown(), QStringList({"1 Математика", "2 Химия", "3 История"}));

    QTimer::singleShot(0, w->swapDialog(), [sw = w->swapDialog()] {
        QTRY_VERIFY(sw->isVisible());
        sw->secondBox()->setCurrentIndex(2);
        sw->accept();
    });
    w->swapLessons();
    QCOMPARE(w->swapDialog()->labelText(1), "Понедельник");
    QCOMPARE(w->swapDialog()->labelText(2), "3");
    QCOMPARE(lessonsShown(), QStringList({"1 История", "2 Химия", "3 Математика"}));
}

void HomeworkWindowsTest::lessonRefusals_data()
{
    QTest::addColumn<QString>("classLabel");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("lessons");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<QString>("message");
    QTest::newRow("delete with every class")
        << "Все" << kMonday << 2 << false << "Пожалуйста, выберите класс";
    QTest::newRow("swap with every class")
        << "Все" << kMonday << 2 << true << "Пожалуйста, выберите класс";
    QTest::newRow("swap on a Sunday") << "5А" << kMonday.addDays(6) << 2 << true << "Воскресенье!";
    QTest::newRow("swap of one lesson")
        << "5А" << kMonday << 1 << true << "Должно быть не меньше двух уроков!";
}

void HomeworkWindowsTest::lessonRefusals()
{
    QFETCH(QString, classLabel);
    QFETCH(QDate, date);
    QFETCH(int, lessons);
    QFETCH(bool, swap);
    QFETCH(QString, message);
    addLessons(QStringList({"Математика", "Физика"}).mid(0, lessons), date.dayOfWeek());
    ui::HomeworkDialog* w = openDialog(target(classLabel));
    w->setDate(date);
    w->lessonGrid()->setCurrentCell(0, 1);
    f->asker.confirmAnswers << true;
    swap ? w->swapLessons() : w->deleteLesson();
    QCOMPARE(f->asker.messages, QStringList({message}));
    QCOMPARE(w->lessonGrid()->rowCount(), lessons);
}

void HomeworkWindowsTest::sectionSignOnTheClipboard()
{
    ui::HomeworkDialog* w = openDialog(target());
    QApplication::clipboard()->setText("прежнее");
    w->copySectionSign();
    QCOMPARE(QApplication::clipboard()->text(), "§");
}

void HomeworkWindowsTest::viewDeletesForEveryoneOnThatDate()
{
    const QDate monday = text::currentWeek().monday;
    const auto add = [this](qint64 pupil, const QDate& d, const char* task) {
        f->db->run("INSERT INTO DZ (Ssil, Data, DZ, PrKn) VALUES (?, ?, ?, 'Физ')",
                   {pupil, f->db->date(d), QString::fromUtf8(task)});
    };
    add(petrov, monday, "§ 4");
    add(petrov, monday.addDays(1), "§ 4");
    add(ivanov, monday, "§ 4");
    add(ivanov, monday.addDays(1), "§ 5");
    ui::HomeworkView view(*f->ctx);
    view.start(records::loadRecordSource(*f->db, petrov).value());
    QCOMPARE(view.statusText(), " Кол-во: 2");
    QCOMPARE(view.valueAt(0, ui::HomeworkView::PrKn).toString(), "Физ");

    f->asker.confirmAnswers << true;
    view.deleteForEveryone();
    QCOMPARE(f->asker.questions, QStringList({"Удалить такое сообщение у всех?"}));
    QCOMPARE(view.statusText(), " Кол-во: 1");
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM DZ")->toInt(), 2);
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM DZ WHERE Ssil = ?", {ivanov})->toInt(), 1);

    const ui::print::BandedReport report = view.report();
    QCOMPARE(report.titleLines, QStringList({"Домашнее задание для ученика: Петров Иван Петрович",
                                             "За период: " + text::fullDate(monday) + " - " +
                                                 text::fullDate(monday.addDays(6))}));
    QCOMPARE(report.rows, QList<QStringList>({{text::fullDate(monday.addDays(1)), "Физ", "§ 4"}}));
}

void HomeworkWindowsTest::registerOpensBothWindows()
{
    f->db->run("DELETE FROM Ucheniki");
    test::FakeStatusPanels panels;
    ui::SharedDialogs shared(*f->ctx, panels, nullptr);
    ui::RegisterWindow window(*f->ctx, panels, shared, shared);
    ui::RegisterWindow* reg = &window;
    reg->onActivated();
    QAction* newHomework = reg->action("Новое домашнее задание");
    QAction* viewHomework = reg->action("Просмотр домашнего задания");
    QVERIFY(newHomework->isEnabled());
    QVERIFY(viewHomework->isEnabled());
    // An empty list opens nothing.
    newHomework->trigger();
    viewHomework->trigger();
    QVERIFY(!shared.homework().dialog().isVisible());

    petrov = addPupil("5А", "Петров");
    reg->onActivated();
    QString shownPupil;
    QTimer::singleShot(0, &shared.homework().dialog(), [&] {
        QTRY_VERIFY(shared.homework().dialog().isVisible());
        shownPupil = shared.homework().dialog().pupilLabel()->text();
        shared.homework().dialog().reject();
    });
    newHomework->trigger();
    QCOMPARE(shownPupil, "Петров Иван Петрович");
    QTimer::singleShot(0, &shared.homework().view(), [&] {
        QTRY_VERIFY(shared.homework().view().isVisible());
        shownPupil = shared.homework().view().pupil().fullName();
        shared.homework().view().reject();
    });
    shownPupil.clear();
    viewHomework->trigger();
    QCOMPARE(shownPupil, "Петров Иван Петрович");

    // A user without the two rights.
    f->ctx->signedInUser = "Учитель";
    f->db->run("INSERT INTO Prav (Login, gu1) VALUES ('Учитель', ?)", {true});
    reg->onActivated();
    QVERIFY(!newHomework->isEnabled());
    QVERIFY(!viewHomework->isEnabled());
}

QTEST_MAIN(HomeworkWindowsTest)
#include "tst_homework_windows.moc"
