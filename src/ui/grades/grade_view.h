#pragma once
// " Просмотр оценок": one pupil's grades in a period, edited in place, flagged as
// sent or not, deleted, printed and copied to a spreadsheet (TViewForm).

#include "core/grades/grade_store.h"
#include "ui/print/banded_report.h"
#include "ui/widgets/record_view.h"

namespace tavrel::io::workbook {
class Workbook;
}

namespace tavrel::ui {

class GradeView : public RecordView
{
    Q_OBJECT

public:
    enum Column { Data, Predmet, Ocenka, Otp, Prim };

    explicit GradeView(AppContext& ctx, QWidget* parent = nullptr);

    // Opened for the register's current pupil on the current week; the dialog's result.
    int showFor(const records::RecordSource& pupil);

    const QList<grades::GradeRow>& grades() const { return m_rows; }
    print::BandedReport report() const;
    io::workbook::Workbook workbook() const;

    void printGrades(); // "Печать оценок"
    void toExcel();     // "В Excel"

protected:
    std::optional<QList<Line>> load(QString* error) override;
    bool store(qint64 key, int column, const QVariant& value, QString* error) override;

private:
    QList<grades::GradeRow> m_rows;
};

} // namespace tavrel::ui
