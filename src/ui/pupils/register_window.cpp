#include "register_window.h"

#include "ui/security/tool_buttons.h"

#include "core/pupils/pupil_store.h"
#include "core/records/record_source.h"
#include "core/refs/reference_list.h"
#include "core/settings/window_memory.h"
#include "ui/app_context.h"
#include "ui/print/pupil_list_report.h"
#include "ui/print/report_output.h"
#include "ui/shell/record_dialogs.h"
#include "ui/shell/settings_windows.h"
#include "ui/shell/status_panels.h"
#include "ui/widgets/grid_style.h"
#include "ui/widgets/selection_grid.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

using settings::Journal;

// The register's buttons in their order. Those without an action here stay disabled; "Параметры"
// gets its own below.
const ToolButton<RegisterWindow> kButtons[] = {
    {u"Новый ученик", "gu1", &RegisterWindow::newPupil, QStyle::SP_FileIcon},
    {u"Редактирование", "gu2", &RegisterWindow::editCurrentPupil,
     QStyle::SP_FileDialogDetailedView},
    {u"Удалить", "gu3", &RegisterWindow::deleteCurrentPupil, QStyle::SP_TrashIcon},
    {u"Перевод в другой класс", "", &RegisterWindow::transfer, QStyle::SP_ArrowForward},
    {u"Инвертировать выделение", "", &RegisterWindow::invertSelection, QStyle::SP_BrowserReload},
    {u"Новая оценка", "gu4", &RegisterWindow::newGrade, QStyle::SP_DialogApplyButton},
    {u"Новое сообщение/Расписание", "gu5", &RegisterWindow::newMessage,
     QStyle::SP_MessageBoxInformation},
    {u"Новое домашнее задание", "gu6", &RegisterWindow::newHomework,
     QStyle::SP_FileDialogNewFolder},
    {u"Просмотр оценок", "gu7", &RegisterWindow::viewGrades, QStyle::SP_FileDialogContentsView},
    {u"Просмотр сообщений", "gu8", &RegisterWindow::viewMessages, QStyle::SP_FileDialogInfoView},
    {u"Просмотр домашнего задания", "gu9", &RegisterWindow::viewHomework,
     QStyle::SP_FileDialogListView},
    {u"Распечатать список учеников", "gu10", &RegisterWindow::printList,
     QStyle::SP_DialogSaveButton},
    {u"Сохранить в Excel", "gu11", nullptr, QStyle::SP_DriveFDIcon},
    {u"Загрузить из Excel", "gu12", nullptr, QStyle::SP_DialogOpenButton},
    {u"Параметры", "", nullptr, QStyle::SP_ComputerIcon},
};

// The list model: the key in hidden column 0, then the fourteen columns with their titles.
// Rows come from the store as the grid scrolls, not all at once.
class RegisterModel : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section > 0 &&
            section <= pupils::registerTitles().size())
            return pupils::registerTitles().at(section - 1);
        return QSqlQueryModel::headerData(section, orientation, role);
    }
};

} // namespace

RegisterWindow::RegisterWindow(AppContext& ctx, StatusPanels& panels, RecordDialogs& dialogs,
                               SettingsWindows& settingsWindows, QWidget* parent)
    : JournalWindow(parent), m_ctx(ctx), m_panels(panels), m_dialogs(dialogs),
      m_settingsWindows(settingsWindows), m_model(new RegisterModel(this))
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral(" Ученики"));
    buildToolBar();

    m_grid = new SelectionGrid(this);
    m_grid->setModel(m_model);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_rights.allows(action(QStringLiteral("Редактирование"))))
            editCurrentPupil();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RegisterWindow::showSelectionCount);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_toolBar);
    layout->addWidget(buildSearchRow());
    layout->addWidget(m_grid, 1);
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    addToolButtons<RegisterWindow>(this, m_toolBar, kButtons, m_rights, m_actions);
    QAction* parameters = action(QStringLiteral("Параметры"));
    connect(parameters, &QAction::triggered, this, [this] { m_settingsWindows.openParameters(); });
    m_rights.setAvailable(parameters, true);
    m_rights.apply(std::nullopt);

    m_filters = new JournalFilters(m_ctx, Journal::PupilRegister, false, this);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(new QLabel(QStringLiteral(" Школа: "), this));
    m_toolBar->addWidget(schoolBox());
    m_toolBar->addWidget(new QLabel(QStringLiteral(" Класс: "), this));
    m_toolBar->addWidget(classBox());
    m_toolBar->addWidget(new QLabel(QStringLiteral(" Поиск ученика по фамилии: "), this));
    m_toolBar->addWidget(searchField(pupils::SearchField::Surname));
    connect(m_filters, &JournalFilters::selectorsChosen, this, &RegisterWindow::reload);
    connect(m_filters, &JournalFilters::searchTyped, this, &RegisterWindow::search);
}

