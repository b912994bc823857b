#pragma once
// The paid-services window's "Экспорт в Excel" (ToolButton1Click): the list as a sheet
// named after the window's label.

#include "core/payments/paid_services.h"
#include "workbook.h"

namespace tavrel::io::workbook {

// A workbook whose first sheet is named `label` and holds the eight headings in row 1 and one
// row per pupil from row 2, in Garamond 10 with fitted widths.
Workbook paidServicesWorkbook(const QString& label, const QList<payments::ServiceRow>& rows);

} // namespace tavrel::io::workbook
