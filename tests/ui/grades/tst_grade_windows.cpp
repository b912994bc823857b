#include "core/db/row_writer.h"
#include "core/grades/grade_text.h"
#include "io/workbook/workbook.h"
#include "support/fake_shell.h"
#include "support/ui_fixture.h"
#include "ui/grades/grade_dialog.h"
#include "ui/grades/grade_view.h"
#include "ui/grades/grade_windows.h"
#include "ui/main/shared_dialogs.h"
#include "ui/main/startup.h"
#include "ui/pupils/register_window.h"
#include "ui/refs/reference_windows.h"
#include "ui/refs/subjects_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace tavrel;
using ui::GradeDialog;

namespace {

// Presses OK of the next modal window once it is shown.
void pressOkWhenShown(QDialog* dialog)
{
    QTimer::singleShot(0, dialog, [dialog] {
        QTRY_VERIFY(dialog->isVisible());
        auto* box = dialog->findChild<QDialogButtonBox*>();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                b->click();
    });
}

} // namespace

class GradeWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }
    void init();
    void cleanup();

    void dialogNeedsPupilAndSubject();
    void dialogComposesGrades_data();
    void dialogComposesGrades();
    void dialogKeepsStateBetweenUses();
    void viewListsTheWeekAndReloads();
    void viewFlagsEditsAndDeletes();
    void viewReportAndSheet();
    void registerButtonsObeyRightsAndEmptyList();

private:
    records::RecordSource pupil(const QString& otch = QString()) const
    {
        return {m_key, "Иванов", "Петр", otch, "5А", "Школа 1"};
    }
    QSqlQuery grades() const
    {
        return f->db->run(
            "SELECT Ocenka, Prim, Predmet, Data, Klass, Scho FROM Base ORDER BY Schet");
    }
    GradeDialog& dialog() const { return shared->grades().dialog(); }

    std::unique_ptr<test::UiFixture> f;
    test::FakeStatusPanels panels;
    std::unique_ptr<ui::SharedDialogs> shared;
    qint64 m_key = 0;
};

void GradeWindowsTest::init()
{
    f = std::make_unique<test::UiFixture>();
    f->open();
    db::RowWriter pupils(*f->db, "Ucheniki", {"Scho", "Klass", "Fam", "Ima"});
    pupils.append({"Школа 1", "5А", "Иванов", "Петр"});
    m_key = pupils.lastKey();
    db::RowWriter subjects(*f->db, "Predmets", {"Predmet", "KratNaz"});
    subjects.append({"Алгебра", "Алг"});
    shared = std::make_unique<ui::SharedDialogs>(*f->ctx, panels, nullptr);
}

void GradeWindowsTest::cleanup()
{
    shared.reset();
    f.reset();
}

void GradeWindowsTest::dialogNeedsPupilAndSubject()
{
    dialog().prepare(GradeDialog::Mode::Register, pupil(), QString(), QDate(2010, 9, 15));
    QCOMPARE(dialog().pupilLabel()->text(), QStringLiteral("Иванов Петр "));
    QCOMPARE(dialog().subjectLabel()->text(), QStringLiteral("-"));
    dialog().setResult(0);
    dialog().saveGrade();
    QCOMPARE(f->asker.messages, QStringList{"Что-то не ввели!"});
    QCOMPARE(dialog().result(), 0);
    QVERIFY(!grades().next());

    // "Выбрать предмет" takes the subject the subjects window stands on.
    pressOkWhenShown(&shared->references().subjects());
    dialog().pickSubject();
    QCOMPARE(dialog().subjectLabel()->text(), QStringLiteral("Алгебра"));
    dialog().saveGrade();
    QCOMPARE(dialog().result(), int(QDialog::Accepted));
    QSqlQuery q = grades();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("5"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Алгебра"));
    QCOMPARE(db::Dialect::readDate(q.value(3)), QDate(2010, 9, 15));
    QCOMPARE(q.value(4).toString(), QStringLiteral("5А"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("Школа 1"));
}

void GradeWindowsTest::dialogComposesGrades_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstMinus");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("secondMinus");
    QTest::addColumn<bool>("noteOnly");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("stored"); // null: refused
    const QString none = grades::secondGrades().at(grades::kNoSecondGrade);
    QTest::newRow("four minus") << "4" << true << none << false << false << "-"
                                << "4-";
    QTest::newRow("five and four") << "5" << false << "4" << false << false << "к/р"
                                   << "5/4";
    QTest::newRow("both minus refused") << "5" << true << "4" << true << false << "-" << QString();
    QTest::newRow("note alone") << "5" << false << none << false << true << "не готов"
                                << "";
    QTest::newRow("nothing alone") << "5" << false << none << false << true << "-"
                                   << "";
}

void GradeWindowsTest::dialogComposesGrades()
{
    QFETCH(QString, first);
    QFETCH(bool, firstMinus);
    QFETCH(QString, second);
    QFETCH(bool, secondMinus);
    QFETCH(bool, noteOnly);
    QFETCH(QString, note);
    QFETCH(QString, stored);
    GradeDialog& d = dialog();
    d.prepare(GradeDialog::Mode::Journal, pupil("Иванович"), "Алгебра", QDate(2011, 3, 3));
    d.firstList()->setCurrentText(first);
    d.firstMinus()->setChecked(firstMinus);
    d.secondList()->setCurrentText(second);
    d.secondMinus()->setChecked(secondMinus);
    d.noteOnly()->setChecked(noteOnly);
    d.noteLabel()->setText(note);
    d.setResult(0);
    d.saveGrade();
    QSqlQuery q = grades();
    if (stored.isNull()) {
        QCOMPARE(
            f->asker.messages,
            QStringList{"Оценка «5-/4-» не сохранена: в оценке может быть не больше 3 знаков."});
        QCOMPARE(d.result(), 0); // the dialog stays open
        QVERIFY(!q.next());
        return;
    }
    QVERIFY2(f->asker.messages.isEmpty(), qPrintable(f->asker.messages.join(u'|')));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), stored);
    QCOMPARE(q.value(1).toString(), note == "-" ? QString() : note);
    QCOMPARE(q.value(1).isNull(), note == "-");
    // The journal writes the lists' grade into its cell whatever "Только примечание" says.
    QCOMPARE(d.listGrade(),
             grades::composeGrade({first, firstMinus, second,
                                   int(grades::secondGrades().indexOf(second)), secondMinus}));
}

