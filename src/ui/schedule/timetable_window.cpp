#include "timetable_window.h"

#include "ui/security/tool_buttons.h"

#include "swap_dialog.h"

#include "core/refs/reference_list.h"
#include "core/settings/window_memory.h"
#include "ui/app_context.h"
#include "ui/widgets/grid_style.h"
#include "ui/widgets/journal_selectors.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

using settings::Journal;

const QString kPickDay = QStringLiteral("Выберите день недели!");
const QString kPickLesson = QStringLiteral("Пожалуйста, выберите день недели и предмет");
const QString kPickClass = QStringLiteral("Пожалуйста, выберите класс");

const QString kAddAtEnd = QStringLiteral("Добавить предмет в конец");
const QString kAddBefore = QStringLiteral("Добавить предмет перед текущим");
const QString kDelete = QStringLiteral("Удалить предмет");

enum Column { Number, Subject, Teacher };

// The toolbar in its order. The buttons without work stay disabled; the print button's hint says
// so.
const ToolButton<TimetableWindow> kButtons[] = {
    {u"Добавить предмет в конец", "", &TimetableWindow::appendLessonAtEnd,
     QStyle::SP_FileDialogEnd},
    {u"Добавить предмет перед текущим", "rz1", &TimetableWindow::insertLessonBefore,
     QStyle::SP_FileDialogStart},
    {u"Удалить предмет", "rz2", &TimetableWindow::deleteCurrentLesson, QStyle::SP_TrashIcon},
    {u"Изменение расписания", "rz3", &TimetableWindow::swapLessons, QStyle::SP_BrowserReload},
    {u"Изменить предмет", "", &TimetableWindow::changeSubject, QStyle::SP_FileDialogDetailedView},
    {u"Распечатать расписание - в следующей версии", "rz4", nullptr, QStyle::SP_DialogSaveButton},
    {u"Экспорт в Excel", "rz5", nullptr, QStyle::SP_DriveFDIcon},
    {u"Добавить учителя", "", &TimetableWindow::setLessonTeacher, QStyle::SP_DialogYesButton},
    {u"Убрать ФИО учителя", "", &TimetableWindow::clearLessonTeacher, QStyle::SP_DialogNoButton},
    {u"Бланк для учителя", "", nullptr, QStyle::SP_FileIcon},
    {u"Изменить порядковый номер предмета", "", &TimetableWindow::changeLessonNumber,
     QStyle::SP_ArrowDown},
    {u"Бланк для всех учителей", "", nullptr, QStyle::SP_DirIcon},
};

} // namespace

TimetableWindow::TimetableWindow(AppContext& ctx, LessonPickers pickers, QWidget* parent)
    : JournalWindow(parent), m_ctx(ctx), m_pickers(std::move(pickers)),
      m_swap(new LessonSwapDialog(ctx.asker, this))
{
    setObjectName(QStringLiteral("Form28"));
    setWindowTitle(QStringLiteral(" Расписание занятий"));
    buildToolBar();

    auto* week = new QGridLayout;
    for (int day = 1; day <= kDays; ++day)
        week->addWidget(buildDay(day), (day - 1) / 3, (day - 1) % 3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_toolBar);
    layout->addLayout(week, 1);
    layout->addWidget(new QLabel(
        QStringLiteral(
            "Home - Добавить предмет перед текущим, End - в конец  Delete - удалить предмет"),
        this));
}

TimetableWindow::~TimetableWindow() = default;

void TimetableWindow::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    addToolButtons<TimetableWindow>(this, m_toolBar, kButtons, m_rights, m_actions);
    m_scho = new QComboBox(this);
    m_klass = new QComboBox(this);
    m_scho->setMinimumContentsLength(12);
    m_klass->setMinimumContentsLength(6);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(new QLabel(QStringLiteral(" Школа: "), this));
    m_toolBar->addWidget(m_scho);
    m_toolBar->addWidget(new QLabel(QStringLiteral(" Класс: "), this));
    m_toolBar->addWidget(m_klass);
    m_toolBar->addSeparator();
    QAction* close = m_toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                          QStringLiteral("Закрыть"));
    m_actions.insert(close->text(), close);
    connect(close, &QAction::triggered, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            this->close();
    });
    connect(m_scho, &QComboBox::currentIndexChanged, this,
            [this](int i) { selectorChanged(false, i); });
    connect(m_klass, &QComboBox::currentIndexChanged, this,
            [this](int i) { selectorChanged(true, i); });
}

