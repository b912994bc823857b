#pragma once
// The send journal's "Сохранить в Excel": the outgoing list as a sheet.

#include "core/sms/outbox.h"
#include "workbook.h"

namespace tavrel::io::workbook {

inline const QString kOutboxSheetName = QStringLiteral("Отчёт об отправке");

// A workbook of one blank sheet, and in front of it, when the list has rows, the sheet
// "Отчёт об отправке" with the headings and one line per row.
Workbook outboxWorkbook(const QList<sms::OutgoingRow>& rows);

} // namespace tavrel::io::workbook
