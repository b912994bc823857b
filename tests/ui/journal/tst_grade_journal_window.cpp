// The grade journal window: what activation restores, the month's and the day range's columns,
// weekend colours, grades by key, deletion, the settings it writes and its two workbooks.

#include "core/db/row_writer.h"
#include "core/security/user_store.h"
#include "support/fake_shell.h"
#include "support/ui_fixture.h"
#include "support/workbook_reader.h"
#include "ui/grades/grade_dialog.h"
#include "ui/journal/grade_journal_window.h"
#include "ui/journal/grade_sheet_model.h"
#include "ui/main/startup.h"
#include "ui/messages/message_dialog.h"
#include "ui/refs/reference_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

using namespace tavrel;
using ui::GradeJournalWindow;
using ui::GradeSheetModel;

namespace {

const QString kSchool = QStringLiteral("Школа 1");
const QString kClass = QStringLiteral("5А");
const QString kAlgebra = QStringLiteral("Алгебра");
const QString kPhysics = QStringLiteral("Физика");

QString cellText(const QJsonObject& sheet, const QString& address)
{
    return sheet[u"cells"][address][u"value"].toVariant().toString();
}

int visibleDayColumns(const QTableView* grid)
{
    int shown = 0;
    for (int day = 1; day <= journal::kMaxDays; ++day)
        shown += grid->isColumnHidden(GradeSheetModel::columnOfDay(day)) ? 0 : 1;
    return shown;
}

} // namespace

class GradeJournalWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }
    void init();
    void cleanup();

    void activationRestoresAndRefreshesOnce();
    void dayRangeAndMonthColumns();
    void weekendCellsAreColoured();
    void keysEnterGrades_data();
    void keysEnterGrades();
    void deleteRemovesTheLastGrade_data();
    void deleteRemovesTheLastGrade();
    void rightsGovernEntryAndDeletion();
    void dialogGradeReplacesTheCell();
    void selectorChangeWritesSettings();
    void messageNeedsADayColumn();
    void unpaidPupilsHiddenButCopied();
    void allSubjectsCopyHasALinePerSubject();
    void screenshot();

private:
    qint64 addPupil(const QString& surname, const QDate& paidUntil);
    void addGrade(qint64 pupil, const QDate& day, const QString& subject, const QString& grade);
    void open(int month = 2);
    int rowOf(qint64 pupil) const;
    void pressOnCell(int row, int day, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString savedPath(const QString& name) const { return m_f->store.folder() + u'/' + name; }

    std::unique_ptr<test::UiFixture> m_f;
    test::FakeStatusPanels m_panels;
    std::unique_ptr<ui::ReferenceWindows> m_refs;
    std::unique_ptr<ui::GradeDialog> m_gradeDialog;
    std::unique_ptr<ui::MessageDialog> m_messageDialog;
    std::unique_ptr<GradeJournalWindow> m_window;
    qint64 m_ivanov = 0, m_petrov = 0;
};

void GradeJournalWindowTest::init()
{
    m_f = std::make_unique<test::UiFixture>();
    if (!m_f->open())
        return;
    db::Database& db = *m_f->db;
    db::RowWriter classes(db, "Klass", {"Klass"});
    classes.append({kClass});
    db::RowWriter schools(db, "Scho", {"Scho"});
    schools.append({kSchool});
    db::RowWriter subjects(db, "Predmets", {"Predmet", "KratNaz"});
    subjects.append({kAlgebra, QStringLiteral("Алг")});
    subjects.append({kPhysics, QStringLiteral("Физ")});
    m_petrov = addPupil(QStringLiteral("Петров"), QDate(2011, 1, 31));
    m_ivanov = addPupil(QStringLiteral("Иванов"), QDate(2011, 12, 31));
    m_refs = std::make_unique<ui::ReferenceWindows>(*m_f->ctx, nullptr);
    m_gradeDialog = std::make_unique<ui::GradeDialog>(*m_f->ctx, *m_refs);
    m_messageDialog = std::make_unique<ui::MessageDialog>(*m_f->ctx, *m_refs);
}

void GradeJournalWindowTest::cleanup()
{
    m_window.reset();
    m_messageDialog.reset();
    m_gradeDialog.reset();
    m_refs.reset();
    m_f.reset();
}

