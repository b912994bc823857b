#include "core/db/row_writer.h"
#include "support/fake_shell.h"
#include "support/ui_fixture.h"
#include "ui/main/shared_dialogs.h"
#include "ui/main/startup.h"
#include "ui/messages/message_dialog.h"
#include "ui/messages/message_editor.h"
#include "ui/messages/message_view.h"
#include "ui/messages/message_windows.h"
#include "ui/messages/outgoing_editor.h"
#include "ui/messages/short_message_dialog.h"
#include "ui/pupils/register_window.h"
#include "ui/refs/reference_windows.h"
#include "ui/refs/templates_window.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using namespace tavrel;
using ui::MessageDialog;
using Recipients = ui::MessageDialog::Recipients;

namespace {

void pressOkWhenShown(QDialog* dialog, const std::function<void()>& before = {})
{
    QTimer::singleShot(0, dialog, [dialog, before] {
        QTRY_VERIFY(dialog->isVisible());
        if (before)
            before();
        auto* box = dialog->findChild<QDialogButtonBox*>();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                b->click();
    });
}

} // namespace

class MessageWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::initUiResources(); }
    void init();
    void cleanup();

    void openingFillsSelectorsAndCount();
    void storesByRecipients_data();
    void storesByRecipients();
    void timetableAndTemplate();
    void countersFollowTheText();
    void journalModeServesItsPupil();
    void viewDeletesChangesAndFlags();
    void shortMessageLimit();
    void outgoingEditor();
    void registerOpensTheDialog();

private:
    MessageDialog::Opening opening(int classPosition = 2, int schoolPosition = 1) const
    {
        return {{m_keys[0], "Иванов", "Петр", QString(), "5А", "Школа 1"},
                QDate(2010, 9, 15),
                classPosition,
                schoolPosition,
                "5А",
                "Школа 1",
                {m_keys[2], m_keys[0]}};
    }
    QList<qint64> storedFor() const
    {
        QList<qint64> out;
        QSqlQuery q = f->db->run("SELECT Ssil FROM Mess ORDER BY Schet");
        while (q.next())
            out << q.value(0).toLongLong();
        return out;
    }
    MessageDialog& dialog() const { return shared->messages().dialog(); }

    std::unique_ptr<test::UiFixture> f;
    test::FakeStatusPanels panels;
    std::unique_ptr<ui::SharedDialogs> shared;
    QList<qint64> m_keys;
};

void MessageWindowsTest::init()
{
    f = std::make_unique<test::UiFixture>();
    f->open();
    db::RowWriter classes(*f->db, "Klass", {"Klass"});
    for (const char* k : {"5А", "5Б"})
        classes.append({QString::fromUtf8(k)});
    db::RowWriter schools(*f->db, "Scho", {"Scho"});
    schools.append({"Школа 1"});
    schools.append({"Школа 2"});
    db::RowWriter pupils(*f->db, "Ucheniki", {"Scho", "Klass", "Fam", "Ima"});
    m_keys.clear();
    const char* rows[][3] = {{"Школа 1", "5А", "Иванов"},
                             {"Школа 2", "5А", "Петров"},
                             {"Школа 1", "5Б", "Сидоров"},
                             {"Школа 1", "5А", "Козлов"}};
    for (const auto& r : rows) {
        pupils.append(
            {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), "Имя"});
        m_keys << pupils.lastKey();
    }
    db::RowWriter ras(*f->db, "Ras", {"Scho", "Klass", "dn", "por", "prkn"});
    ras.append({"Школа 1", "5А", 3, 2, "Физ"});
    ras.append({"Школа 1", "5А", 3, 1, "Алг"});
    ras.append({"Школа 1", "5Б", 3, 1, "Хим"});
    panels = test::FakeStatusPanels();
    shared = std::make_unique<ui::SharedDialogs>(*f->ctx, panels, nullptr);
}

void MessageWindowsTest::cleanup()
{
    shared.reset();
    f.reset();
}

