#pragma once
// " Просмотр домашнего задания": one pupil's homework in a period, flagged as sent or
// not, deleted for this pupil or, for one task on one date, for everyone, and printed (TForm16).

#include "core/homework/homework.h"
#include "ui/print/banded_report.h"
#include "ui/widgets/record_view.h"

namespace tavrel::ui {

class HomeworkView : public RecordView
{
    Q_OBJECT

public:
    enum Column { Data, PrKn, DZ, Otp };

    explicit HomeworkView(AppContext& ctx, QWidget* parent = nullptr);

    // Opened for the register's current pupil on the current week; the dialog's result.
    int showFor(const records::RecordSource& pupil);

    const QList<homework::Entry>& entries() const { return m_entries; }
    print::BandedReport report() const;

    void deleteForEveryone(); // "Удалить такое дз у всех"
    void printHomework();     // "Печать домашнего задания"

protected:
    std::optional<QList<Line>> load(QString* error) override;

private:
    QList<homework::Entry> m_entries;
};

} // namespace tavrel::ui
