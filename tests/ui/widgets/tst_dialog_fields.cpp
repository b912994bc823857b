/*
 * A Qt Test suite that opens the program's dialogs against a `test::UiFixture` database and checks
 * three things: tab order, line-edit length limits, and whether the date-range views fit their
 * opening size. Each `_data` function fills rows with a `MakeDialog` factory, which either creates
 * a dialog parented to the bundle's host or returns one held by the window bundles. Each test
 * function opens a fresh fixture, builds a `Dialogs` bundle on its context, calls the factory and
 * then inspects the widgets. Controls are named by `describe`, so expected lists hold the captions
 * a user reads rather than pointers.
 */
#include "core/security/rights.h"
#include "gsm/serial_modem.h"
#include "support/ui_fixture.h"
#include "ui/gateway/gateway_account_window.h"
#include "ui/grades/grade_dialog.h"
#include "ui/grades/grade_view.h"
#include "ui/grades/grade_windows.h"
#include "ui/gsm/modem_settings_window.h"
#include "ui/gsm/port_setup_dialog.h"
#include "ui/homework/homework_dialog.h"
#include "ui/homework/homework_view.h"
#include "ui/homework/homework_windows.h"
#include "ui/mail/mailbox_window.h"
#include "ui/main/startup.h"
#include "ui/messages/message_dialog.h"
#include "ui/messages/message_editor.h"
#include "ui/messages/message_view.h"
#include "ui/messages/message_windows.h"
#include "ui/messages/outgoing_editor.h"
#include "ui/messages/short_message_dialog.h"
#include "ui/pupils/pupil_editor.h"
#include "ui/pupils/transfer_dialog.h"
#include "ui/refs/carriers_window.h"
#include "ui/refs/classes_window.h"
#include "ui/refs/new_class_dialog.h"
#include "ui/refs/new_school_dialog.h"
#include "ui/refs/new_teacher_dialog.h"
#include "ui/refs/notes_window.h"
#include "ui/refs/record_pupil_picker.h"
#include "ui/refs/reference_windows.h"
#include "ui/refs/schools_window.h"
#include "ui/refs/sending_pupil_picker.h"
#include "ui/refs/subject_editor.h"
#include "ui/refs/subjects_window.h"
#include "ui/refs/teachers_window.h"
#include "ui/refs/templates_window.h"
#include "ui/schedule/lesson_pickers.h"
#include "ui/schedule/swap_dialog.h"
#include "ui/security/access_dialog.h"
#include "ui/security/login_dialog.h"
#include "ui/security/password_dialog.h"
#include "ui/security/security_window.h"
#include "ui/settings/parameters_window.h"
#include "ui/sms/format_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>

using namespace tavrel;

namespace {

// The dialogs of the program, made as the main window makes them.
struct Dialogs
{
    // Members are built in declaration order, not init-list order. So `host` exists before any
    // window receives its address, and `refs` exists before the three bundles that take it by
    // reference.
    explicit Dialogs(ui::AppContext& ctx)
        : refs(ctx, &host), grades(ctx, refs, &host), messages(ctx, refs, {}, &host),
          homework(ctx, refs, &host)
    {
    }
    // Parent handed to every dialog a factory creates. It is declared first, so it is constructed
    // before every window that is given its address.
    QWidget host;
    // Default-constructed and used only by the "modem" row, which passes it to
    // `ModemSettingsWindow`.
    gsm::SerialModem modem;
    ui::ReferenceWindows refs;
    ui::GradeWindows grades;
    ui::MessageWindows messages;
    ui::HomeworkWindows homework;
};

using MakeDialog = std::function<QDialog*(ui::AppContext&, Dialogs&)>;

// How the user knows a control: its label, its caption, or the name the code gives it.
QString describe(QWidget* w)
{
    // A button with empty text, such as an icon-only one, falls through to the later cases.
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
        return b->text();
    // A checkable group box is itself a focus stop, and the user knows it by its title.
    if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable())
        return g->title();
    // The label is searched across the whole window, because a buddy label need not share the
    // control's parent. Markup is stripped, so `<b>Name:</b>` reads as "Name:".
    for (const QLabel* l : w->window()->findChildren<QLabel*>())
        if (l->buddy() == w)
            return l->text().remove(QRegularExpression("<[^>]*>"));
    // This fallback is why expected lists contain entries like "QComboBox", "QTableWidget" and
    // "qt_tabwidget_tabbar" for controls that have no caption or buddy.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

} // namespace