qint64 GradeJournalWindowTest::addPupil(const QString& surname, const QDate& paidUntil)
{
    db::RowWriter w(*m_f->db, "Ucheniki", {"Scho", "Klass", "Fam", "Ima", "Otch", "po"});
    w.append({kSchool, kClass, surname, QStringLiteral("Иван"), QStringLiteral("Ильич"),
              m_f->db->date(paidUntil)});
    return w.lastKey();
}

void GradeJournalWindowTest::addGrade(qint64 pupil, const QDate& day, const QString& subject,
                                      const QString& grade)
{
    db::RowWriter w(*m_f->db, "Base", {"Ssil", "Klass", "Scho", "Data", "Predmet", "Ocenka"});
    QVERIFY(w.append({pupil, kClass, kSchool, m_f->db->date(day), subject, grade}));
}

// The journal on 2011, the given month, the class 5А of Школа 1 and algebra.
void GradeJournalWindowTest::open(int month)
{
    const settings::Settings& s = m_f->ctx->settings;
    for (const auto& [key, value] : {std::pair{"god", "2011"}, std::pair{"klass", "1"},
                                     std::pair{"scho", "1"}, std::pair{"pred", "0"}})
        s.setValue(QStringLiteral("go"), QLatin1String(key), QLatin1String(value));
    s.setValue(QStringLiteral("go"), QStringLiteral("mes"), QString::number(month - 1));
    m_window =
        std::make_unique<GradeJournalWindow>(*m_f->ctx, *m_gradeDialog, *m_messageDialog, m_panels);
    m_window->setToday([] { return QDate(2011, 2, 15); });
    m_window->onActivated();
}

int GradeJournalWindowTest::rowOf(qint64 pupil) const
{
    for (int r = 0; r < m_window->model()->rowCount(); ++r)
        if (m_window->model()->row(r).pupilKey == pupil)
            return r;
    return -1;
}

void GradeJournalWindowTest::pressOnCell(int row, int day, int key, Qt::KeyboardModifiers modifiers)
{
    QTableView* grid = m_window->grid();
    grid->setCurrentIndex(m_window->model()->index(row, GradeSheetModel::columnOfDay(day)));
    QTest::keyClick(grid, Qt::Key(key), modifiers);
}

void GradeJournalWindowTest::activationRestoresAndRefreshesOnce()
{
    open();
    QCOMPARE(m_window->yearBox()->value(), 2011);
    QCOMPARE(m_window->monthBox()->currentText(), QStringLiteral("февраль"));
    QCOMPARE(m_window->classBox()->currentText(), kClass);
    QCOMPARE(m_window->schoolBox()->currentText(), kSchool);
    QCOMPARE(m_window->subjectBox()->currentText(), kAlgebra);
    QCOMPARE(m_window->noteBox()->itemText(0), QStringLiteral("Нет"));
    QCOMPARE(m_window->refreshCount(), 1);
    // A named class and school list their pupils without grades, by name.
    QCOMPARE(m_window->model()->rowCount(), 2);
    QCOMPARE(m_window->model()->row(0).surname, QStringLiteral("Иванов"));
    QCOMPARE(m_window->grid()->columnWidth(0), 100);
    QCOMPARE(m_window->grid()->columnWidth(GradeSheetModel::columnOfDay(1)), 20);
    QCOMPARE(m_window->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("1"));
}

void GradeJournalWindowTest::dayRangeAndMonthColumns()
{
    open();
    QCOMPARE(visibleDayColumns(m_window->grid()), 28);
    QCOMPARE(m_window->toDayBox()->count(), 28);
    m_window->fromDayBox()->setCurrentText(QStringLiteral("10"));
    m_window->toDayBox()->setCurrentText(QStringLiteral("15"));
    QCOMPARE(visibleDayColumns(m_window->grid()), 6);
    QVERIFY(!m_window->grid()->isColumnHidden(GradeSheetModel::columnOfDay(10)));
    QVERIFY(m_window->grid()->isColumnHidden(GradeSheetModel::columnOfDay(16)));
    // "С" after "по" shows no day.
    m_window->fromDayBox()->setCurrentText(QStringLiteral("20"));
    QCOMPARE(visibleDayColumns(m_window->grid()), 0);
    // Any selector change brings the whole month back.
    m_window->monthBox()->setCurrentIndex(2);
    QCOMPARE(visibleDayColumns(m_window->grid()), 31);
    QCOMPARE(m_window->fromDayBox()->currentText(), QStringLiteral("1"));
    QCOMPARE(m_window->toDayBox()->currentText(), QStringLiteral("31"));
}

