#pragma once
// The payment journal's rows for its grid: the eleven columns, each row painted by how its
// paid-until date stands against today.

#include "core/payments/paid_period.h"
#include "core/payments/payment_journal.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

namespace tavrel::ui {

struct PeriodColours
{
    QColor background;
    QColor text;
};

// Yellow with black text for a period ending today, red with white for an expired one, green
// with white for a paid one, white with black for none.
PeriodColours periodColours(payments::PeriodState state);
// A selected row: sky blue with black text, whatever its period.
PeriodColours selectedRowColours();

class PaymentJournalModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // `today` is asked at every painting, so the colours follow the date.
    PaymentJournalModel(std::function<QDate()> today, QObject* parent = nullptr);

    void setRows(QList<payments::JournalRow> rows);
    const QList<payments::JournalRow>& rows() const { return m_rows; }
    const payments::JournalRow& row(int index) const { return m_rows.at(index); }

    // Repaints every row: the day has changed.
    void repaintAll();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::function<QDate()> m_today;
    QList<payments::JournalRow> m_rows;
};

} // namespace tavrel::ui