// Registers the `std::function` type so `QTest` columns and `QFETCH` can carry it.
Q_DECLARE_METATYPE(MakeDialog)

class DialogFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first data function's rows are executed.
    void initTestCase() { ui::initUiResources(); }
    void tabWalksTopToBottom_data();
    void tabWalksTopToBottom();
    void fieldsHoldWhatTheirColumnsHold_data();
    void fieldsHoldWhatTheirColumnsHold();
    void recordViewsShowTheirDates_data();
    void recordViewsShowTheirDates();
};

void DialogFieldsTest::tabWalksTopToBottom_data()
{
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<QString>("first");        // the control focused on opening; empty: not checked
    QTest::addColumn<QStringList>("expected"); // from the top left round to the last button
    // Tables carry no caption or buddy, so `describe` falls back to their class name.
    const QString grid = QStringLiteral("QTableWidget");
    // Shorthand for one data row; `name` becomes the row tag shown in test output.
    auto row = [](const char* name, MakeDialog make, const QString& first,
                  const QStringList& expected) {
        QTest::newRow(name) << make << first << expected;
    };
    row("login", [](auto&, auto& d) { return new ui::LoginDialog({"Администратор"}, "", &d.host); },
        "Пользователь:", {"Пользователь:", "Пароль:", "OK"});
    row("security", [](auto& c, auto& d) { return new ui::SecurityWindow(c, &d.host); }, "",
        {"Включить контроль пользователей", grid, "Новый", "Удалить", "Изменить пароль", "Доступ",
         "OK", "Отмена"});
    row("password", [](auto& c, auto& d) { return new ui::PasswordDialog(c, &d.host); }, "",
        {"Старый:", "Новый:", "Сменить", "Отмена"});
    // The access dialog's rights are expected in the same order as `rightDefs`, so the list is
    // built from that table rather than typed out. Captions are UTF-16, hence `fromUtf16`.
    QStringList rights;
    for (const security::RightDef& r : security::rightDefs())
        rights << QString::fromUtf16(r.caption);
    row(
        "access", [](auto& c, auto& d) { return new ui::AccessDialog(c, &d.host); }, "",
        rights + QStringList{"Выбрать всё", "Инвертировать", "Убрать всё", "OK", "Отмена"});
    row("parameters", [](auto& c, auto& d) { return new ui::ParametersWindow(c, &d.host); }, "",
        {"Выгружать только оплативших", "Открывать школу и класс во всех окнах",
         "Импорт ексель - не загружать повторы оценок", "Скрыть в журналах неоплативших",
         "Не выгружать в ексель сроки оплаты", "Не выгружать в ексель примечания, тарифы, ID",
         "Не загружать в ексель примечания, тарифы, ID", "Не загружать в ексель сроки оплаты",
         "Не выгружать в ексель список учеников", "Не отправлять сообщения в ночное время", "OK",
         "Отмена"});
    // The two "…" entries are buttons whose text is the ellipsis. They must appear at exactly
    // these positions.
    row("pupil editor", [](auto& c, auto& d) { return new ui::PupilEditor(c, {}, {}, &d.host); },
        "",
        {"Школа:",
         "Класс:",
         "Фамилия:",
         "Имя:",
         "Отчество:",
         "ID:",
         "Номер:",
         "Номер2:",
         "Номер3:",
         "Email:",
         "Оператор связи:",
         "Тариф:",
         "ФИО родителя",
         "Адрес:",
         "Поле1:",
         "Поле2:",
         "Поле3:",
         "…",
         "…",
         "OK",
         "Отмена"});
    row("transfer", [](auto& c, auto& d) { return new ui::TransferDialog(c, &d.host); }, "",
        {"Выберите класс:", "OK", "Отмена"});
    // Window-bundle dialogs are returned by address, so the bundle keeps them and the factory
    // creates nothing.
    row("grade", [](auto&, auto& d) -> QDialog* { return &d.grades.dialog(); }, "",
        {"Число:", "Выбрать предмет", "QComboBox", "QComboBox", "с минусом", "с минусом",
         "Выбрать примечание", "Только примечание", "Убрать примечание", "OK", "Отмена"});
    row("message", [](auto&, auto& d) -> QDialog* { return &d.messages.dialog(); }, "",
        {"Ученик", "Число:", "День недели", "Расписание", "Выбрать шаблон", "Сообщение:", "OK",
         "Отмена"});
    row("message editor", [](auto&, auto& d) { return new ui::MessageEditor(&d.host); }, "",
        {"Дата сообщения:", "Сообщение:", "OK", "Отмена"});
    row("short message", [](auto&, auto& d) -> QDialog* { return &d.messages.shortMessage(); }, "",
        {"QPlainTextEdit", "OK", "Отмена"});
    row("outgoing report", [](auto&, auto& d) -> QDialog* { return &d.messages.outgoingEditor(); },
        "", {"QPlainTextEdit", "OK", "Отмена"});
    row("homework", [](auto&, auto& d) -> QDialog* { return &d.homework.dialog(); }, "",
        {"Ученик", "Сегодняшняя дата", "Число:", "qt_tabwidget_tabbar", grid, "Добавить", "Удалить",
         "Поменять", "Символ '§' в буфер обмена", "Запись по расписанию", "Запись без расписания",
         "Отмена"});
    // The three views share one expected walk: the "с" and "по" date labels, then the table.
    // `view` is captured by value; it points at a string literal, which outlives the lambda.
    for (const char* view : {"grade view", "message view", "homework view"})
        row(view,
            [view](auto&, auto& d) -> QDialog* {
                const QString name = QLatin1String(view);
                // The conditional's branches need one common type. The first two are cast to
                // `QDialog*`, and the homework view's pointer then converts to it.
                return name.startsWith("grade")     ? static_cast<QDialog*>(&d.grades.view())
                       : name.startsWith("message") ? static_cast<QDialog*>(&d.messages.view())
                                                    : &d.homework.view();
            },
            "", {"с", "по", "QTableView"});
    row("swap", [](auto& c, auto& d) { return new ui::LessonSwapDialog(c.asker, &d.host); }, "",
        {"QComboBox", "QComboBox", "OK", "Отмена"});
    // Reference windows that edit a row through a separate "Изменить" button. The table is
    // expected to hold focus on opening.
    const QStringList editable{grid, "Добавить", "Удалить", "Изменить", "OK", "Отмена"};
    row(
        "classes", [](auto&, auto& d) -> QDialog* { return &d.refs.classes(); }, grid, editable);
    row(
        "schools", [](auto&, auto& d) -> QDialog* { return &d.refs.schools(); }, grid, editable);
    row(
        "teachers", [](auto&, auto& d) -> QDialog* { return &d.refs.teachers(); }, grid, editable);
    row("subjects", [](auto&, auto& d) -> QDialog* { return &d.refs.subjects(); }, grid,
        {grid, "Добавить", "Удалить", "Изменить", "Из файла", "В файл", "OK", "Отмена"});
    // Reference windows without an "Изменить" button.
    const QStringList inPlace{grid, "Добавить", "Удалить", "OK", "Отмена"};
    row(
        "carriers", [](auto&, auto& d) -> QDialog* { return &d.refs.carriers(); }, grid, inPlace);
    row(
        "notes", [](auto&, auto& d) -> QDialog* { return &d.refs.notes(); }, grid, inPlace);
    row(
        "templates", [](auto&, auto& d) -> QDialog* { return &d.refs.templates(); }, grid, inPlace);
    row("record picker", [](auto&, auto& d) -> QDialog* { return &d.refs.recordPupilPicker(); },
        grid, {"Школа:", "Класс:", grid, "OK", "Отмена"});
    row("sending picker", [](auto&, auto& d) -> QDialog* { return &d.refs.sendingPupilPicker(); },
        grid, {"Класс:", grid, "OK", "Отмена"});
    // The new-class and new-school dialogs are given the teachers reference window from the same
    // bundle.
    row("new class",
        [](auto&, auto& d) { return new ui::NewClassDialog(d.refs.teachers(), &d.host); },
        "Класс:", {"Класс:", "Профиль:", "…", "Доп. информация:", "OK", "Отмена"});
    row("new school",
        [](auto&, auto& d) { return new ui::NewSchoolDialog(d.refs.teachers(), &d.host); },
        "Школа:", {"Школа:", "Тип:", "Адрес:", "…", "OK", "Отмена"});
    row("new teacher", [](auto&, auto& d) { return new ui::NewTeacherDialog(&d.host); }, "ФИО:",
        {"ФИО:", "Моб. телефон:", "Дом. телефон:", "Специализация:", "Доп.инфо.:", "OK", "Отмена"});
    row("subject editor",
        [](auto& c, auto& d) { return new ui::SubjectEditor(c.db, c.asker, &d.host); },
        "Предмет:", {"Предмет:", "Краткое название", "OK", "Отмена"});
    // Repeated captions such as "включать" and "первая буква" are matched by position, because the
    // whole list is compared at once.
    row("message format", [](auto& c, auto& d) { return new ui::FormatWindow(c, &d.host); }, "",
        {"Zag",
         "Класс",
         "включать",
         "первая буква",
         "включать",
         "первая буква",
         "включать",
         "первая буква",
         "Период вначале",
         "Краткий формат даты",
         "Год",
         "Добавлять дату к сообщению",
         "Краткое название предметов",
         "Сообщения в отдельное смс",
         "Транслит",
         "Отправлять на телефон",
         "Отправлять на E-mail",
         "ДЗ в отдельное смс",
         "ДЗ вначале",
         "Не отправлять ДЗ",
         "ДЗ на завтра",
         "Без даты",
         "Если больше одной смс переводить в транслит",
         "Показывать остаток",
         "OK",
         "Отмена"});
    row("mailbox", [](auto& c, auto& d) { return new ui::MailboxWindow(c, &d.host); }, "E-mail:",
        {"E-mail:", "Отправка почты (SMTP):", "Получение почты (POP):", "Логин:", "Пароль:",
         "Тема в сообщении:", "E-mail для отправки базы:", "Тема в сообщении:", "OK", "Отмена"});
    row("gateway", [](auto& c, auto& d) { return new ui::GatewayAccountWindow(c, &d.host); },
        "Логин:", {"Логин:", "Пароль:", "Ник:", "OK", "Отмена"});
    row("modem", [](auto& c, auto& d) { return new ui::ModemSettingsWindow(c, d.modem, &d.host); },
        "",
        {"qt_tabwidget_tabbar", "Выбрать порт", "Скорость", "Только через модем",
         "При запуске программы автоматически подсоединяться к модему", "OK", "Отмена"});
    row("port", [](auto&, auto& d) { return new ui::PortSetupDialog({}, &d.host); }, "",
        {"Порт", "Скорость", "Биты данных", "Чётность", "Стоповые биты", "Управление потоком", "OK",
         "Отмена"});
}

