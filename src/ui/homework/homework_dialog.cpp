#include "homework_dialog.h"

#include "core/homework/homework.h"
#include "ui/app_context.h"
#include "ui/schedule/swap_dialog.h"
#include "ui/widgets/focus_order.h"
#include "ui/widgets/grid_style.h"
#include "ui/widgets/text_limits.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

const QString kSection = QStringLiteral("DZ");
const QString kAll = QStringLiteral("Все");
enum Column { Number, Subject, Task };

QLabel* boldLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

HomeworkDialog::HomeworkDialog(AppContext& ctx, LessonPickers pickers, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_pickers(std::move(pickers)),
      m_swap(new LessonSwapDialog(ctx.asker, this))
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral(" Ввод домашнего задания"));

    auto* tabs = new QTabWidget(this);
    tabs->addTab(buildByTimetable(), QStringLiteral("По расписанию"));
    tabs->addTab(buildWithoutTimetable(), QStringLiteral("Без расписания"));

    auto* section = new QPushButton(QStringLiteral("Символ '§' в буфер обмена"), this);
    auto* byTimetable = new QPushButton(QStringLiteral("Запись по расписанию"), this);
    auto* withoutTimetable = new QPushButton(QStringLiteral("Запись без расписания"), this);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    withoutTimetable->setDefault(true);
    connect(section, &QPushButton::clicked, this, &HomeworkDialog::copySectionSign);
    connect(byTimetable, &QPushButton::clicked, this, &HomeworkDialog::storeByTimetable);
    connect(withoutTimetable, &QPushButton::clicked, this, &HomeworkDialog::storeWithoutTimetable);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(section);
    buttons->addStretch();
    buttons->addWidget(byTimetable);
    buttons->addWidget(withoutTimetable);
    buttons->addWidget(cancel);

    auto* top = new QHBoxLayout;
    top->addWidget(buildRecipients(), 1);
    top->addWidget(buildDate());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    resize(640, 480);
}

QWidget* HomeworkDialog::buildRecipients()
{
    auto* box = new QGroupBox(this);
    m_toPupil = new QRadioButton(QStringLiteral("Ученик"), box);
    m_toClass = new QRadioButton(QStringLiteral("Класс"), box);
    m_toSelected = new QRadioButton(QStringLiteral("Выбранным"), box);
    m_toClass->setChecked(true);
    m_pupilName = boldLabel(box);
    m_className = new QLabel(box);
    m_selectionCount = new QLabel(box);
    auto* layout = new QGridLayout(box);
    layout->addWidget(m_toPupil, 0, 0);
    layout->addWidget(m_pupilName, 0, 1);
    layout->addWidget(m_toClass, 1, 0);
    layout->addWidget(m_className, 1, 1);
    layout->addWidget(m_toSelected, 2, 0);
    layout->addWidget(m_selectionCount, 2, 1);
    layout->setColumnStretch(1, 1);
    auto* group = new QButtonGroup(box);
    for (QRadioButton* b : {m_toPupil, m_toClass, m_toSelected}) {
        group->addButton(b);
        connect(b, &QRadioButton::toggled, this, &HomeworkDialog::showRecipientLabels);
    }
    showRecipientLabels();
    return box;
}

QWidget* HomeworkDialog::buildDate()
{
    auto* box = new QGroupBox(this);
    m_today = new QRadioButton(QStringLiteral("Сегодняшняя дата"), box);
    m_tomorrow = new QRadioButton(QStringLiteral("Завтрашняя дата"), box);
    m_date = new QDateEdit(box);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    connect(m_today, &QRadioButton::clicked, this, [this] { dateChosen(true); });
    connect(m_tomorrow, &QRadioButton::clicked, this, [this] { dateChosen(false); });
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            loadLessons();
    });
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(captionFor(QStringLiteral("Число:"), m_date));
    dateRow->addWidget(m_date, 1);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_today);
    layout->addWidget(m_tomorrow);
    layout->addLayout(dateRow);
    return box;
}