void GradeJournalWindowTest::weekendCellsAreColoured()
{
    open();
    const GradeSheetModel* m = m_window->model();
    auto colours = [m](int day) {
        const QModelIndex at = m->index(0, GradeSheetModel::columnOfDay(day));
        return std::pair{m->data(at, Qt::BackgroundRole), m->data(at, Qt::ForegroundRole)};
    };
    // 5 February 2011 was a Saturday, the 6th a Sunday.
    QCOMPARE(colours(5).first.value<QColor>(), QColor(Qt::yellow));
    QCOMPARE(colours(5).second.value<QColor>(), QColor(Qt::black));
    QCOMPARE(colours(6).first.value<QColor>(), QColor(Qt::green));
    QCOMPARE(colours(6).second.value<QColor>(), QColor(Qt::white));
    QVERIFY(!colours(7).first.isValid());
    // The 30th does not exist in February.
    QVERIFY(!colours(30).first.isValid());
}

void GradeJournalWindowTest::keysEnterGrades_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("grade");
    QTest::newRow("main 0 enters 10") << int(Qt::Key_0) << int(Qt::NoModifier) << "Нет"
                                      << "10";
    QTest::newRow("Y enters H") << int(Qt::Key_Y) << int(Qt::NoModifier) << "Нет"
                                << "H";
    QTest::newRow("pad 4 with a note") << int(Qt::Key_4) << int(Qt::KeypadModifier) << "Контрольная"
                                       << "4";
}

void GradeJournalWindowTest::keysEnterGrades()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, note);
    QFETCH(QString, grade);
    db::RowWriter notes(*m_f->db, "Prim", {"Prim"});
    notes.append({QStringLiteral("Контрольная")});
    addGrade(m_ivanov, QDate(2011, 2, 3), kAlgebra, QStringLiteral("5"));
    open();
    m_window->noteBox()->setCurrentText(note);
    const int row = rowOf(m_ivanov);
    pressOnCell(row, 3, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_window->model()->row(row).days[2], QStringLiteral("5,") + grade);
    QSqlQuery q = m_f->db->run("SELECT Ocenka, Prim, Predmet, Klass, Scho FROM Base ORDER BY "
                               "Schet DESC");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), grade);
    QCOMPARE(q.value(1).toString(), note == u"Нет" ? QString() : note);
    QCOMPARE(q.value(2).toString(), kAlgebra);
    QCOMPARE(q.value(3).toString(), kClass);
    // A name column takes no grade.
    m_window->grid()->setCurrentIndex(m_window->model()->index(row, 0));
    QTest::keyClick(m_window->grid(), Qt::Key_5);
    QCOMPARE(m_f->db->scalar("SELECT COUNT(*) FROM Base")->toInt(), 2);
}

void GradeJournalWindowTest::deleteRemovesTheLastGrade_data()
{
    QTest::addColumn<QStringList>("grades");
    QTest::addColumn<QString>("left");
    QTest::newRow("5,12 leaves 5") << QStringList{"5", "12"} << "5";
    QTest::newRow("a single grade empties the cell") << QStringList{"4/3"} << "";
}

void GradeJournalWindowTest::deleteRemovesTheLastGrade()
{
    QFETCH(QStringList, grades);
    QFETCH(QString, left);
    for (const QString& g : grades)
        addGrade(m_petrov, QDate(2011, 2, 7), kAlgebra, g);
    open();
    const int row = rowOf(m_petrov);
    m_f->asker.confirmAnswers << true;
    pressOnCell(row, 7, Qt::Key_Delete);
    QCOMPARE(m_f->asker.questions, QStringList{"Удалить выбранную оценку?"});
    QCOMPARE(m_window->model()->row(row).days[6], left);
    QSqlQuery q = m_f->db->run("SELECT Ocenka FROM Base ORDER BY Schet");
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    QCOMPARE(stored, grades.mid(0, grades.size() - 1));
    // A day without grades asks nothing.
    pressOnCell(row, 8, Qt::Key_Delete);
    QCOMPARE(m_f->asker.questions.size(), 1);
}

