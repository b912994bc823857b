#pragma once
// The printed payment journal, "Журнал оплаты" (TForm46).

#include "ui/print/banded_report.h"

#include <QDate>

namespace tavrel::ui::print {

// One pupil as the printed journal shows it; the members are the columns of `Ucheniki` they
// come from.
struct PaymentJournalLine
{
    QString className;
    QString surname;
    QString firstName;
    QString patronymic;
    QDate paidFrom;
    QDate paidUntil;
    QString id;
};

// The report of "Распечатать журнал оплаты" for the pupils in the order given; dates are
// printed day first, an empty period as blanks.
BandedReport paymentJournalReport(const QList<PaymentJournalLine>& lines,
                                  const QDateTime& printedAt = QDateTime::currentDateTime());

} // namespace tavrel::ui::print
