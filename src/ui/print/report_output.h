#pragma once
// Where a banded report goes: a print preview from which the user may print, or a PDF file.

#include "banded_report.h"

class QPrintPreviewDialog;
class QWidget;

namespace tavrel::ui::print {

// Shows the report in a modal print preview; the user prints from there.
void showPrintPreview(const BandedReport& report, QWidget* parent = nullptr);

// Makes `dialog` show the report: sets its printer to the report's page and paints the report
// whenever the preview or the printing asks for it.
void attachReport(QPrintPreviewDialog& dialog, const BandedReport& report);

// Writes the report as a PDF file, whole or not at all; on failure `error` gets a message for
// the user.
bool writePdf(const BandedReport& report, const QString& path, QString* error = nullptr);

} // namespace tavrel::ui::print