void GradeWindowsTest::dialogKeepsStateBetweenUses()
{
    GradeDialog& d = dialog();
    d.prepare(GradeDialog::Mode::Journal, pupil("Иванович"), "Алгебра", QDate(2011, 3, 3));
    QCOMPARE(d.pupilLabel()->text(), QStringLiteral("Иванов Петр Иванович"));
    d.firstList()->setCurrentText("3");
    d.firstMinus()->setChecked(true);
    d.noteLabel()->setText("к/р");
    d.saveGrade();
    // The register's next opening: its pupil, no subject, today; lists, boxes and note stay.
    d.prepare(GradeDialog::Mode::Register, pupil(), QString(), QDate::currentDate());
    QCOMPARE(d.mode(), GradeDialog::Mode::Register);
    QCOMPARE(d.subjectLabel()->text(), QStringLiteral("-"));
    QCOMPARE(d.dateEdit()->date(), QDate::currentDate());
    QCOMPARE(d.firstList()->currentText(), QStringLiteral("3"));
    QVERIFY(d.firstMinus()->isChecked());
    QCOMPARE(d.noteLabel()->text(), QStringLiteral("к/р"));
    d.clearNote();
    QCOMPARE(d.noteLabel()->text(), QStringLiteral("-"));
}

void GradeWindowsTest::viewListsTheWeekAndReloads()
{
    db::RowWriter w(*f->db, "Base", {"Ssil", "Data", "Predmet", "Ocenka"});
    w.append({m_key, QDate(2010, 9, 12), "Sunday before", "1"});
    w.append({m_key, QDate(2010, 9, 13), "Monday", "2"});
    w.append({m_key, QDate(2010, 9, 19), "Sunday", "3"});
    w.append({m_key + 1, QDate(2010, 9, 14), "other pupil", "4"});
    ui::GradeView& v = shared->grades().view();
    v.start(pupil(), QDate(2010, 9, 15)); // a Wednesday
    QCOMPARE(v.fromDate()->date(), QDate(2010, 9, 13));
    QCOMPARE(v.toDate()->date(), QDate(2010, 9, 19));
    QCOMPARE(v.rowCount(), 2);
    QCOMPARE(v.valueAt(0, ui::GradeView::Predmet).toString(), QStringLiteral("Monday"));
    QCOMPARE(v.statusText(), QStringLiteral(" Кол-во: 2"));
    QCOMPARE(v.grid()->model()->data(v.grid()->model()->index(0, 0)).toString(),
             QStringLiteral("13.09.2010"));
    v.fromDate()->setDate(QDate(2010, 9, 12));
    QCOMPARE(v.statusText(), QStringLiteral(" Кол-во: 3"));
}