// "Новая оценка" (go1) governs its button, the popup item and the grade keys; "Удалить оценку"
// (go2) its button and the Delete key; the other buttons stay free.
void GradeJournalWindowTest::rightsGovernEntryAndDeletion()
{
    m_f->ctx->signedInUser = QStringLiteral("Учитель");
    security::UserStore users(*m_f->db);
    QVERIFY(users.add(QStringLiteral("Учитель")));
    QVERIFY(users.setRights(users.find(QStringLiteral("Учитель"))->key, {{"go2", true}}));
    addGrade(m_ivanov, QDate(2011, 2, 3), kAlgebra, QStringLiteral("5"));
    open();
    QVERIFY(!m_window->action(QStringLiteral("Новая оценка"))->isEnabled());
    QVERIFY(m_window->action(QStringLiteral("Удалить оценку"))->isEnabled());
    QVERIFY(m_window->action(QStringLiteral("В Excel"))->isEnabled());
    QVERIFY(m_window->action(QStringLiteral("Выгрузка оценок на сайт"))->isEnabled());
    const int row = rowOf(m_ivanov);
    pressOnCell(row, 3, Qt::Key_4);
    QCOMPARE(m_window->model()->row(row).days[2], QStringLiteral("5"));
    m_f->asker.confirmAnswers << true;
    pressOnCell(row, 3, Qt::Key_Delete);
    QCOMPARE(m_f->db->scalar("SELECT COUNT(*) FROM Base")->toInt(), 0);
}

// The dialog stores the row with the column's date; the cell then shows the dialog's grade in
// place of what it held.
void GradeJournalWindowTest::dialogGradeReplacesTheCell()
{
    addGrade(m_ivanov, QDate(2011, 2, 9), kAlgebra, QStringLiteral("3"));
    open();
    const int row = rowOf(m_ivanov);
    m_window->grid()->setCurrentIndex(
        m_window->model()->index(row, GradeSheetModel::columnOfDay(9)));
    ui::GradeDialog* dialog = m_gradeDialog.get();
    QTimer::singleShot(0, dialog, [dialog] {
        QTRY_VERIFY(dialog->isVisible());
        dialog->firstList()->setCurrentText(QStringLiteral("4"));
        dialog->firstMinus()->setChecked(true);
        dialog->accept();
    });
    m_window->newGradeThroughDialog();
    QCOMPARE(m_window->model()->row(row).days[8], QStringLiteral("4-"));
    QSqlQuery q = m_f->db->run("SELECT Ocenka, Data, Predmet FROM Base ORDER BY Schet DESC");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("4-"));
    QCOMPARE(db::Dialect::readDate(q.value(1)), QDate(2011, 2, 9));
    QCOMPARE(q.value(2).toString(), kAlgebra);
}

void GradeJournalWindowTest::selectorChangeWritesSettings()
{
    db::RowWriter classes(*m_f->db, "Klass", {"Klass"});
    classes.append({QStringLiteral("6Б")});
    m_f->ctx->settings.setValue(QStringLiteral("Par"), QStringLiteral("gu"), QStringLiteral("1"));
    open();
    m_window->classBox()->setCurrentIndex(2);
    const settings::Settings& s = m_f->ctx->settings;
    const std::pair<const char*, const char*> expected[] = {
        {"go/klass", "2"}, {"go/scho", "1"},   {"go/god", "2011"},  {"go/mes", "1"},
        {"gu/klass", "2"}, {"gop/klass", "2"}, {"gotp/klass", "2"}, {"ras/klass", "1"},
        {"gu/scho", "1"},  {"gop/scho", "1"},  {"gotp/scho", "0"},  {"ras/scho", "0"}};
    for (const auto& [key, value] : expected) {
        const QStringList parts = QString::fromLatin1(key).split(u'/');
        QCOMPARE(s.value(parts[0], parts[1]), QLatin1String(value));
    }
    QCOMPARE(m_window->refreshCount(), 2);
}

void GradeJournalWindowTest::messageNeedsADayColumn()
{
    open();
    m_window->grid()->setCurrentIndex(m_window->model()->index(0, 1));
    m_window->enterMessage();
    QCOMPARE(m_f->asker.messages, QStringList{"Пожалуйста, выберите число"});
}

