#pragma once
// The printed homework of one pupil for a period (TForm20).

#include "core/homework/homework.h"
#include "ui/print/banded_report.h"

namespace tavrel::ui::print {

BandedReport homeworkReport(const QString& pupilName, const QDate& from, const QDate& to,
                            const QList<homework::Entry>& entries,
                            const QDateTime& printedAt = QDateTime::currentDateTime());

} // namespace tavrel::ui::print
