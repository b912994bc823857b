#include "report_painter.h"

#include "report_fonts.h"

#include <QPagedPaintDevice>
#include <QPageSize>
#include <QPainter>
#include <QTextLayout>

#include <numeric>

namespace tavrel::ui::print {

namespace {

constexpr double kMarginMm = 10;
constexpr double kRuleMm = 0.2;
constexpr double kCellPaddingMm = 1;  // left and right inside each column
constexpr double kRowPaddingMm = 0.4; // above and below each line's text
constexpr double kBandGapMm = 2;      // between the bands of a page
const QString kSummaryLabel = QStringLiteral("Всего:");

// Lays `text` out `width` wide, wrapping between words, or inside a word too wide for the
// column, so that nothing is cut off; returns its height.
qreal layOut(QTextLayout& layout, qreal width, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

struct Page
{
    int firstRow = 0;
    int endRow = 0;
    bool summary = false;
};

class ReportPainter
{
public:
    ReportPainter(const BandedReport& report, QPagedPaintDevice& device)
        : report_(report), device_(device), fonts_(reportFonts())
    {
        measureColumns();
        paginate();
    }

    int paint()
    {
        QPainter painter;
        if (!painter.begin(&device_))
            return 0;
        for (int i = 0; i < pages_.size(); ++i) {
            if (i > 0 && !device_.newPage())
                return 0;
            paintPage(painter, i);
        }
        return painter.end() ? static_cast<int>(pages_.size()) : 0;
    }

private:
    qreal mm(double millimetres) const { return millimetres * device_.logicalDpiY() / 25.4; }
    qreal lineHeight(const QFont& font) const { return QFontMetricsF(font, &device_).height(); }

    void measureColumns()
    {
        const double totalMm =
            std::accumulate(report_.columns.begin(), report_.columns.end(), 0.0,
                            [](double sum, const ReportColumn& c) { return sum + c.widthMm; });
        const qreal scale = totalMm > 0 ? device_.width() / totalMm : 0;
        qreal x = 0;
        for (const ReportColumn& column : report_.columns) {
            columnX_ << x;
            x += column.widthMm * scale;
        }
        columnX_ << x;
    }

    QString cellText(int row, int column) const
    {
        if (column == 0)
            return QString::number(row + 1);
        return report_.rows[row].value(column - 1);
    }

    // Paints the text of one cell, or of a line of headings, when `painter` is given; returns
    // the height it takes either way.
    qreal cell(QPainter* painter, const QString& text, const QFont& font, int column, qreal y) const
    {
        QTextLayout layout(text, font, &device_);
        const qreal height =
            layOut(layout, columnX_[column + 1] - columnX_[column] - 2 * mm(kCellPaddingMm),
                   report_.columns[column].alignment);
        if (painter)
            layout.draw(painter, QPointF(columnX_[column] + mm(kCellPaddingMm), y));
        return height;
    }

    qreal line(QPainter* painter, int row, qreal y) const
    {
        qreal height = 0;
        for (int c = 0; c < report_.columns.size(); ++c) {
            const QFont& font = row < 0 ? fonts_.headings : fonts_.body;
            const QString text = row < 0 ? report_.columns[c].heading : cellText(row, c);
            height = std::max(height, cell(painter, text, font, c, y + mm(kRowPaddingMm)));
        }
        return height + 2 * mm(kRowPaddingMm);
    }

    qreal title(QPainter* painter, qreal y) const
    {
        const qreal top = y;
        for (const QString& text : report_.titleLines) {
            QTextLayout layout(text, fonts_.title, &device_);
            const qreal height = layOut(layout, device_.width(), Qt::AlignHCenter);
            if (painter)
                layout.draw(painter, QPointF(0, y));
            y += height;
        }
        return report_.titleLines.isEmpty() ? 0 : y - top + mm(kBandGapMm);
    }

    qreal headerHeight() const { return lineHeight(fonts_.pageHeader) + mm(kBandGapMm); }
    qreal footerTop() const { return device_.height() - lineHeight(fonts_.small) - mm(kBandGapMm); }
    qreal headingsHeight() const { return line(nullptr, -1, 0) + mm(kRuleMm); }
    qreal summaryHeight() const { return mm(kBandGapMm) + lineHeight(fonts_.small); }

    void paginate()
    {
        const qreal bottom = footerTop();
        const qreal rowsTop = headerHeight() + headingsHeight();
        qreal y = rowsTop + title(nullptr, 0);
        Page page;
        for (int row = 0; row < report_.rows.size(); ++row) {
            const qreal height = line(nullptr, row, 0);
            // A line taller than a whole page still gets a page of its own.
            if (y + height > bottom && row > page.firstRow) {
                page.endRow = row;
                pages_ << page;
                page = Page{row, row, false};
                y = rowsTop;
            }
            y += height;
        }
        page.endRow = static_cast<int>(report_.rows.size());
        if (y + summaryHeight() > bottom && page.endRow > page.firstRow) {
            pages_ << page;
            page = Page{page.endRow, page.endRow, false};
        }
        page.summary = true;
        pages_ << page;
    }

    void rule(QPainter& painter, qreal y) const
    {
        painter.setPen(QPen(Qt::black, mm(kRuleMm)));
        painter.drawLine(QPointF(0, y), QPointF(device_.width(), y));
    }

    void paintPage(QPainter& painter, int index) const
    {
        const Page& page = pages_[index];
        painter.setFont(fonts_.pageHeader);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, device_.width(), lineHeight(fonts_.pageHeader)),
                         Qt::AlignRight | Qt::AlignTop, report_.pageHeader);
        qreal y = headerHeight();
        if (index == 0)
            y += title(&painter, y);
        y += line(&painter, -1, y);
        rule(painter, y);
        y += mm(kRuleMm);

        painter.save();
        painter.setClipRect(QRectF(0, y, device_.width(), footerTop() - y));
        for (int row = page.firstRow; row < page.endRow; ++row)
            y += line(&painter, row, y);
        painter.restore();
        if (page.summary)
            paintSummary(painter, y);
        paintFooter(painter, index + 1);
    }

    void paintSummary(QPainter& painter, qreal y) const
    {
        rule(painter, y);
        painter.setFont(fonts_.small);
        painter.drawText(QRectF(0, y + mm(kBandGapMm), device_.width(), lineHeight(fonts_.small)),
                         Qt::AlignLeft | Qt::AlignTop,
                         kSummaryLabel + u' ' + QString::number(report_.rows.size()));
    }

    void paintFooter(QPainter& painter, int pageNumber) const
    {
        const qreal top = footerTop();
        rule(painter, top);
        const QRectF band(0, top + mm(kBandGapMm) / 2, device_.width(), lineHeight(fonts_.small));
        painter.setFont(fonts_.small);
        painter.drawText(band, Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("Дата печати: ") +
                             report_.printedAt.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
        painter.drawText(band, Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("Стр. ") + QString::number(pageNumber));
    }

    const BandedReport& report_;
    QPagedPaintDevice& device_;
    const ReportFonts& fonts_;
    QList<qreal> columnX_;
    QList<Page> pages_;
};

} // namespace

QPageLayout reportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                       QPageLayout::Millimeter);
}

int paintReport(const BandedReport& report, QPagedPaintDevice& device)
{
    return ReportPainter(report, device).paint();
}

} // namespace tavrel::ui::print
