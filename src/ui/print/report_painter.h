#pragma once
// Lays a banded report out on pages and paints it, on a printer or into a PDF alike.

#include "banded_report.h"

#include <QPageLayout>

class QPagedPaintDevice;

namespace tavrel::ui::print {

// A4 portrait with margins of 10 mm, the page every report starts on.
QPageLayout reportPageLayout();

// Paints the report page after page on the device, whose page layout gives the page and its
// margins; returns the number of pages, 0 when the device could not be painted on.
int paintReport(const BandedReport& report, QPagedPaintDevice& device);

} // namespace tavrel::ui::print