QWidget* HomeworkDialog::buildByTimetable()
{
    auto* page = new QWidget(this);
    m_lessons = new QTableWidget(0, 3, page);
    styleGrid(m_lessons, true);
    m_lessons->setHorizontalHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Предмет"), QStringLiteral("Задание")});
    m_lessons->horizontalHeader()->setSectionResizeMode(Number, QHeaderView::ResizeToContents);
    m_lessons->horizontalHeader()->setSectionResizeMode(Subject, QHeaderView::ResizeToContents);
    m_lessons->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tasks typed beside the lessons hold at most what the timetable table holds.
    m_lessons->setItemDelegate(new ColumnWidthDelegate(
        QStringLiteral("Ras"), {QString(), QString(), QStringLiteral("zad")}, m_lessons));
    connect(m_lessons, &QTableWidget::cellChanged, this, &HomeworkDialog::taskTyped);

    auto* side = new QVBoxLayout;
    const std::pair<const char16_t*, void (HomeworkDialog::*)()> buttons[] = {
        {u"Добавить", &HomeworkDialog::addLesson},
        {u"Удалить", &HomeworkDialog::deleteLesson},
        {u"Поменять", &HomeworkDialog::swapLessons},
    };
    for (const auto& [caption, run] : buttons) {
        auto* b = new QPushButton(QString::fromUtf16(caption), page);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        side->addWidget(b);
    }
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_lessons, 1);
    layout->addLayout(side);
    return page;
}

QWidget* HomeworkDialog::buildWithoutTimetable()
{
    auto* page = new QWidget(this);
    auto* subjectCaption = boldLabel(page);
    subjectCaption->setText(QStringLiteral("Предмет:"));
    m_subject = boldLabel(page);
    auto* pick = new QToolButton(page);
    pick->setText(QStringLiteral("..."));
    connect(pick, &QToolButton::clicked, this, &HomeworkDialog::pickSubject);
    m_task = new QLineEdit(page);
    m_task->setMaxLength(homework::kMaxTaskLength);
    m_remember = new QCheckBox(QStringLiteral("Запоминать предмет (без рас)"), page);

    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(subjectCaption);
    subjectRow->addWidget(m_subject, 1);
    subjectRow->addWidget(pick);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(subjectRow);
    layout->addWidget(new QLabel(QStringLiteral("Задание:"), page));
    layout->addWidget(m_task);
    layout->addWidget(m_remember);
    layout->addStretch();
    return page;
}

void HomeworkDialog::start(const HomeworkTarget& target)
{
    m_target = target;
    const bool today = m_ctx.settings.value(kSection, QStringLiteral("today")) == u"1";
    (today ? m_today : m_tomorrow)->setChecked(true);
    const QString subject = m_ctx.settings.value(kSection, QStringLiteral("prbr"));
    m_subject->setText(subject);
    m_remember->setChecked(subject != homework::kNoSubject);
    m_className->setText(target.classLabel);
    m_selectionCount->setText(QStringLiteral("(%1)").arg(target.selected.size()));
    m_task->clear();
    m_pupilName->setText(target.pupil.fullName());

    m_filling = true;
    m_date->setDate(QDate::currentDate().addDays(today ? 0 : 1));
    m_filling = false;
    loadLessons();
    // The tasks typed when the dialog was last open on this day are not this time's tasks.
    QList<qint64> keys;
    for (const schedule::Lesson& l : std::as_const(m_shown))
        keys << l.key;
    QString error;
    if (!schedule::clearTasks(m_ctx.db, keys, &error))
        m_ctx.asker.inform(error);
    loadLessons();
}

void HomeworkDialog::setRecipient(Recipient recipient)
{
    (recipient == Recipient::Pupil   ? m_toPupil
     : recipient == Recipient::Class ? m_toClass
                                     : m_toSelected)
        ->setChecked(true);
}

HomeworkDialog::Recipient HomeworkDialog::recipient() const
{
    if (m_toPupil->isChecked())
        return Recipient::Pupil;
    return m_toClass->isChecked() ? Recipient::Class : Recipient::Selected;
}

QDate HomeworkDialog::date() const
{
    return m_date->date();
}

void HomeworkDialog::setDate(const QDate& date)
{
    m_date->setDate(date);
}

void HomeworkDialog::showRecipientLabels()
{
    m_pupilName->setEnabled(m_toPupil->isChecked());
    m_className->setEnabled(m_toClass->isChecked());
    m_selectionCount->setEnabled(m_toSelected->isChecked());
}

void HomeworkDialog::dateChosen(bool today)
{
    QString error;
    if (!m_ctx.settings.setValue(kSection, QStringLiteral("Today"),
                                 today ? QStringLiteral("1") : QStringLiteral("0"), &error))
        m_ctx.asker.inform(error);
    m_date->setDate(QDate::currentDate().addDays(today ? 0 : 1));
}

schedule::Day HomeworkDialog::day() const
{
    return {m_target.pupil.klass, m_target.pupil.school, schedule::weekdayOf(date())};
}

