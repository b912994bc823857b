#pragma once
// " Печать оценок": the printed grade list of the grade view; and the grade view's
// sheet for the spreadsheet (TForm18).

#include "core/grades/grade_store.h"
#include "io/workbook/workbook.h"
#include "ui/print/banded_report.h"

namespace tavrel::ui::print {

BandedReport gradeReport(const QString& pupilName, const QDate& from, const QDate& to,
                         const QList<grades::GradeRow>& rows,
                         const QDateTime& printedAt = QDateTime::currentDateTime());

// The sheet "С <from> по <to>" with the headings in row 1 and one grade a row from row 2, in
// the table font with fitted columns; a workbook with one empty sheet when there is no grade.
io::workbook::Workbook gradeWorkbook(const QDate& from, const QDate& to,
                                     const QList<grades::GradeRow>& rows);

} // namespace tavrel::ui::print