// Tab walks the dialog round from the control focused on opening; the walk, begun at the top
// left control, reads the dialog as the eye does.
void DialogFieldsTest::tabWalksTopToBottom()
{
    QFETCH(MakeDialog, make);
    QFETCH(QString, first);
    QFETCH(QStringList, expected);
    // A fresh fixture per row, so no database or window state leaks between rows.
    test::UiFixture f;
    QVERIFY(f.open());
    Dialogs dialogs(*f.ctx);
    QDialog* dialog = make(*f.ctx, dialogs);
    // Showing and activating, then waiting for activation, is needed before `focusWidget` reports
    // the control the dialog focused on opening. Without it, the focus widget may be null.
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    // An empty `first` skips this check; the walk is still compared after rotation.
    if (!first.isEmpty())
        QCOMPARE(describe(focused), first);
    // A date field takes Tab from one part of the date to the next before it lets go.
    QStringList order{describe(focused)};
    // The size bound stops the walk once it holds one entry more than expected. That way a focus
    // cycle that never returns to the start ends in a failed comparison rather than a hang. `last`
    // is updated after every press, including skipped ones.
    for (QWidget *w = focused, *last = focused; order.size() <= expected.size(); last = w) {
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        // Focus stayed on the same widget, as in a date edit moving between its sections. Tab is
        // pressed again without recording anything.
        if (w == last)
            continue;
        // Focus is back where it started, so the cycle is complete.
        if (w == focused)
            break;
        order << describe(w);
    }
    // Rotates the recorded cycle so it starts at the expected top-left control. Example: order {B,
    // C, A} with expected {A, B, C} gives top 2; `mid(2)` is {A} and `first(2)` is {B, C}, which
    // join to {A, B, C}.
    const qsizetype top = order.indexOf(expected.value(0));
    // On a miss, the failure message prints the whole walk.
    QVERIFY2(top >= 0, qPrintable(order.join(" | ")));
    QCOMPARE(order.mid(top) + order.first(top), expected);
    dialog->hide();
}