QWidget* TimetableWindow::buildDay(int day)
{
    auto* box = new QWidget(this);
    auto* title = new QLabel(schedule::weekdayName(day), box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto* grid = new QTableWidget(0, 3, box);
    grid->setObjectName(QStringLiteral("day%1").arg(day));
    styleGrid(grid);
    // Day 4 calls its teacher column in the plural, as the timetable always has.
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Предмет"),
         day == 4 ? QStringLiteral("Учителя") : QStringLiteral("Учитель")});
    grid->horizontalHeader()->setSectionResizeMode(Number, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(Subject, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(Teacher, QHeaderView::Stretch);
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { appendLessonAtEnd(); });
    // A double click below the last row lands on the viewport, not on a cell.
    grid->viewport()->installEventFilter(this);

    auto* total = new QLabel(box);
    m_days[day - 1] = {grid, total};

    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(title);
    layout->addWidget(grid, 1);
    layout->addWidget(total);
    return box;
}

QAction* TimetableWindow::action(const QString& hint) const
{
    return m_actions.value(hint);
}

void TimetableWindow::onActivated()
{
    fillSelectors();
    reload();
    m_rights.apply(m_ctx);
}

// A remembered position past the end of a list (after classes or schools were deleted) falls
// back to the first entry.
void TimetableWindow::fillSelectors()
{
    m_filling = true;
    fillJournalSelectors(m_ctx, Journal::Timetable, {m_klass, m_scho});
    m_filling = false;
}

void TimetableWindow::selectorChanged(bool isClass, int position)
{
    if (m_filling || position < 0)
        return;
    rememberJournalSelector(m_ctx, Journal::Timetable, isClass, position);
    reload();
}

schedule::Day TimetableWindow::dayOf(int day) const
{
    return {m_klass->currentText(), m_scho->currentText(), day};
}

void TimetableWindow::reload()
{
    for (int day = 1; day <= kDays; ++day)
        showDay(day);
}

void TimetableWindow::showDay(int day)
{
    QString error;
    const auto lessons = schedule::loadDay(m_ctx.db, dayOf(day), &error);
    if (!lessons)
        m_ctx.asker.inform(error);
    QTableWidget* grid = dayGrid(day);
    const QList<schedule::Lesson> rows = lessons.value_or(QList<schedule::Lesson>{});
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const schedule::Lesson& l = rows[r];
        const QString values[] = {QString::number(l.number), l.subject, l.teacher};
        for (int c = Number; c <= Teacher; ++c) {
            auto* item = new QTableWidgetItem(values[c]);
            item->setData(Qt::UserRole, l.key);
            grid->setItem(r, c, item);
        }
    }
    totalLabel(day)->setText(QStringLiteral("Всего: %1").arg(rows.size()));
    if (!rows.isEmpty())
        grid->setCurrentCell(int(rows.size()) - 1, Subject);
}

int TimetableWindow::focusedDay() const
{
    const QWidget* focused = focusWidget();
    for (int day = 1; day <= kDays; ++day)
        if (focused && (focused == dayGrid(day) || dayGrid(day)->isAncestorOf(focused)))
            return day;
    return 0;
}

