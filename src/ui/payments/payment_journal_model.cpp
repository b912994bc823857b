#include "payment_journal_model.h"

#include "core/text/dates.h"

namespace tavrel::ui {

PeriodColours periodColours(payments::PeriodState state)
{
    switch (state) {
    case payments::PeriodState::EndsToday:
        return {Qt::yellow, Qt::black};
    case payments::PeriodState::Expired:
        return {Qt::red, Qt::white};
    case payments::PeriodState::Paid:
        return {QColor(0, 128, 0), Qt::white};
    case payments::PeriodState::None:
        break;
    }
    return {Qt::white, Qt::black};
}

PeriodColours selectedRowColours()
{
    return {QColor(166, 202, 240), Qt::black};
}

PaymentJournalModel::PaymentJournalModel(std::function<QDate()> today, QObject* parent)
    : QAbstractTableModel(parent), m_today(std::move(today))
{
}

void PaymentJournalModel::setRows(QList<payments::JournalRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PaymentJournalModel::repaintAll()
{
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

int PaymentJournalModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PaymentJournalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(payments::journalTitles().size());
}

QVariant PaymentJournalModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const payments::JournalRow& r = m_rows.at(index.row());
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        const PeriodColours colours = periodColours(payments::periodState(r.to, m_today()));
        return role == Qt::BackgroundRole ? colours.background : colours.text;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return r.school;
    case 1:
        return r.klass;
    case 2:
        return r.surname;
    case 3:
        return r.firstName;
    case 4:
        return r.patronymic;
    case 5:
        return r.amount;
    case 6:
        return text::fullDate(r.from);
    case 7:
        return text::fullDate(r.to);
    case 8:
        return r.phone;
    case 9:
        return r.id;
    case 10:
        return r.note;
    default:
        return {};
    }
}

QVariant PaymentJournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < payments::journalTitles().size())
        return payments::journalTitles().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace tavrel::ui