void DialogFieldsTest::fieldsHoldWhatTheirColumnsHold_data()
{
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<QList<int>>("lengths"); // of every line edit, in the order of the dialog
    // The limit of a line edit whose dialog sets none (Qt's default, 32767). It marks fields with
    // no column length.
    const int any = QLineEdit().maxLength();
    QTest::newRow("pupil editor") << MakeDialog([](auto& c, auto& d) {
        return new ui::PupilEditor(c, {}, {}, &d.host);
    }) << QList<int>(17, 255);
    QTest::newRow("new class") << MakeDialog([](auto&, auto& d) {
        return new ui::NewClassDialog(d.refs.teachers(), &d.host);
    }) << QList<int>(3, 255);
    QTest::newRow("new school") << MakeDialog([](auto&, auto& d) {
        return new ui::NewSchoolDialog(d.refs.teachers(), &d.host);
    }) << QList<int>(3, 255);
    QTest::newRow("new teacher") << MakeDialog([](auto&, auto& d) {
        return new ui::NewTeacherDialog(&d.host);
    }) << QList<int>(5, 255);
    QTest::newRow("subject editor") << MakeDialog([](auto& c, auto& d) {
        return new ui::SubjectEditor(c.db, c.asker, &d.host);
    }) << QList<int>(2, 255);
    // The password and the two backup fields live outside the store.
    QTest::newRow("mailbox") << MakeDialog([](auto& c, auto& d) {
        return new ui::MailboxWindow(c, &d.host);
    }) << QList<int>{255, 255, 255, 255, any, 255, any, any};
    QTest::newRow("message format")
        << MakeDialog([](auto& c, auto& d) { return new ui::FormatWindow(c, &d.host); })
        << QList<int>{255};
}

