#include "core/db/row_writer.h"
#include "core/refs/reference_list.h"
#include "refs_window_helpers.h"
#include "support/ui_fixture.h"
#include "ui/refs/record_pupil_picker.h"
#include "ui/refs/sending_pupil_picker.h"

#include <QComboBox>
#include <QHeaderView>

using namespace tavrel;
using test::column;

class PupilPickerWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { f.reset(); }
    void recordPickerFilters_data();
    void recordPickerFilters();
    void sendingPickerHandsBackTheLine_data();
    void sendingPickerHandsBackTheLine();

private:
    std::unique_ptr<test::UiFixture> f;
};

void PupilPickerWindowsTest::init()
{
    f = std::make_unique<test::UiFixture>();
    f->open();
    QVERIFY(f->ctx);
    for (const char* s : {"Лицей", "Гимназия"})
        QVERIFY(refs::append(*f->db, refs::List::Schools, {QString::fromUtf8(s)}));
    for (const char* k : {"6Б ", "5А"})
        QVERIFY(refs::append(*f->db, refs::List::Classes, {QString::fromUtf8(k)}));
    db::RowWriter pupils(*f->db, "Ucheniki",
                         {"Scho", "Klass", "Fam", "Ima", "Otch", "Nomer", "Operator"});
    const QList<QStringList> rows{{"Лицей", "5А", "Яшин", "Лев", "Иванович", "+79001", "МТС"},
                                  {"Гимназия", "5А", "Жуков", "Иван", "", "+79002", "Билайн"},
                                  {"Лицей", "6Б", "Агеева", "Анна", "Петровна", "+79003", "МТС"},
                                  {"Гимназия", "6Б", "Борисов", "Олег", "Олегович", "", ""}};
    for (const QStringList& r : rows)
        QVERIFY(pupils.append({r[0], r[1], r[2], r[3], r[4], r[5], r[6]}));
}

void PupilPickerWindowsTest::recordPickerFilters_data()
{
    QTest::addColumn<int>("school"); // selector positions, 0 = "Все"
    QTest::addColumn<int>("klass");
    QTest::addColumn<QStringList>("surnames");
    QTest::newRow("Все, Все") << 0 << 0 << QStringList{"Агеева", "Борисов", "Жуков", "Яшин"};
    QTest::newRow("school only") << 2 << 0 << QStringList{"Агеева", "Яшин"};
    QTest::newRow("class only") << 0 << 1 << QStringList{"Жуков", "Яшин"};
    QTest::newRow("school and class") << 1 << 2 << QStringList{"Борисов"};
}

void PupilPickerWindowsTest::recordPickerFilters()
{
    QFETCH(int, school);
    QFETCH(int, klass);
    QFETCH(QStringList, surnames);
    ui::RecordPupilPicker picker(*f->ctx);
    QCOMPARE(picker.windowTitle(), " Выбор ученика");
    picker.grid()->setVisible(false); // as the record editor does before showing it
    picker.show();
    QVERIFY(!picker.grid()->isHidden());
    QCOMPARE(picker.schoolSelector()->itemText(0), "Все");
    QCOMPARE(picker.classSelector()->count(), 3);
    QCOMPARE(picker.classSelector()->itemText(2), "6Б"); // trimmed, name order
    QCOMPARE(picker.schoolSelector()->itemText(2), "Лицей");
    QCOMPARE(picker.statusText(), "Всего: 4");

    picker.schoolSelector()->setCurrentIndex(school);
    picker.classSelector()->setCurrentIndex(klass);
    QCOMPARE(column(picker.grid(), 0), surnames);
    QCOMPARE(picker.statusText(), QStringLiteral("Всего: %1").arg(surnames.size()));

    // The record editor reads the current row after OK.
    picker.grid()->setCurrentCell(int(surnames.size()) - 1, 0);
    test::press(picker, "OK");
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.currentSurname(), surnames.last());
    if (surnames.last() == u"Яшин") {
        QCOMPARE(picker.currentFirstName(), "Лев");
        QCOMPARE(picker.currentPatronymic(), "Иванович");
    }

    // Shown again, both selectors are back at "Все".
    picker.show();
    QCOMPARE(picker.classSelector()->currentIndex(), 0);
    QCOMPARE(picker.schoolSelector()->currentIndex(), 0);
}

void PupilPickerWindowsTest::sendingPickerHandsBackTheLine_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("send journal") << 3;
    QTest::newRow("RSS export") << 1;
}

void PupilPickerWindowsTest::sendingPickerHandsBackTheLine()
{
    QFETCH(int, mode);
    ui::SendingPupilPicker picker(*f->ctx);
    QCOMPARE(picker.windowTitle(), "Выбор ученика");
    QStringList titles;
    for (int c = 0; c < picker.grid()->columnCount(); ++c)
        titles << picker.grid()->horizontalHeaderItem(c)->text();
    QCOMPARE(titles,
             QStringList({"Класс", "Фамилия", "Имя", "Отчество", "Телефон", "Оператор связи"}));
    QVERIFY(picker.grid()->horizontalHeader()->font().bold());
    QString label; // the caller's pupil label
    connect(&picker, &ui::SendingPupilPicker::picked, this, [&](const QString& t) { label = t; });
    picker.setMode(mode);
    picker.show();
    QCOMPARE(column(picker.grid(), 1), QStringList({"Жуков", "Яшин", "Агеева", "Борисов"}));
    QCOMPARE(column(picker.grid(), 5), QStringList({"Билайн", "МТС", "МТС", ""}));

    picker.classSelector()->setCurrentIndex(1); // "5А"
    QCOMPARE(column(picker.grid(), 1), QStringList({"Жуков", "Яшин"}));
    test::doubleClickRow(picker.grid(), 1);
    QCOMPARE(label, "5А Яшин Лев Иванович");
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QVERIFY(picker.currentKey() > 0); // the send journal reads the pupil's key

    picker.show();
    picker.grid()->setCurrentCell(0, 0);
    test::press(picker, "OK");
    QCOMPARE(label, "5А Жуков Иван"); // no patronymic, no trailing blank
}

QTEST_MAIN(PupilPickerWindowsTest)
#include "tst_pupil_picker_windows.moc"