qint64 TimetableWindow::currentLessonKey(int day) const
{
    const QTableWidgetItem* item =
        day ? dayGrid(day)->item(dayGrid(day)->currentRow(), Number) : nullptr;
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

int TimetableWindow::currentLessonNumber(int day) const
{
    const QTableWidgetItem* item =
        day ? dayGrid(day)->item(dayGrid(day)->currentRow(), Number) : nullptr;
    return item ? item->text().toInt() : 0;
}

void TimetableWindow::finish(bool ok, const QString& error)
{
    if (!ok)
        m_ctx.asker.inform(error);
    reload();
}

bool TimetableWindow::addLesson(bool atEnd)
{
    const int day = focusedDay();
    if (!day) {
        m_ctx.asker.inform(kPickDay);
        return false;
    }
    if (m_klass->currentText().isEmpty()) {
        m_ctx.asker.inform(QStringLiteral("Введите класс!"));
        return false;
    }
    const int current = currentLessonNumber(day);
    const int number = current > 0 ? current : 1;
    const auto subject = m_pickers.subject(kPickLessonSubject);
    if (!subject)
        return false;
    QString error;
    const bool ok = (atEnd ? schedule::appendLesson(m_ctx.db, dayOf(day), *subject, &error)
                           : schedule::insertLesson(m_ctx.db, dayOf(day), number, *subject, &error))
                        .has_value();
    finish(ok, error);
    return ok;
}

void TimetableWindow::appendLessonAtEnd()
{
    addLesson(true);
}

void TimetableWindow::insertLessonBefore()
{
    addLesson(false);
}

void TimetableWindow::deleteCurrentLesson()
{
    const int day = focusedDay();
    const qint64 key = currentLessonKey(day);
    if (!key)
        return;
    QString error;
    finish(schedule::deleteLesson(m_ctx.db, key, dayOf(day), &error), error);
}

void TimetableWindow::swapLessons()
{
    const int day = focusedDay();
    if (!day) {
        m_ctx.asker.inform(kPickDay);
        return;
    }
    const int count = dayGrid(day)->rowCount();
    if (count < 2) {
        m_ctx.asker.inform(QStringLiteral("Должно быть не меньше двух уроков!"));
        return;
    }
    const auto numbers = m_swap->choose(m_klass->currentText(), schedule::weekdayName(day), count);
    if (!numbers)
        return;
    QString error;
    finish(schedule::swapLessons(m_ctx.db, dayOf(day), numbers->first, numbers->second, &error),
           error);
}

void TimetableWindow::changeSubject()
{
    const qint64 key = currentLessonKey(focusedDay());
    if (!key)
        return;
    const auto subject = m_pickers.subject(kPickLessonSubject);
    if (!subject)
        return;
    QString error;
    finish(schedule::setSubject(m_ctx.db, key, *subject, &error), error);
}

int TimetableWindow::dayForLessonChange()
{
    const int day = focusedDay();
    if (!day) {
        m_ctx.asker.inform(kPickLesson);
        return 0;
    }
    if (m_klass->currentText().isEmpty()) {
        m_ctx.asker.inform(kPickClass);
        return 0;
    }
    // A day without lessons has no lesson to change.
    if (!currentLessonKey(day)) {
        m_ctx.asker.inform(kPickLesson);
        return 0;
    }
    return day;
}

void TimetableWindow::setLessonTeacher()
{
    const int day = dayForLessonChange();
    if (!day)
        return;
    const qint64 key = currentLessonKey(day);
    const auto teacher = m_pickers.teacher(kPickLessonTeacher);
    if (!teacher)
        return;
    QString error;
    finish(schedule::setTeacher(m_ctx.db, key, *teacher, &error), error);
}

void TimetableWindow::clearLessonTeacher()
{
    const int day = dayForLessonChange();
    if (!day)
        return;
    QString error;
    finish(schedule::setTeacher(m_ctx.db, currentLessonKey(day), QString(), &error), error);
}

void TimetableWindow::changeLessonNumber()
{
    const int day = dayForLessonChange();
    if (!day)
        return;
    const qint64 key = currentLessonKey(day);
    const auto typed =
        m_ctx.asker.askText(QStringLiteral("Введите номер"), QStringLiteral("Номер:"));
    if (!typed)
        return;
    bool isNumber = false;
    const int number = typed->trimmed().toInt(&isNumber);
    if (!isNumber) {
        m_ctx.asker.inform(QStringLiteral("Номер урока должен быть целым числом!"));
        return;
    }
    QString error;
    finish(schedule::setNumber(m_ctx.db, key, number, &error), error);
}

// The keys of the day grids start the operations of their buttons and obey the same rights.
bool TimetableWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const std::pair<int, QString> keys[] = {
            {Qt::Key_End, kAddAtEnd}, {Qt::Key_Home, kAddBefore}, {Qt::Key_Delete, kDelete}};
        for (const auto& [code, hint] : keys) {
            if (key != code)
                continue;
            if (m_rights.allows(action(hint)))
                action(hint)->trigger();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click on an empty part of a grid adds at the end too; one on a cell is
        // handled by the grid's own signal.
        for (const DayView& d : m_days)
            if (watched == d.grid->viewport() &&
                !d.grid->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                d.grid->setFocus();
                appendLessonAtEnd();
                return true;
            }
    }
    return JournalWindow::eventFilter(watched, event);
}

} // namespace tavrel::ui