void HomeworkDialog::loadLessons()
{
    QString error;
    const auto lessons = schedule::loadDay(m_ctx.db, day(), &error);
    if (!lessons)
        m_ctx.asker.inform(error);
    m_shown = lessons.value_or(QList<schedule::Lesson>{});
    m_filling = true;
    m_lessons->setRowCount(int(m_shown.size()));
    for (int r = 0; r < m_shown.size(); ++r) {
        const schedule::Lesson& l = m_shown[r];
        const QString values[] = {QString::number(l.number), l.subject, l.task};
        for (int c = Number; c <= Task; ++c) {
            auto* item = new QTableWidgetItem(values[c]);
            if (c != Task)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_lessons->setItem(r, c, item);
        }
    }
    m_filling = false;
}

// A task goes into the timetable row as soon as it is typed, so that the store reads it there.
void HomeworkDialog::taskTyped(int row, int column)
{
    if (m_filling || column != Task || row < 0 || row >= m_shown.size())
        return;
    const QString task = m_lessons->item(row, column)->text();
    QString error;
    if (schedule::setTask(m_ctx.db, m_shown[row].key, task, &error))
        m_shown[row].task = task;
    else
        m_ctx.asker.inform(error);
}

void HomeworkDialog::addLesson()
{
    const auto subject = m_pickers.subject(kPickLessonSubject);
    if (!subject)
        return;
    QString error;
    if (!schedule::appendLesson(m_ctx.db, day(), *subject, &error))
        m_ctx.asker.inform(error);
    loadLessons();
}

bool HomeworkDialog::classChosen()
{
    if (m_target.classLabel != kAll)
        return true;
    m_ctx.asker.inform(QStringLiteral("Пожалуйста, выберите класс"));
    return false;
}

void HomeworkDialog::deleteLesson()
{
    if (!classChosen())
        return;
    const int row = m_lessons->currentRow();
    if (row < 0 || row >= m_shown.size())
        return;
    if (!m_ctx.asker.confirm(QStringLiteral("Удалить урок из расписания?")))
        return;
    QString error;
    if (!schedule::deleteLesson(m_ctx.db, m_shown[row].key, day(), &error))
        m_ctx.asker.inform(error);
    loadLessons();
}

void HomeworkDialog::swapLessons()
{
    if (!classChosen())
        return;
    const int dn = schedule::weekdayOf(date());
    if (dn == schedule::kSunday) {
        m_ctx.asker.inform(QStringLiteral("Воскресенье!"));
        return;
    }
    if (m_shown.size() < 2) {
        m_ctx.asker.inform(QStringLiteral("Должно быть не меньше двух уроков!"));
        return;
    }
    const auto numbers =
        m_swap->choose(m_target.classLabel, schedule::weekdayName(dn), int(m_shown.size()));
    if (!numbers)
        return;
    QString error;
    if (!schedule::swapLessons(m_ctx.db, day(), numbers->first, numbers->second, &error))
        m_ctx.asker.inform(error);
    loadLessons();
}

void HomeworkDialog::pickSubject()
{
    if (const auto subject = m_pickers.subject(kPickHomeworkSubject))
        m_subject->setText(subject->name);
}

void HomeworkDialog::copySectionSign()
{
    QApplication::clipboard()->setText(QStringLiteral("§"));
}

QList<qint64> HomeworkDialog::addressedPupils() const
{
    switch (recipient()) {
    case Recipient::Pupil:
        return {m_target.pupil.pupilKey};
    case Recipient::Class:
        return m_target.listed ? m_target.listed() : QList<qint64>{};
    case Recipient::Selected:
        return m_target.selected;
    }
    return {};
}

void HomeworkDialog::rememberSubject()
{
    QString error;
    if (!m_ctx.settings.setValue(kSection, QStringLiteral("prbr"),
                                 m_remember->isChecked() ? m_subject->text() : homework::kNoSubject,
                                 &error))
        m_ctx.asker.inform(error);
}

void HomeworkDialog::storeByTimetable()
{
    // The tasks are read back from the timetable rows, where each was put as it was typed.
    QString error;
    const auto lessons = schedule::loadDay(m_ctx.db, day(), &error);
    if (!lessons ||
        !homework::storeByTimetable(m_ctx.db, addressedPupils(), date(), *lessons, &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    rememberSubject();
    accept();
}

// A warning or a failure keeps the dialog open with what was typed, so that it can be completed.
void HomeworkDialog::storeWithoutTimetable()
{
    const QString task = m_task->text();
    const QString subject = m_subject->text();
    const QString warning = homework::missingWarning(task, subject);
    if (!warning.isEmpty()) {
        m_ctx.asker.inform(warning);
        return;
    }
    QString error;
    const auto shortName = homework::shortNameOf(m_ctx.db, subject, &error);
    if (!shortName || !homework::storeWithoutTimetable(m_ctx.db, addressedPupils(), date(), task,
                                                       *shortName, &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    rememberSubject();
    accept();
}

} // namespace tavrel::ui