void MessageWindowsTest::openingFillsSelectorsAndCount()
{
    MessageDialog& d = dialog();
    d.prepare(MessageDialog::Mode::Register, opening(2, 0));
    QCOMPARE(d.pupilLabel()->text(), QStringLiteral("Иванов Петр "));
    QCOMPARE(d.classBox()->currentText(), QStringLiteral("5Б"));
    QCOMPARE(d.schoolBox()->currentIndex(), -1); // "Все" in the register: nothing chosen
    QCOMPARE(d.selectionCount()->text(), QStringLiteral("(2)"));
    QCOMPARE(d.dateEdit()->date(), QDate(2010, 9, 15));
    const int today = QDate::currentDate().dayOfWeek();
    QCOMPARE(d.weekdayBox()->currentIndex(), today == 7 ? -1 : today - 1);
    QVERIFY(d.textEdit()->toPlainText().isEmpty());
    QVERIFY(d.recipientButton(Recipients::Selected)->isEnabled());
    QVERIFY(!d.classBox()->isEnabled());
    d.setRecipients(Recipients::Class);
    QVERIFY(d.classBox()->isEnabled() && d.schoolBox()->isEnabled());
    QVERIFY(!d.pupilLabel()->isEnabled());
    d.setRecipients(Recipients::All);
    QVERIFY(!d.classBox()->isEnabled());
}

void MessageWindowsTest::storesByRecipients_data()
{
    QTest::addColumn<int>("recipients");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("classPosition");
    QTest::addColumn<QList<int>>("expected"); // indexes into m_keys
    QTest::addColumn<bool>("closes");
    QTest::newRow("pupil") << int(Recipients::Pupil) << "Собрание" << 1 << QList<int>{0} << true;
    QTest::newRow("pupil, no text") << int(Recipients::Pupil) << "" << 1 << QList<int>{} << false;
    QTest::newRow("class of one school")
        << int(Recipients::Class) << "Собрание" << 1 << QList<int>{0, 3} << true;
    QTest::newRow("class, none chosen")
        << int(Recipients::Class) << "Собрание" << 0 << QList<int>{} << true;
    QTest::newRow("class, no text") << int(Recipients::Class) << "" << 1 << QList<int>{} << false;
    QTest::newRow("everyone") << int(Recipients::All) << "Собрание" << 0 << QList<int>{0, 1, 2, 3}
                              << true;
    QTest::newRow("everyone, no text") << int(Recipients::All) << "" << 0 << QList<int>{} << false;
    QTest::newRow("selected") << int(Recipients::Selected) << "Собрание" << 0 << QList<int>{0, 2}
                              << true;
    QTest::newRow("selected, no text")
        << int(Recipients::Selected) << "" << 0 << QList<int>{} << true;
}

void MessageWindowsTest::storesByRecipients()
{
    QFETCH(int, recipients);
    QFETCH(QString, text);
    QFETCH(int, classPosition);
    QFETCH(QList<int>, expected);
    QFETCH(bool, closes);
    MessageDialog& d = dialog();
    d.prepare(MessageDialog::Mode::Register, opening(classPosition, 1));
    d.setRecipients(Recipients(recipients));
    d.textEdit()->setPlainText(text);
    d.setResult(0);
    d.storeMessage();
    QList<qint64> keys;
    for (int i : expected)
        keys << m_keys[i];
    QList<qint64> stored = storedFor();
    std::sort(stored.begin(), stored.end());
    QCOMPARE(stored, keys);
    QCOMPARE(d.result() == QDialog::Accepted, closes);
    QCOMPARE(f->asker.messages, closes ? QStringList{} : QStringList{"Не ввели текст сообщения!"});
    if (!keys.isEmpty()) {
        QCOMPARE(f->db
                     ->scalar("SELECT COUNT(*) FROM Mess WHERE Mess = ? AND Data = ? AND Otp = ?",
                              {text, f->db->date(QDate(2010, 9, 15)), false})
                     ->toInt(),
                 keys.size());
    }
}

