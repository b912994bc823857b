#include "paid_services_sheet.h"

namespace tavrel::io::workbook {

Workbook paidServicesWorkbook(const QString& label, const QList<payments::ServiceRow>& rows)
{
    Workbook book;
    Sheet& sheet = book.addSheet();
    sheet.setName(label);
    sheet.writeRow(QStringLiteral("A1"), QVariantList(payments::serviceSheetHeadings().begin(),
                                                      payments::serviceSheetHeadings().end()));
    int line = 2;
    for (const payments::ServiceRow& r : rows)
        sheet.writeRow(QStringLiteral("A%1").arg(line++), payments::serviceSheetRow(r));
    // The table reaches one line past the last row, as the selection it is formatted through.
    formatTable(sheet, QStringLiteral("A1:H%1").arg(line));
    return book;
}

} // namespace tavrel::io::workbook