void DialogFieldsTest::fieldsHoldWhatTheirColumnsHold()
{
    QFETCH(MakeDialog, make);
    QFETCH(QList<int>, lengths);
    test::UiFixture f;
    QVERIFY(f.open());
    Dialogs dialogs(*f.ctx);
    QList<int> found;
    // Limits are collected in `findChildren` order, so creating a dialog's line edits in a
    // different order changes the expected list.
    for (const QLineEdit* e : make(*f.ctx, dialogs)->findChildren<QLineEdit*>())
        found << e->maxLength();
    QCOMPARE(found, lengths);
}

void DialogFieldsTest::recordViewsShowTheirDates_data()
{
    QTest::addColumn<MakeDialog>("make");
    QTest::newRow("grades") << MakeDialog(
        [](auto&, auto& d) -> QDialog* { return &d.grades.view(); });
    QTest::newRow("messages") << MakeDialog(
        [](auto&, auto& d) -> QDialog* { return &d.messages.view(); });
    QTest::newRow("homework") << MakeDialog(
        [](auto&, auto& d) -> QDialog* { return &d.homework.view(); });
}

// At the size a view opens with, both dates and every button are on screen, none behind the tool
// bar's overflow.
void DialogFieldsTest::recordViewsShowTheirDates()
{
    QFETCH(MakeDialog, make);
    test::UiFixture f;
    QVERIFY(f.open());
    Dialogs dialogs(*f.ctx);
    // All three views must be `RecordView`s; a failed cast gives null, which fails the next check.
    auto* view = qobject_cast<ui::RecordView*>(make(*f.ctx, dialogs));
    QVERIFY(view);
    view->show();
    // Exposure is enough here because only geometry is checked, not focus.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    for (QDateEdit* date : {view->fromDate(), view->toDate()}) {
        QVERIFY(date->isVisible());
        // The date's rectangle, mapped into view coordinates, must lie inside the view. Example: a
        // 120-pixel-wide date at x 600 in a 700-pixel view ends at 720 and fails.
        QVERIFY(view->rect().contains(QRect(date->mapTo(view, QPoint()), date->size())));
    }
    // Takes the first tool bar found under the view.
    const auto* bar = view->findChild<QToolBar*>();
    for (QAction* a : bar->actions())
        QVERIFY2(bar->widgetForAction(a)->isVisible(), qPrintable(a->text()));
    view->hide();
}

// Creates the application object and runs every slot of the test class. The moc include is needed
// because the `Q_OBJECT` class is declared in this source file.
QTEST_MAIN(DialogFieldsTest)
#include "tst_dialog_fields.moc"