void MessageWindowsTest::timetableAndTemplate()
{
    MessageDialog& d = dialog();
    d.prepare(MessageDialog::Mode::Register, opening());
    d.setRecipients(Recipients::Pupil);
    d.weekdayBox()->setCurrentIndex(2);
    d.insertTimetable();
    const QString timetable = "Расписание на Среду 15.09.2010\r1.Алг\r2.Физ\r";
    QCOMPARE(d.messageText(), timetable);
    d.insertTimetable(); // twice: appended twice
    QCOMPARE(d.messageText(), timetable + timetable);

    // "Класс" reads the dialog's own selectors: 5Б of Школа 1.
    d.textEdit()->clear();
    d.setRecipients(Recipients::Class);
    d.insertTimetable();
    QCOMPARE(d.messageText(), QStringLiteral("Расписание на Среду 15.09.2010\r1.Хим\r"));

    // No lesson on Thursday: "Не введено", the text unchanged; "Всем" does nothing.
    d.weekdayBox()->setCurrentIndex(3);
    d.insertTimetable();
    QCOMPARE(f->asker.messages, QStringList{"Не введено"});
    d.setRecipients(Recipients::All);
    d.insertTimetable();
    QCOMPARE(f->asker.messages.size(), 1);

    // A template is appended trimmed, with no separator.
    db::RowWriter(*f->db, "Shab", {"Shab"}).append({"  Приходите в школу  "});
    pressOkWhenShown(&shared->references().templates());
    d.pickTemplate();
    QCOMPARE(d.messageText(),
             QStringLiteral("Расписание на Среду 15.09.2010\r1.Хим\rПриходите в школу"));

    // Stored byte for byte, CR alone.
    d.textEdit()->clear();
    d.setRecipients(Recipients::Pupil);
    d.weekdayBox()->setCurrentIndex(2);
    d.insertTimetable();
    d.storeMessage();
    QCOMPARE(f->db->scalar("SELECT Mess FROM Mess")->toString().toUtf8(), timetable.toUtf8());
}

void MessageWindowsTest::countersFollowTheText()
{
    MessageDialog& d = dialog();
    d.prepare(MessageDialog::Mode::Register, opening());
    QCOMPARE(d.charactersText(), QStringLiteral("  Символов 0"));
    QCOMPARE(d.smsText(), QStringLiteral("  СМС 0"));
    // A line break is one character, as in the composed report.
    d.textEdit()->setPlainText(QString(68, u'ж') + "\nж");
    QCOMPARE(d.charactersText(), QStringLiteral("  Символов 70"));
    QCOMPARE(d.smsText(), QStringLiteral("  СМС 1"));
    d.textEdit()->setPlainText(QString(69, u'ж') + "\nж");
    QCOMPARE(d.smsText(), QStringLiteral("  СМС 2"));
}

void MessageWindowsTest::journalModeServesItsPupil()
{
    MessageDialog& d = dialog();
    d.prepare(MessageDialog::Mode::Register, opening());
    d.setRecipients(Recipients::Selected);
    MessageDialog::Opening fromJournal = opening();
    fromJournal.pupil.pupilKey = m_keys[3];
    fromJournal.date = QDate(2011, 3, 3);
    fromJournal.selected.clear();
    d.prepare(MessageDialog::Mode::Journal, fromJournal);
    QVERIFY(!d.recipientButton(Recipients::Selected)->isEnabled());
    QCOMPARE(d.recipients(), Recipients::Pupil);
    QCOMPARE(d.dateEdit()->date(), QDate(2011, 3, 3));
    d.textEdit()->setPlainText("Контрольная");
    d.storeMessage();
    QCOMPARE(storedFor(), QList<qint64>{m_keys[3]});
}

void MessageWindowsTest::viewDeletesChangesAndFlags()
{
    db::RowWriter w(*f->db, "Mess", {"Ssil", "Data", "Mess"});
    const QString quoted = "Собрание 'в пятницу' в \"19:00\"";
    w.append({m_keys[0], QDate(2010, 9, 13), quoted});
    w.append({m_keys[0], QDate(2010, 9, 14), "Экскурсия"});
    w.append({m_keys[1], QDate(2010, 10, 1), quoted});
    w.append({m_keys[0], QDate(2010, 9, 12), "Прошлая неделя"});
    ui::MessageView& v = shared->messages().view();
    v.start(opening().pupil, QDate(2010, 9, 15));
    QCOMPARE(v.statusText(), QStringLiteral(" Кол-во: 2"));

    v.action("Выделить всё")->trigger();
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Mess WHERE Otp = ?", {true})->toInt(), 2);
    v.toggleSent(0);
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Mess WHERE Otp = ?", {true})->toInt(), 1);
    v.action("Убрать всё")->trigger();
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Mess WHERE Otp = ?", {true})->toInt(), 0);

    // "Изменить" changes that row only.
    v.grid()->setCurrentIndex(v.grid()->model()->index(1, 0));
    pressOkWhenShown(&v.editor(), [&v] {
        QCOMPARE(v.editor().textEdit()->toPlainText(), QStringLiteral("Экскурсия"));
        v.editor().textEdit()->setPlainText("Экскурсия\nв музей");
        v.editor().dateEdit()->setDate(QDate(2010, 9, 18));
    });
    v.action("Изменить")->trigger();
    QCOMPARE(
        f->db->scalar("SELECT Mess FROM Mess WHERE Data = ?", {f->db->date(QDate(2010, 9, 18))})
            ->toString(),
        QStringLiteral("Экскурсия\rв музей"));

    // The text with quotes goes for every pupil and every date, nothing else does.
    v.grid()->setCurrentIndex(v.grid()->model()->index(0, 0));
    f->asker.confirmAnswers.enqueue(true);
    v.action("Удалить такое сообщение у всех")->trigger();
    QCOMPARE(f->asker.questions, QStringList{"Удалить такое сообщение у всех?"});
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Mess WHERE Mess = ?", {quoted})->toInt(), 0);
    QCOMPARE(f->db->scalar("SELECT COUNT(*) FROM Mess")->toInt(), 2);
    QCOMPARE(v.rowCount(), 1);

    const ui::print::BandedReport r = v.report();
    QCOMPARE(r.titleLines.front(), QStringLiteral("Сообщения для ученика: Иванов Петр "));
    QCOMPARE(r.rows.size(), 1);
}

