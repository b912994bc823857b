#include "grade_journal_window.h"

#include "ui/security/tool_buttons.h"

#include "grade_sheet_model.h"

#include "core/journal/journal_entry.h"
#include "core/records/record_rows.h"
#include "core/refs/reference_list.h"
#include "core/text/numbers.h"
#include "io/workbook/grade_journal_sheet.h"
#include "io/workbook/workbook_export.h"
#include "ui/app_context.h"
#include "ui/grades/grade_dialog.h"
#include "ui/messages/message_dialog.h"
#include "ui/shell/status_panels.h"
#include "ui/widgets/journal_selectors.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

using settings::Journal;

const QString kSection = QStringLiteral("go");
constexpr int kNameWidth = 100;
constexpr int kDayWidth = 20;
constexpr int kShortSubjectList = 8;

QLabel* legendBox(const QString& colour, QWidget* parent)
{
    auto* box = new QLabel(parent);
    box->setFixedSize(14, 14);
    box->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;").arg(colour));
    return box;
}

QComboBox* selector(int minimumChars, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setMinimumContentsLength(minimumChars);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMaxVisibleItems(1000); // all entries at once
    return box;
}

} // namespace

GradeJournalWindow::GradeJournalWindow(AppContext& ctx, GradeDialog& gradeDialog,
                                       MessageDialog& messageDialog, StatusPanels& panels,
                                       QWidget* parent)
    : JournalWindow(parent), m_ctx(ctx), m_gradeDialog(gradeDialog), m_messageDialog(messageDialog),
      m_panels(panels), m_grid(new QTableView(this)), m_model(new GradeSheetModel(this))
{
    setObjectName(QStringLiteral("Form23"));
    setWindowTitle(QStringLiteral("Журнал оценок"));

    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // A grade cut at the column's edge still reads as its first characters, never as "…".
    m_grid->setTextElideMode(Qt::ElideNone);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setVisible(true); // the row indicator
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->horizontalHeader()->setMinimumSectionSize(kDayWidth);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, c < GradeSheetModel::kNameColumns ? kNameWidth : kDayWidth);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_rights.allows(action(QStringLiteral("Новая оценка"))))
            newGradeThroughDialog();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildDayRow());
    layout->addWidget(m_grid, 1);

    // The popup menu offers the two entry buttons, governed by the same rights.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addAction(action(QStringLiteral("Новая оценка")));
    m_grid->addAction(action(QStringLiteral("Удалить оценку")));
    resize(1100, 600);
}

GradeJournalWindow::~GradeJournalWindow() = default;

QWidget* GradeJournalWindow::buildToolBar()
{
    using W = GradeJournalWindow;
    const ToolButton<W> buttons[] = {
        {u"Новая оценка", "go1", &W::newGradeThroughDialog, QStyle::SP_FileDialogNewFolder},
        {u"Удалить оценку", "go2", &W::deleteGrade, QStyle::SP_DialogDiscardButton},
        {u"В Excel", "", &W::exportSheet, QStyle::SP_DialogSaveButton},
        {u"Ввести сообщение", "", &W::enterMessage, QStyle::SP_MessageBoxInformation},
        {u"Выгрузка оценок на сайт", "", &W::exportAllSubjects, QStyle::SP_DriveNetIcon},
    };
    auto* bar = new QToolBar(this);
    addToolButtons<W>(this, bar, buttons, m_rights, m_actions);
    bar->addSeparator();

    m_year = new QSpinBox(this);
    m_year->setRange(2000, 2100);
    m_year->setGroupSeparatorShown(false);
    m_month = selector(8, this);
    const char16_t* months[] = {u"январь",   u"февраль", u"март",   u"апрель",
                                u"май",      u"июнь",    u"июль",   u"август",
                                u"сентябрь", u"октябрь", u"ноябрь", u"декабрь"};
    for (const char16_t* m : months)
        m_month->addItem(QString::fromUtf16(m));
    m_school = selector(10, this);
    m_klass = selector(4, this);
    m_subject = selector(12, this);
    m_note = selector(8, this);
    const std::pair<const char16_t*, QWidget*> fields[] = {
        {u" Год ", m_year},     {u" Месяц: ", m_month},     {u" Школа: ", m_school},
        {u" Класс: ", m_klass}, {u" Предмет: ", m_subject}, {u" Примечание: ", m_note},
    };
    for (const auto& [caption, field] : fields) {
        bar->addWidget(new QLabel(QString::fromUtf16(caption), this));
        bar->addWidget(field);
    }
    connect(m_year, &QSpinBox::valueChanged, this, &GradeJournalWindow::selectorChanged);
    for (QComboBox* box : {m_month, m_school, m_klass, m_subject, m_note})
        connect(box, &QComboBox::currentIndexChanged, this, &GradeJournalWindow::selectorChanged);
    return bar;
}