void GradeWindowsTest::viewFlagsEditsAndDeletes()
{
    db::RowWriter w(*f->db, "Base", {"Ssil", "Data", "Predmet", "Ocenka"});
    w.append({m_key, QDate(2010, 9, 13), "Алгебра", "2"});
    w.append({m_key, QDate(2010, 9, 14), "Физика", "3"});
    ui::GradeView& v = shared->grades().view();
    v.resize(700, 400);
    v.show();
    v.start(pupil(), QDate(2010, 9, 15));
    auto sent = [&] {
        return f->db->scalar("SELECT COUNT(*) FROM Base WHERE Otp = ?", {true})->toInt();
    };
    QTableView* grid = v.grid();
    const QRect cell = grid->visualRect(grid->model()->index(1, ui::GradeView::Otp));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(sent(), 1);
    QCOMPARE(grid->model()->data(grid->model()->index(1, ui::GradeView::Otp), Qt::CheckStateRole),
             QVariant(Qt::Checked));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(sent(), 0);
    v.action("Выбрать всё")->trigger();
    QCOMPARE(sent(), 2);
    v.action("Убрать всё")->trigger();
    QCOMPARE(sent(), 0);

    // In-place edits are stored; a grade that does not fit is refused and the cell keeps its value.
    QAbstractItemModel* m = grid->model();
    QVERIFY(m->setData(m->index(0, ui::GradeView::Ocenka), "4-"));
    QVERIFY(!m->setData(m->index(0, ui::GradeView::Ocenka), "5-/4-"));
    QCOMPARE(f->asker.messages.size(), 1);
    QVERIFY(m->setData(m->index(0, ui::GradeView::Data), QDate(2010, 9, 16)));
    QCOMPARE(f->db->scalar("SELECT Ocenka FROM Base WHERE Predmet = ?", {"Алгебра"})->toString(),
             QStringLiteral("4-"));
    QCOMPARE(db::Dialect::readDate(
                 *f->db->scalar("SELECT Data FROM Base WHERE Predmet = ?", {"Алгебра"})),
             QDate(2010, 9, 16));

    grid->setCurrentIndex(m->index(0, 0));
    v.action("Удалить")->trigger(); // answered No
    QCOMPARE(f->asker.questions, QStringList{"Удалить?"});
    QCOMPARE(v.rowCount(), 2);
    f->asker.confirmAnswers.enqueue(true);
    v.action("Удалить")->trigger();
    QCOMPARE(v.rowCount(), 1);
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Base")->toInt(), 1);
    v.hide();
}

void GradeWindowsTest::viewReportAndSheet()
{
    db::RowWriter w(*f->db, "Base", {"Ssil", "Data", "Predmet", "Ocenka", "Prim", "Otp"});
    w.append({m_key, QDate(2010, 9, 13), "Алгебра", "5/4", "к/р", true});
    ui::GradeView& v = shared->grades().view();
    v.start(pupil("Иванович"), QDate(2010, 9, 15));
    const ui::print::BandedReport r = v.report();
    QCOMPARE(r.titleLines, (QStringList{"Оценки ученика: Иванов Петр Иванович",
                                        "За период: 13.09.2010 - 19.09.2010"}));
    QCOMPARE(r.columns.size(), 4);
    QCOMPARE(r.rows, (QList<QStringList>{{"13.09.2010", "Алгебра", "5/4"}}));

    io::workbook::Workbook book = v.workbook();
    QCOMPARE(book.sheetCount(), 1);
    io::workbook::Sheet& s = book.sheet(0);
    QCOMPARE(s.name(), QStringLiteral("С 13.09.2010 по 19.09.2010"));
    QCOMPARE(s.value({1, 1}).toString(), QStringLiteral("Дата"));
    QCOMPARE(s.value({1, 4}).toString(), QStringLiteral("Отпр"));
    QCOMPARE(s.value({2, 1}).toDate(), QDate(2010, 9, 13));
    QCOMPARE(s.value({2, 3}).toString(), QStringLiteral("5/4"));
    QCOMPARE(s.value({2, 5}).toString(), QStringLiteral("к/р"));
    QCOMPARE(s.format({2, 2}).fontFamily, QStringLiteral("Garamond"));

    v.fromDate()->setDate(QDate(2011, 1, 1));
    QCOMPARE(v.workbook().sheet(0).values().size(), size_t(0)); // no grade: an empty workbook
}

void GradeWindowsTest::registerButtonsObeyRightsAndEmptyList()
{
    ui::RegisterWindow window(*f->ctx, panels, *shared, *shared);
    ui::RegisterWindow* reg = &window;
    reg->onActivated();
    for (const char* hint : {"Новая оценка", "Просмотр оценок"})
        QVERIFY(reg->action(QString::fromUtf8(hint))->isEnabled());

    // The grade view opens for the register's current pupil; closing it returns here.
    ui::GradeView& v = shared->grades().view();
    QTimer::singleShot(0, &v, [&v] {
        QTRY_VERIFY(v.isVisible());
        v.action("Закрыть")->trigger();
    });
    reg->action("Просмотр оценок")->trigger();
    QCOMPARE(v.pupil().pupilKey, m_key);
    QCOMPARE(v.windowTitle(), QStringLiteral("Оценки - Иванов Петр "));

    // Without the right the button is off and the handler does nothing.
    f->ctx->signedInUser = "Учитель";
    f->db->run("INSERT INTO Prav (Login, gu7) VALUES ('Учитель', ?)", {true});
    reg->onActivated();
    QVERIFY(!reg->action("Новая оценка")->isEnabled());
    QVERIFY(reg->action("Просмотр оценок")->isEnabled());
    reg->newGrade();
    QVERIFY(!dialog().isVisible());
    QCOMPARE(dialog().pupilLabel()->text(), QStringLiteral("-"));

    // An empty list opens nothing.
    f->db->run("DELETE FROM Ucheniki");
    reg->onActivated();
    v.start({}, QDate(2010, 9, 15));
    reg->viewGrades();
    QCOMPARE(v.pupil().pupilKey, 0);
}

QTEST_MAIN(GradeWindowsTest)
#include "tst_grade_windows.moc"