void MessageWindowsTest::shortMessageLimit()
{
    ui::ShortMessageDialog& d = shared->messages().shortMessage();
    QCOMPARE(d.remainingText(), QStringLiteral("  Осталось 70"));
    d.textEdit()->setPlainText(QString(70, u'я'));
    QCOMPARE(d.remainingText(), QStringLiteral("  Осталось 0"));
    d.textEdit()->moveCursor(QTextCursor::End);
    d.textEdit()->insertPlainText("ю"); // the 71st character typed
    QCOMPARE(d.text(), QString(70, u'я'));
    d.textEdit()->setPlainText(QString(100, u'ё')); // a paste past the limit is cut as well
    QCOMPARE(d.text(), QString(70, u'ё'));
    QCOMPARE(d.textEdit()->textCursor().position(), 70);
}

void MessageWindowsTest::outgoingEditor()
{
    db::RowWriter w(*f->db, "Otch", {"fam", "tel", "mess", "pass", "Col", "tr"});
    w.append({"Иванов", "79000000000", "Школа\rИванов Петр", "Школа\rИванов Петр", "1", false});
    const qint64 key = w.lastKey();
    ui::OutgoingEditor& e = shared->messages().outgoingEditor();
    int total = 10;
    // OK without a change leaves the row and the counter.
    pressOkWhenShown(&e);
    QVERIFY(!e.editRow(key, &total));
    QCOMPARE(total, 10);
    QCOMPARE(e.panels(), (QStringList{"Символов", "17", "СМС", "1"}));

    const QString longText(300, u'щ');
    pressOkWhenShown(&e, [&e, &longText] { e.textEdit()->setPlainText(longText); });
    QVERIFY(e.editRow(key, &total));
    QCOMPARE(total, 10 - 1 + 5);
    QCOMPARE(panels.panelText(0), QStringLiteral(" Всего СМС 14"));
    QSqlQuery q = f->db->run("SELECT mess, pass, Col FROM Otch WHERE Schet = ?", {key});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), longText);
    QCOMPARE(q.value(1).toString(), longText.left(255));
    QCOMPARE(q.value(2).toString(), QStringLiteral("5"));
}

void MessageWindowsTest::registerOpensTheDialog()
{
    ui::RegisterWindow window(*f->ctx, panels, *shared, *shared);
    ui::RegisterWindow* reg = &window;
    reg->onActivated();
    MessageDialog& d = dialog();
    QTimer::singleShot(0, &d, [&d] {
        QTRY_VERIFY(d.isVisible());
        d.reject();
    });
    reg->action("Новое сообщение/Расписание")->trigger();
    QCOMPARE(d.dateEdit()->date(), QDate::currentDate());
    QCOMPARE(d.classBox()->currentIndex(), -1); // the register shows "Все"

    f->ctx->signedInUser = "Учитель";
    f->db->run("INSERT INTO Prav (Login, gu5) VALUES ('Учитель', ?)", {true});
    reg->onActivated();
    QVERIFY(reg->action("Новое сообщение/Расписание")->isEnabled());
    QVERIFY(!reg->action("Просмотр сообщений")->isEnabled());
    reg->viewMessages();
    QVERIFY(!shared->messages().view().isVisible());
}

QTEST_MAIN(MessageWindowsTest)
#include "tst_message_windows.moc"
