#include "outbox_sheet.h"

namespace tavrel::io::workbook {

Workbook outboxWorkbook(const QList<sms::OutgoingRow>& rows)
{
    Workbook book;
    book.addSheet(); // the new workbook's own sheet
    if (rows.isEmpty())
        return book;
    Sheet& sheet = book.addSheet();
    book.firstSheet().setName(kOutboxSheetName);
    sheet.writeRow(QStringLiteral("A1"), {QStringLiteral("Класс"), QStringLiteral("Фамилия"),
                                          QStringLiteral("Имя"), QStringLiteral("Телефон"),
                                          QStringLiteral("Сообщение"), QStringLiteral("Отпр")});
    int line = 2;
    for (const sms::OutgoingRow& r : rows)
        sheet.writeRow(QStringLiteral("A%1").arg(line++),
                       {r.klass, r.surname, r.firstName, r.address, r.text, r.sentMark});
    // The table reaches one line past the last row, as the selection it is formatted through.
    formatTable(sheet, QStringLiteral("A1:F%1").arg(line));
    return book;
}

} // namespace tavrel::io::workbook
