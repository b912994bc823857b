#pragma once
// The grade journal's two copies to a spreadsheet: the sheet on screen ("В Excel") and every
// subject of the month ("Выгрузка оценок на сайт").

#include "core/journal/grade_sheet.h"
#include "workbook.h"

namespace tavrel::io::workbook {

inline const QString kGradeJournalSheetName = QStringLiteral("Журнал оценок");

// A workbook of one blank sheet and, in front of it when there are lines, the sheet
// "Журнал оценок": school, class, names and the 31 days, A to AJ (ToolButton11Click).
Workbook gradeJournalWorkbook(const QList<journal::SheetRow>& rows);

// The same for the all-subjects sheet: names, class, school, subject and the 31 days, A to AK
// (ToolButton13Click).
Workbook allSubjectsWorkbook(const QList<journal::SheetRow>& rows);

} // namespace tavrel::io::workbook
