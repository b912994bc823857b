#include "report_output.h"

#include "report_painter.h"

#include "io/files/whole_file.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QPrintPreviewDialog>

namespace tavrel::ui::print {

void attachReport(QPrintPreviewDialog& dialog, const BandedReport& report)
{
    dialog.printer()->setPageLayout(reportPageLayout());
    dialog.printer()->setDocName(report.titleLines.value(0));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [report](QPrinter* printer) { paintReport(report, *printer); });
}

void showPrintPreview(const BandedReport& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Просмотр печати"));
    attachReport(dialog, report);
    dialog.exec();
}

bool writePdf(const BandedReport& report, const QString& path, QString* error)
{
    const auto produce = [&report](QIODevice& out) {
        QPdfWriter pdf(&out);
        pdf.setPageLayout(reportPageLayout());
        pdf.setTitle(report.titleLines.value(0));
        pdf.setCreator(QStringLiteral("Таврел"));
        return paintReport(report, pdf) > 0 ? QString()
                                            : QStringLiteral("отчёт не удалось составить");
    };
    return io::files::saveWhole(path, QStringLiteral("отчёт"), produce, error);
}

} // namespace tavrel::ui::print
