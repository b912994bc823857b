#pragma once
// The paid-services window's three lists: pupils paid beyond today, expired, and
// ending today; the marks of the list message; the lines of its workbook export.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::payments {

enum class ServiceList {
    Paid,      // "Оплачено": po after today
    Expired,   // "Срок истёк": po before today
    EndsToday, // "Срок оплаты истекает сегодня": po is today
};

// The window's label: "Оплачено", "Срок истёк" or "Срок истекает сегодня"; it also names the
// exported sheet.
QString serviceListLabel(ServiceList list);

struct ServiceRow
{
    qint64 key = 0; // Schet
    QString klass;
    QString surname;
    QString firstName;
    QString patronymic;
    QString phone;     // Nomer
    QDate from;        // s
    QDate to;          // po
    bool sent = false; // otp: the list message was accepted for this pupil
    QString note;      // prim
};

// Loads the list and clears the marks of its rows (Obnot) in one transaction; the rows
// come back unmarked. Pupils without a paid-until date are in none of the lists. Nothing, with
// the engine's message, when the store fails.
std::optional<QList<ServiceRow>> openServiceList(db::Database& db, ServiceList list,
                                                 const QDate& today, QString* error = nullptr);

// Panel 0: " Всего: " and the number of rows.
QString serviceCountText(int rows);

// The grid's nine titles: "Класс", "Фамилия", "Имя", "Отчество", "Телефон", "С даты",
// "По дату", "Отп", "Примечание".
const QStringList& serviceListTitles();

// Row 1 of the exported sheet: "Класс", "Фамилия", "Имя", "Отчество", "Номер", "Оплачено с",
// "по", "Примечание".
const QStringList& serviceSheetHeadings();
// One pupil's cells under those headings; dates as QDate, an empty date as an empty cell.
QVariantList serviceSheetRow(const ServiceRow& row);

// Sets the pupil's mark once the modem accepted the list message for that pupil.
bool markListMessageSent(db::Database& db, qint64 pupilKey, QString* error = nullptr);

} // namespace tavrel::payments