QWidget* GradeJournalWindow::buildDayRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    m_fromDay = selector(2, row);
    m_toDay = selector(2, row);
    m_fullSubjects = new QCheckBox(QStringLiteral("Список предметов открывать полностью"), row);
    layout->addWidget(new QLabel(QStringLiteral("С"), row));
    layout->addWidget(m_fromDay);
    layout->addWidget(new QLabel(QStringLiteral("по"), row));
    layout->addWidget(m_toDay);
    layout->addSpacing(12);
    layout->addWidget(m_fullSubjects);
    layout->addSpacing(12);
    layout->addWidget(legendBox(QStringLiteral("yellow"), row));
    layout->addWidget(new QLabel(QStringLiteral("-СБ"), row));
    layout->addWidget(legendBox(QStringLiteral("lime"), row));
    layout->addWidget(new QLabel(QStringLiteral("-ВС"), row));
    layout->addSpacing(12);
    layout->addWidget(new QLabel(
        QStringLiteral(
            "Нажатие клавиш 1,2,3,4,5  вводит соответствующую оценку, клавиша Н - пропуск"),
        row));
    layout->addStretch();
    for (QComboBox* box : {m_fromDay, m_toDay})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                applyDayRange();
        });
    connect(m_fullSubjects, &QCheckBox::toggled, this,
            &GradeJournalWindow::subjectListLengthChanged);
    return row;
}

void GradeJournalWindow::onActivated()
{
    m_grid->hide();
    m_filling = true;
    m_rights.apply(m_ctx);
    fillSelectors();
    restorePositions();
    m_filling = false;
    refresh();
    resetDayRange();
    applyDayRange();
    m_grid->show();
}

void GradeJournalWindow::fillSelectors()
{
    fillJournalSelectors(m_ctx, Journal::GradeJournal, {m_klass, m_school}, true);
    m_subject->clear();
    m_subject->addItems(refs::names(m_ctx.db, refs::List::Subjects));
    m_note->clear();
    m_note->addItem(journal::kNoNote);
    m_note->addItems(refs::names(m_ctx.db, refs::List::Notes));
    const bool full = m_ctx.settings.isOn(kSection, QStringLiteral("otk"));
    m_fullSubjects->setChecked(full);
    m_subject->setMaxVisibleItems(full ? qMax(1, m_subject->count()) : kShortSubjectList);
}

// The year, month, subject and note as the settings remember them; class and school were placed
// by fillSelectors.
void GradeJournalWindow::restorePositions()
{
    auto position = [this](const char* key) {
        return text::toIntOr(m_ctx.settings.value(kSection, QLatin1String(key)), 0);
    };
    m_year->setValue(position("god"));
    m_month->setCurrentIndex(qBound(0, position("mes"), 11));
    for (const auto& [box, key] : {std::pair{m_subject, "pred"}, std::pair{m_note, "prim"}}) {
        const int at = position(key);
        box->setCurrentIndex(at >= 0 && at < box->count() ? at : 0);
    }
}

// Edit1Change: remember, refresh, and show the whole month again.
void GradeJournalWindow::selectorChanged()
{
    if (m_filling)
        return;
    rememberSelectors();
    refresh();
    resetDayRange();
    applyDayRange();
}

