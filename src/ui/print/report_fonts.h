#pragma once
// The fonts of the printed reports. They are laid out for Arial and Times New Roman; where
// those are not installed the metric-compatible Liberation fonts take their place, chosen here
// by name so that the page does not depend on what the font configuration substitutes.

#include <QFont>
#include <QString>

namespace tavrel::ui::print {

// The installed family that prints like `family`: itself, else its Liberation twin, else
// `family` unchanged for the system to resolve.
QString printableFamily(const QString& family);

struct ReportFonts
{
    QFont pageHeader; // Times New Roman 8 bold
    QFont title;      // Arial 10 bold
    QFont headings;   // Arial 10 bold italic
    QFont body;       // Arial 10
    QFont small;      // Arial 8: the "Всего:" line and the page footer
};

const ReportFonts& reportFonts();

} // namespace tavrel::ui::print
