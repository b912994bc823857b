#include "record_view.h"

#include "focus_order.h"
#include "grid_style.h"
#include "text_limits.h"

#include "core/text/dates.h"
#include "ui/app_context.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrel::ui {

// The listed rows as the grid shows them; an edit is stored at once through the view.
class RecordListModel : public QAbstractTableModel
{
public:
    RecordListModel(RecordView& view, QList<ViewColumn> columns)
        : QAbstractTableModel(&view), m_view(view), m_columns(std::move(columns))
    {
    }

    void reset(QList<RecordView::Line> lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
    const QList<RecordView::Line>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_lines.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant& v = m_lines.at(index.row()).values.value(index.column());
        if (m_columns.at(index.column()).sentFlag)
            return role == Qt::CheckStateRole ? QVariant(v.toBool() ? Qt::Checked : Qt::Unchecked)
                                              : QVariant();
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate)
            return text::fullDate(v.toDate());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return v;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_columns.value(section).title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && m_columns.at(index.column()).editable)
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !m_columns.at(index.column()).editable)
            return false;
        RecordView::Line& line = m_lines[index.row()];
        if (line.values.value(index.column()) == value)
            return false;
        QString error;
        if (!m_view.store(line.key, index.column(), value, &error)) {
            m_view.showFailure(error);
            return false;
        }
        line.values[index.column()] = value;
        emit dataChanged(index, index);
        return true;
    }

private:
    RecordView& m_view;
    QList<ViewColumn> m_columns;
    QList<RecordView::Line> m_lines;
};

RecordView::RecordView(AppContext& ctx, records::RecordTable table, const QString& caption,
                       const QList<ViewColumn>& columns, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_table(table), m_toolBar(new QToolBar(this)),
      m_from(new QDateEdit(this)), m_to(new QDateEdit(this)), m_grid(new QTableView(this)),
      m_status(new QLabel(this)), m_model(new RecordListModel(*this, columns))
{
    setWindowTitle(caption);
    setModal(true);
    resize(760, 480);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bool editable = false;
    QStringList written;
    for (const ViewColumn& c : columns) {
        editable = editable || c.editable;
        written << c.column;
    }
    styleGrid(m_grid, editable);
    m_grid->setItemDelegate(new ColumnWidthDelegate(records::tableName(table), written, m_grid));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(m_grid, &QTableView::clicked, this, [this, columns](const QModelIndex& index) {
        if (columns.value(index.column()).sentFlag)
            toggleSent(index.row());
    });
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (!m_starting)
                reload();
        });
    }
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(m_status, 1);
    // The dates have a row of their own under the buttons, so that no window width hides them.
    auto* period = new QHBoxLayout;
    period->setContentsMargins(6, 0, 6, 0);
    for (QDateEdit* date : {m_from, m_to}) {
        period->addWidget(
            captionFor(date == m_from ? QStringLiteral("с") : QStringLiteral("по"), date));
        period->addWidget(date);
        period->addSpacing(8);
    }
    period->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_toolBar);
    layout->addLayout(period);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);
}

RecordView::~RecordView() = default;

QAction* RecordView::addTool(const QString& text, const std::function<void()>& run,
                             QStyle::StandardPixmap icon)
{
    QAction* a = m_toolBar->addAction(style()->standardIcon(icon), text);
    connect(a, &QAction::triggered, this, run);
    m_actions.insert(text, a);
    return a;
}

void RecordView::finishToolBar(const QString& markAllText)
{
    addTool(
        markAllText, [this] { setAllSent(true); }, QStyle::SP_DialogApplyButton);
    addTool(
        QStringLiteral("Убрать всё"), [this] { setAllSent(false); }, QStyle::SP_DialogResetButton);
    addTool(
        QStringLiteral("Закрыть"), [this] { reject(); }, QStyle::SP_DialogCloseButton);
    // Wide enough that no button hides behind the tool bar's overflow.
    const QMargins margins = layout()->contentsMargins();
    resize(qMax(width(), m_toolBar->sizeHint().width() + margins.left() + margins.right()),
           height());
}

QAction* RecordView::action(const QString& text) const
{
    return m_actions.value(text);
}

void RecordView::start(const records::RecordSource& pupil, const QDate& today)
{
    m_pupil = pupil;
    const text::WeekRange week = text::weekOf(today);
    m_starting = true;
    m_from->setDate(week.monday);
    m_to->setDate(week.sunday);
    m_starting = false;
    reload();
}

void RecordView::reload()
{
    QString error;
    std::optional<QList<Line>> lines = load(&error);
    if (!lines) {
        showFailure(error);
        lines.emplace();
    }
    m_model->reset(std::move(*lines));
    m_status->setText(QStringLiteral(" Кол-во: %1").arg(m_model->rowCount()));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

QString RecordView::statusText() const
{
    return m_status->text();
}

int RecordView::rowCount() const
{
    return m_model->rowCount();
}

int RecordView::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

qint64 RecordView::keyAt(int row) const
{
    return row >= 0 && row < m_model->rowCount() ? m_model->lines().at(row).key : 0;
}

QVariant RecordView::valueAt(int row, int column) const
{
    return row >= 0 && row < m_model->rowCount() ? m_model->lines().at(row).values.value(column)
                                                 : QVariant();
}

void RecordView::setAllSent(bool sent)
{
    QList<qint64> keys;
    for (const Line& l : m_model->lines())
        keys << l.key;
    QString error;
    if (!records::setSent(m_ctx.db, m_table, keys, sent, &error))
        showFailure(error);
    reload();
}

void RecordView::toggleSent(int row)
{
    const int column = m_grid->currentIndex().column();
    QString error;
    if (!records::toggleSent(m_ctx.db, m_table, keyAt(row), &error))
        showFailure(error);
    reload();
    if (row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, qMax(0, column)));
}

void RecordView::deleteCurrent()
{
    const int row = currentRow();
    if (row < 0 || !m_ctx.asker.confirm(QStringLiteral("Удалить?")))
        return;
    QString error;
    if (!records::removeRecord(m_ctx.db, m_table, keyAt(row), &error))
        showFailure(error);
    reload();
}

bool RecordView::store(qint64, int, const QVariant&, QString*)
{
    return false;
}

void RecordView::showFailure(const QString& error)
{
    m_ctx.asker.inform(error);
}

} // namespace tavrel::ui
