#pragma once
// The payment journal's list and every change it makes to the paid-period columns of Ucheniki
// (s, po, summa, prim).

#include "core/pupils/register_query.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::payments {

// Asked before both removals over the selection and before the mass payment.
inline const QString kAreYouSure = QStringLiteral("Вы уверены?");

// An empty class or school stands for "Все". A search, when set, replaces both: its text is
// matched at the start of the surname, the ID or the telephone, ignoring letter case.
struct JournalFilter
{
    QString klass;
    QString school;
    std::optional<pupils::SearchField> search;
    QString searchText;
};

// One line of the journal, in the grid's column order after the key.
struct JournalRow
{
    qint64 key = 0; // Schet
    QString school;
    QString klass;
    QString surname;
    QString firstName;
    QString patronymic;
    QString amount; // summa: whole roubles as text, empty when Null
    QDate from;     // s
    QDate to;       // po
    QString phone;  // Nomer
    QString id;     // pass
    QString note;   // prim
};

// The grid's eleven titles: "Школа", "Класс", "Фамилия", "Имя", "Отчество", "Сумма", "С даты",
// "По дату", "Телефон", "ID", "Примечание".
const QStringList& journalTitles();

// The list (Obnov and the three searches), ordered by class and surname in Russian
// alphabetical order. Nothing, with the engine's message, when the query fails.
std::optional<QList<JournalRow>> loadJournal(const db::Database& db, const JournalFilter& filter,
                                             QString* error = nullptr);

// One pupil's line; nothing, with a message in Russian, when no pupil has the key.
std::optional<JournalRow> findJournalRow(const db::Database& db, qint64 pupilKey,
                                         QString* error = nullptr);

// The keys of the rows, in order: what the extension and the CLI work on.
QList<qint64> keysOf(const QList<JournalRow>& rows);

// What the payment entry shows when it opens (Opl): the row's period and note when `s`
// is set, else today twice and an empty note; the amount is the row's summa.
struct PaymentEntry
{
    QDate from;
    QDate to;
    QString note;
    QString amount;
};
PaymentEntry entryFor(const JournalRow& row, const QDate& today);

// The entry's caption line: surname, first name and, when present, patronymic.
QString entryCaption(const JournalRow& row);

// OK of the payment entry (BitBtn1Click): s, po, prim (empty text when empty) and summa
// (Null when empty).
bool storePayment(db::Database& db, qint64 pupilKey, const PaymentEntry& entry,
                  QString* error = nullptr);

// The tool button "Убрать оплату" (ToolButton6Click): s, po and prim become empty;
// summa stays.
bool removePayment(db::Database& db, qint64 pupilKey, QString* error = nullptr);

// The button "Убрать оплату" (BitBtn2Click), after "Вы уверены?": s and po of every
// given row become empty; prim and summa stay. One transaction.
bool removePeriods(db::Database& db, const QList<qint64>& pupilKeys, QString* error = nullptr);

// "Внести оплату выбранным" (BitBtn1Click), after "Вы уверены?": every given row gets
// the period and the amount text, also an empty one (summa becomes Null); prim stays.
// One transaction.
bool payForPupils(db::Database& db, const QList<qint64>& pupilKeys, const QDate& from,
                  const QDate& to, const QString& amountText, QString* error = nullptr);

// The extension (ToolButton13Click): po := po + days for every given row that has a
// po; an empty po stays empty. One transaction. The number of rows moved, or nothing with the
// engine's message.
std::optional<int> extendPeriods(db::Database& db, const QList<qint64>& pupilKeys, int days,
                                 QString* error = nullptr);

// "Отчёт по оплате" (ToolButton11Click): the sum of summa over the rows, skipping empty
// values and values that are not whole numbers.
qint64 totalAmount(const QList<JournalRow>& rows);
// "Итого: " and the total.
QString totalText(qint64 total);

} // namespace tavrel::payments
