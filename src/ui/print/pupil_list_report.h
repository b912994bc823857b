#pragma once
// The printed list of the pupil register: the pupils as the register shows them.

#include "banded_report.h"

namespace tavrel::ui::print {

// One pupil as the list prints it; the members are the columns of `Ucheniki` they come from.
struct PupilListLine
{
    QString className;
    QString surname;
    QString firstName;
    QString patronymic;
    QString phone;
    QString carrier;
};

// The report of "Распечатать список учеников" for the pupils in the order given.
BandedReport pupilListReport(const QList<PupilListLine>& pupils,
                             const QDateTime& printedAt = QDateTime::currentDateTime());

} // namespace tavrel::ui::print