QWidget* RegisterWindow::buildSearchRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(new QLabel(QStringLiteral("Поиск ученика по ID:"), row));
    layout->addWidget(searchField(pupils::SearchField::Id));
    layout->addWidget(new QLabel(QStringLiteral("Поиск ученика по номеру телефона:"), row));
    layout->addWidget(searchField(pupils::SearchField::Phone));
    layout->addStretch();
    return row;
}

QAction* RegisterWindow::action(const QString& hint) const
{
    return m_actions.value(hint);
}

QLineEdit* RegisterWindow::searchField(pupils::SearchField field) const
{
    return m_filters->searchField(field);
}

void RegisterWindow::onActivated()
{
    m_filters->refill();
    reload();
    m_rights.apply(m_ctx);
    showSelectionCount();
}

QString RegisterWindow::chosenClass() const
{
    return m_filters->chosenClass();
}

QString RegisterWindow::chosenSchool() const
{
    return m_filters->chosenSchool();
}

void RegisterWindow::reload()
{
    const bool paidOnly = m_ctx.settings.isOn(QStringLiteral("Par"), QStringLiteral("neo"));
    showList(pupils::registerStatement(
        m_ctx.db.dialect(), {chosenClass(), chosenSchool(), paidOnly, QDate::currentDate()}));
}

void RegisterWindow::search(pupils::SearchField field, const QString& text)
{
    m_filters->prepareSearch(field);
    showList(pupils::searchStatement(m_ctx.db.dialect(), field, text));
}

void RegisterWindow::showList(const pupils::Statement& statement)
{
    QSqlQuery q(m_ctx.db.connection());
    bool ok = q.prepare(statement.sql);
    for (const QVariant& v : statement.values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok) {
        m_ctx.asker.inform(q.lastError().text());
        return;
    }
    // A new query resets the grid's columns: the widths the user set are put back.
    QList<int> widths;
    for (int c = 0; m_columnsSized && c < m_model->columnCount(); ++c)
        widths << m_grid->columnWidth(c);
    m_model->setQuery(std::move(q));
    m_lastStatement = statement;
    m_grid->setColumnHidden(0, true);
    for (int c = 1; c < widths.size(); ++c) // column 0, the key, stays hidden
        m_grid->setColumnWidth(c, widths[c]);
    if (!m_columnsSized && m_model->rowCount() > 0) {
        fitColumns(m_grid);
        m_columnsSized = true;
    }
    m_total = m_ctx.db.scalar(statement.countSql, statement.values).value_or(0).toLongLong();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 1));
    m_grid->clearSelection();
    m_panels.setPanelText(0, QStringLiteral("Всего: %1").arg(m_total));
    showSelectionCount();
}

int RegisterWindow::rowCount() const
{
    return int(m_total);
}

qint64 RegisterWindow::currentKey() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_model->data(m_model->index(current.row(), 0)).toLongLong() : 0;
}

QString RegisterWindow::currentValue(const QString& column) const
{
    const QModelIndex current = m_grid->currentIndex();
    const qsizetype at = pupils::registerColumns().indexOf(column);
    if (!current.isValid() || at < 0)
        return {};
    return m_model->data(m_model->index(current.row(), int(at) + 1)).toString();
}

QList<qint64> RegisterWindow::selectedKeys() const
{
    QList<qint64> keys;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows(0))
        keys << m_model->data(i).toLongLong();
    std::sort(keys.begin(), keys.end());
    return keys;
}

void RegisterWindow::showSelectionCount()
{
    const qsizetype n = m_grid->selectionModel()->selectedRows().size();
    m_panels.setPanelText(3, selectionCountText(n));
}

void RegisterWindow::newPupil()
{
    if (classBox()->currentIndex() <= 0 || schoolBox()->currentIndex() <= 0) {
        m_ctx.asker.inform(QStringLiteral("Пожалуйста, выберите класс и школу"));
        return;
    }
    if (!m_dialogs.addPupil(
            m_model->rowCount() > 0 ? currentValue("Scho") : schoolBox()->currentText(),
            m_model->rowCount() > 0 ? currentValue("Klass") : classBox()->currentText()))
        return;
    reload();
    emit pupilCountChanged();
}

void RegisterWindow::editCurrentPupil()
{
    const qint64 key = currentKey();
    if (key <= 0)
        return;
    const int row = m_grid->currentIndex().row();
    if (!m_dialogs.editPupil(key))
        return;
    // The list keeps its query and its place; the edited row shows its new values.
    showList(m_lastStatement);
    while (m_model->rowCount() <= row && m_model->canFetchMore())
        m_model->fetchMore();
    if (row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 1));
}