void GradeJournalWindowTest::unpaidPupilsHiddenButCopied()
{
    m_f->ctx->settings.setValue(QStringLiteral("Par"), QStringLiteral("neo"), QStringLiteral("1"));
    addGrade(m_petrov, QDate(2011, 2, 1), kAlgebra, QStringLiteral("3"));
    open();
    // Petrov's period ended on 31 January.
    QCOMPARE(m_window->model()->rowCount(), 1);
    QCOMPARE(m_window->model()->row(0).pupilKey, m_ivanov);
    m_f->asker.filePaths << savedPath(QStringLiteral("sheet.xlsx"));
    m_window->exportSheet();
    const QJsonArray sheets = test::readWorkbookSheets(savedPath(QStringLiteral("sheet.xlsx")));
    QCOMPARE(sheets.size(), 2);
    const QJsonObject sheet = sheets[0].toObject();
    QCOMPARE(sheet[u"name"].toString(), QStringLiteral("Журнал оценок"));
    QCOMPARE(cellText(sheet, "A1"), QStringLiteral("Школа"));
    QCOMPARE(cellText(sheet, "AJ1"), QStringLiteral("31"));
    QCOMPARE(cellText(sheet, "C2"), QStringLiteral("Иванов"));
    QCOMPARE(cellText(sheet, "C3"), QStringLiteral("Петров"));
    QCOMPARE(cellText(sheet, "F3"), QStringLiteral("3"));
    QCOMPARE(sheet[u"cells"][u"C3"][u"font"].toString(), QStringLiteral("Garamond"));
}

void GradeJournalWindowTest::allSubjectsCopyHasALinePerSubject()
{
    addGrade(m_ivanov, QDate(2011, 3, 31), kAlgebra, QStringLiteral("5"));
    addGrade(m_ivanov, QDate(2011, 3, 2), kPhysics, QStringLiteral("4"));
    open(3);
    m_f->asker.filePaths << savedPath(QStringLiteral("all.xlsx"));
    m_window->exportAllSubjects();
    const QJsonArray sheets = test::readWorkbookSheets(savedPath(QStringLiteral("all.xlsx")));
    QVERIFY(!sheets.isEmpty());
    const QJsonObject sheet = sheets[0].toObject();
    QCOMPARE(cellText(sheet, "F1"), QStringLiteral("Предмет"));
    QCOMPARE(cellText(sheet, "AK1"), QStringLiteral("31"));
    // Ivanov's two subjects in the list's order; Petrov, without grades, one line without subject.
    QCOMPARE(cellText(sheet, "A2") + cellText(sheet, "F2") + cellText(sheet, "AK2"),
             QStringLiteral("ИвановАлгебра5"));
    QCOMPARE(cellText(sheet, "A3") + cellText(sheet, "F3") + cellText(sheet, "H3"),
             QStringLiteral("ИвановФизика4"));
    QCOMPARE(cellText(sheet, "A4") + cellText(sheet, "F4"), QStringLiteral("Петров"));
    QVERIFY(cellText(sheet, "A5").isEmpty());
    QCOMPARE(m_window->subjectBox()->currentText(), kPhysics);
    QCOMPARE(m_window->model()->row(0).days[1], QStringLiteral("4"));
}

// With TAVREL_SHOT set to a file path, saves a picture of a class month with grades, weekends and
// a day range, for a person to look at.
void GradeJournalWindowTest::screenshot()
{
    const QString path = qEnvironmentVariable("TAVREL_SHOT");
    if (path.isEmpty())
        QSKIP("TAVREL_SHOT is not set");
    const char* grades[] = {"5", "4", "H", "12", "3", "10"};
    for (int day = 1; day <= 28; day += 2)
        addGrade(day % 3 ? m_ivanov : m_petrov, QDate(2011, 2, day), kAlgebra,
                 QLatin1String(grades[day % 6]));
    addGrade(m_ivanov, QDate(2011, 2, 9), kAlgebra, QStringLiteral("4-"));
    open();
    m_window->fromDayBox()->setCurrentText(QStringLiteral("3"));
    m_window->toDayBox()->setCurrentText(QStringLiteral("20"));
    m_window->resize(1200, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->grab().save(path));
}

QTEST_MAIN(GradeJournalWindowTest)
#include "tst_grade_journal_window.moc"
