#pragma once
// A printed list report as the program lays all of them out: the page header at the right of
// every page, the title lines on the first page, column headings on every page, one numbered
// line per row, the "Всего:" line after the last row, and on every page a footer with the date
// of printing and the page number.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

namespace tavrel::ui::print {

inline const QString kReportPageHeader = QStringLiteral("Таврел для родителей");

struct ReportColumn
{
    QString heading;
    // On an A4 portrait page inside its margins; the columns are scaled together to fill
    // whatever width the page offers.
    double widthMm = 20;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct BandedReport
{
    QString pageHeader = kReportPageHeader;
    QStringList titleLines;
    // The first column holds the running number of the line; each row holds the values of the
    // other columns.
    QList<ReportColumn> columns;
    QList<QStringList> rows;
    QDateTime printedAt = QDateTime::currentDateTime();
};

} // namespace tavrel::ui::print