void RegisterWindow::deleteCurrentPupil()
{
    const qint64 key = currentKey();
    if (key <= 0)
        return;
    if (!m_ctx.asker.confirm(QStringLiteral("Удалить выбранного ученика?")))
        return;
    QString error;
    if (!pupils::deletePupil(m_ctx.db, key, &error))
        m_ctx.asker.inform(error);
    reload();
    emit pupilCountChanged();
}

void RegisterWindow::transfer()
{
    const qint64 key = currentKey();
    if (key <= 0)
        return;
    m_dialogs.transferPupil(key);
    reload();
}

void RegisterWindow::fetchAll()
{
    while (m_model->canFetchMore())
        m_model->fetchMore();
}

void RegisterWindow::invertSelection()
{
    fetchAll();
    m_grid->invertSelection();
    showSelectionCount();
}

QList<print::PupilListLine> RegisterWindow::printLines()
{
    fetchAll();
    auto cell = [this](int row, const char* column) {
        return m_model
            ->data(m_model->index(
                row, int(pupils::registerColumns().indexOf(QLatin1String(column))) + 1))
            .toString();
    };
    QList<print::PupilListLine> lines;
    for (int r = 0; r < m_model->rowCount(); ++r)
        lines.append({cell(r, "Klass"), cell(r, "Fam"), cell(r, "Ima"), cell(r, "Otch"),
                      cell(r, "Nomer"), cell(r, "Operator")});
    return lines;
}

void RegisterWindow::printList()
{
    print::showPrintPreview(print::pupilListReport(printLines()), this);
}

QList<qint64> RegisterWindow::listedKeys()
{
    fetchAll();
    QList<qint64> keys;
    keys.reserve(m_model->rowCount());
    for (int r = 0; r < m_model->rowCount(); ++r)
        keys << m_model->data(m_model->index(r, 0)).toLongLong();
    return keys;
}

// The current pupil as stored now; nothing on an empty list.
std::optional<records::RecordSource> RegisterWindow::currentPupil()
{
    const qint64 key = currentKey();
    if (key <= 0)
        return std::nullopt;
    QString error;
    auto pupil = records::loadRecordSource(m_ctx.db, key, &error);
    if (!pupil && !error.isEmpty())
        m_ctx.asker.inform(error);
    return pupil;
}

void RegisterWindow::newHomework()
{
    const auto pupil = currentPupil();
    if (!pupil)
        return;
    m_dialogs.addHomework(
        {*pupil, classBox()->currentText(), [this] { return listedKeys(); }, selectedKeys()});
}

void RegisterWindow::viewHomework()
{
    if (const auto pupil = currentPupil())
        m_dialogs.showHomework(*pupil);
}

namespace {

// The current pupil as stored now, for the record windows; nothing on an empty list.
std::optional<records::RecordSource> pupilOf(AppContext& ctx, qint64 key)
{
    if (key <= 0)
        return std::nullopt;
    QString error;
    std::optional<records::RecordSource> pupil = records::loadRecordSource(ctx.db, key, &error);
    if (!pupil && !error.isEmpty())
        ctx.asker.inform(error);
    return pupil;
}

} // namespace

void RegisterWindow::newGrade()
{
    const auto pupil = pupilOf(m_ctx, currentKey());
    if (pupil && m_rights.allows(action(QStringLiteral("Новая оценка"))))
        m_dialogs.addGrade(*pupil);
}

void RegisterWindow::newMessage()
{
    const auto pupil = pupilOf(m_ctx, currentKey());
    if (!pupil || !m_rights.allows(action(QStringLiteral("Новое сообщение/Расписание"))))
        return;
    m_dialogs.addMessage({*pupil, QDate::currentDate(), classBox()->currentIndex(),
                          schoolBox()->currentIndex(), chosenClass(), chosenSchool(),
                          selectedKeys()});
}

void RegisterWindow::viewGrades()
{
    const auto pupil = pupilOf(m_ctx, currentKey());
    if (pupil && m_rights.allows(action(QStringLiteral("Просмотр оценок"))))
        m_dialogs.showGrades(*pupil);
}

void RegisterWindow::viewMessages()
{
    const auto pupil = pupilOf(m_ctx, currentKey());
    if (pupil && m_rights.allows(action(QStringLiteral("Просмотр сообщений"))))
        m_dialogs.showMessages(*pupil);
}

void RegisterWindow::closeEvent(QCloseEvent* event)
{
    m_panels.setPanelText(0, QString());
    m_panels.setPanelText(3, QString());
    JournalWindow::closeEvent(event);
}

} // namespace tavrel::ui