void GradeJournalWindow::rememberSelectors()
{
    const std::pair<const char*, int> values[] = {{"god", m_year->value()},
                                                  {"mes", m_month->currentIndex()},
                                                  {"pred", qMax(0, m_subject->currentIndex())},
                                                  {"prim", qMax(0, m_note->currentIndex())}};
    for (const auto& [key, value] : values) {
        QString error;
        if (!m_ctx.settings.setValue(kSection, QLatin1String(key), QString::number(value),
                                     &error)) {
            inform(error);
            return;
        }
    }
    rememberJournalSelector(m_ctx, Journal::GradeJournal, true, qMax(0, m_klass->currentIndex()));
    rememberJournalSelector(m_ctx, Journal::GradeJournal, false, qMax(0, m_school->currentIndex()));
}

void GradeJournalWindow::subjectListLengthChanged(bool full)
{
    m_subject->setMaxVisibleItems(full ? qMax(1, m_subject->count()) : kShortSubjectList);
    if (m_filling)
        return;
    QString error;
    if (!m_ctx.settings.setOn(kSection, QStringLiteral("Otk"), full, &error))
        inform(error);
}

journal::SheetRequest GradeJournalWindow::request() const
{
    return {m_year->value(), m_month->currentIndex() + 1, m_school->currentText(),
            m_klass->currentText(), m_subject->currentText()};
}

void GradeJournalWindow::refresh()
{
    ++m_refreshes;
    const journal::SheetRequest r = request();
    QString error;
    std::optional<QList<journal::SheetRow>> rows = journal::buildSheet(m_ctx.db, r, &error);
    if (!rows) {
        inform(error);
        rows.emplace();
    }
    m_allRows = *rows;
    const bool paidOnly = m_ctx.settings.isOn(QStringLiteral("Par"), QStringLiteral("neo"));
    m_model->setSheet(paidOnly ? journal::paidRows(m_allRows, m_today()) : m_allRows, r.year,
                      r.month);
    const int days = journal::daysInMonth(r.year, r.month);
    for (int day = 1; day <= journal::kMaxDays; ++day)
        m_grid->setColumnHidden(GradeSheetModel::columnOfDay(day), day > days);
}

void GradeJournalWindow::resetDayRange()
{
    const int days = journal::daysInMonth(m_year->value(), m_month->currentIndex() + 1);
    const bool wasFilling = m_filling;
    m_filling = true;
    for (QComboBox* box : {m_fromDay, m_toDay}) {
        box->clear();
        for (int day = 1; day <= days; ++day)
            box->addItem(QString::number(day));
    }
    m_fromDay->setCurrentIndex(0);
    m_toDay->setCurrentIndex(days - 1);
    m_filling = wasFilling;
}

void GradeJournalWindow::applyDayRange()
{
    const int from = m_fromDay->currentIndex() + 1;
    const int to = m_toDay->currentIndex() + 1;
    for (int day = 1; day <= journal::kMaxDays; ++day)
        m_grid->setColumnHidden(GradeSheetModel::columnOfDay(day), day < from || day > to);
}

bool GradeJournalWindow::onDayCell(int* row, int* day) const
{
    const QModelIndex current = m_grid->currentIndex();
    if (m_model->rowCount() == 0 || !current.isValid())
        return false;
    *row = current.row();
    *day = GradeSheetModel::dayOfColumn(current.column());
    return *day > 0 && dateOfDay(*day).isValid();
}

QDate GradeJournalWindow::dateOfDay(int day) const
{
    return QDate(m_year->value(), m_month->currentIndex() + 1, day);
}

void GradeJournalWindow::inform(const QString& text)
{
    m_ctx.asker.inform(text);
}

namespace {

records::RecordSource sourceOf(const journal::SheetRow& r)
{
    return {r.pupilKey, r.surname, r.firstName, r.patronymic, r.klass, r.school};
}

} // namespace

void GradeJournalWindow::enterKeyGrade(const QString& grade)
{
    int row = 0;
    int day = 0;
    if (!onDayCell(&row, &day))
        return;
    const journal::SheetRow& r = m_model->row(row);
    QString error;
    // The cell shows the grade only once it is stored.
    if (!journal::enterGrade(m_ctx.db,
                             {r.pupilKey, r.klass, r.school, dateOfDay(day),
                              m_subject->currentText(), grade, m_note->currentText()},
                             &error)) {
        inform(error);
        return;
    }
    m_model->setCell(row, day, journal::appendGrade(r.days[day - 1], grade));
}

void GradeJournalWindow::newGradeThroughDialog()
{
    int row = 0;
    int day = 0;
    if (!onDayCell(&row, &day))
        return;
    if (m_gradeDialog.openForJournal(sourceOf(m_model->row(row)), m_subject->currentText(),
                                     dateOfDay(day)) == QDialog::Accepted)
        m_model->setCell(row, day, m_gradeDialog.listGrade());
}

void GradeJournalWindow::deleteGrade()
{
    int row = 0;
    int day = 0;
    if (!onDayCell(&row, &day))
        return;
    const journal::SheetRow& r = m_model->row(row);
    std::optional<qint64> last;
    QString error;
    if (!journal::lastGradeOfDay(m_ctx.db,
                                 {r.pupilKey, dateOfDay(day), m_subject->currentText(),
                                  m_klass->currentText(), m_school->currentText()},
                                 &last, &error)) {
        inform(error);
        return;
    }
    if (!last || !m_ctx.asker.confirm(QStringLiteral("Удалить выбранную оценку?")))
        return;
    if (!records::removeRecord(m_ctx.db, records::RecordTable::Base, *last, &error)) {
        inform(error);
        return;
    }
    m_model->setCell(row, day, journal::dropLastGrade(r.days[day - 1]));
}

void GradeJournalWindow::enterMessage()
{
    if (m_model->rowCount() == 0)
        return;
    int row = 0;
    int day = 0;
    if (!onDayCell(&row, &day)) {
        inform(QStringLiteral("Пожалуйста, выберите число"));
        return;
    }
    MessageDialog::Opening opening;
    opening.pupil = sourceOf(m_model->row(row));
    opening.date = dateOfDay(day);
    opening.classPosition = qMax(0, m_klass->currentIndex());
    opening.schoolPosition = qMax(0, m_school->currentIndex());
    opening.openerClass =
        journal::isAll(m_klass->currentText()) ? QString() : m_klass->currentText();
    opening.openerSchool =
        journal::isAll(m_school->currentText()) ? QString() : m_school->currentText();
    m_messageDialog.openForJournal(opening);
}

void GradeJournalWindow::exportSheet()
{
    io::workbook::exportWorkbook(io::workbook::gradeJournalWorkbook(m_allRows), m_ctx.asker,
                                 io::workbook::kGradeJournalSheetName + QStringLiteral(".xlsx"));
}

void GradeJournalWindow::exportAllSubjects()
{
    QStringList subjects;
    for (int i = 0; i < m_subject->count(); ++i)
        subjects << m_subject->itemText(i);
    QString error;
    const auto rows = journal::buildAllSubjectsSheet(m_ctx.db, request(), subjects, &error);
    if (!rows) {
        inform(error);
        return;
    }
    io::workbook::exportWorkbook(io::workbook::allSubjectsWorkbook(*rows), m_ctx.asker,
                                 io::workbook::kGradeJournalSheetName + QStringLiteral(".xlsx"));
    // The selector is left on the last subject, shown over the whole month.
    m_filling = true;
    m_subject->setCurrentIndex(m_subject->count() - 1);
    m_filling = false;
    selectorChanged();
}

bool GradeJournalWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return JournalWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
        if (m_rights.allows(action(QStringLiteral("Удалить оценку"))))
            deleteGrade();
        return true;
    }
    const std::optional<QString> grade =
        journal::gradeForKey(key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
    if (!grade)
        return JournalWindow::eventFilter(watched, event);
    if (m_rights.allows(action(QStringLiteral("Новая оценка"))))
        enterKeyGrade(*grade);
    return true;
}

void GradeJournalWindow::closeEvent(QCloseEvent* event)
{
    m_panels.setPanelText(0, QString());
    JournalWindow::closeEvent(event);
}

} // namespace tavrel::ui
