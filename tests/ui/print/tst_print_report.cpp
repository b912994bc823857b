/*
 * Tests the banded report printing by writing reports to PDF in a temporary directory and reading
 * them back with poppler's pdftotext and pdffonts command-line tools. Helpers run a tool, split
 * its layout text into pages at form feeds, or parse its bounding-box output into words with a
 * page number and box. A generator makes numbered pupil lines whose surname and phone digits
 * repeat the line number. The tests check page counts, per-page header and footer text, band
 * positions and fonts, wrapping in a narrow column, the message for an unwritable path, and the
 * print preview's pages and layout.
 */
#include "ui/print/pupil_list_report.h"
#include "ui/print/report_output.h"
#include "ui/print/report_painter.h"

#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel::ui::print;

namespace {

// A fixed print time lets footers be matched exactly, as "Дата печати: 02.09.2024 14:05".
const QDateTime kPrintedAt(QDate(2024, 9, 2), QTime(14, 5));

// Output of one of poppler's tools; a failed run fails the calling test through an empty text.
QString poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // Waits without a timeout; a tool that fails to start or exits nonzero gives empty text after
    // logging its error and standard error.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        qWarning().noquote() << tool << process.errorString() << process.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page, laid out as printed.
QStringList pdfPages(const QString& path, const QStringList& options = {})
{
    QStringList pages =
        poppler(QStringLiteral("pdftotext"), QStringList{QStringLiteral("-layout")} + options +
                                                 QStringList{path, QStringLiteral("-")})
            .split(u'\f');
    // Each page ends in a form feed, so splitting leaves one empty trailing element; empty output
    // leaves no pages at all, which fails the page count.
    pages.removeLast(); // after the last page's form feed
    return pages;
}

struct Word
{
    QString text;
    int page;
    QRectF box; // in points from the page's upper left corner
};

QList<Word> pdfWords(const QString& path)
{
    // The first alternative matches a page tag and leaves capture 5 empty; the second captures a
    // word's four coordinates and its text.
    static const QRegularExpression word(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    int page = 0;
    for (const auto& m : word.globalMatch(poppler(
             QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}))) {
        // The counter starts at 0 and rises at each page tag, so words on the first page get page
        // 1.
        if (m.captured(5).isEmpty() && m.captured(0).startsWith(u"<page")) {
            ++page;
            continue;
        }
        words << Word{m.captured(5), page,
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return words;
}

// Line i has surname "Фамилия" plus i and a phone of 0501 plus i padded to six digits, so i = 7
// gives 0501000007; the detail pattern relies on both repeating the line number.
QList<PupilListLine> pupils(int count)
{
    QList<PupilListLine> lines;
    for (int i = 1; i <= count; ++i)
        lines << PupilListLine{QStringLiteral("7Б"),
                               QStringLiteral("Фамилия%1").arg(i),
                               QStringLiteral("Имя"),
                               QStringLiteral("Отчество"),
                               QStringLiteral("0501%1").arg(i, 6, 10, QLatin1Char('0')),
                               QStringLiteral("Модем")};
    return lines;
}

} // namespace

class PrintReportTest : public QObject
{
    Q_OBJECT

private slots:
    void pupilListPages_data();
    void pupilListPages();
    void bandsInTheirPlacesAndFonts();
    void longTextWrapsInsteadOfBeingCut();
    void unwritablePathGivesMessage();
    void previewShowsEveryPage();

private:
    // A failed write is only logged; the path is still returned, and the test then fails on
    // reading back empty output.
    QString writeReport(const BandedReport& report, const QString& name)
    {
        const QString path = dir_.filePath(name);
        QString error;
        if (!writePdf(report, path, &error))
            qWarning().noquote() << error;
        return path;
    }

    // Every test writes its PDF here, and the directory is removed with the test object.
    QTemporaryDir dir_;
};

void PrintReportTest::pupilListPages_data()
{
    QTest::addColumn<int>("pupils");
    QTest::addColumn<int>("pages");
    // Even an empty list gives one page with headings and a total.
    QTest::newRow("empty list") << 0 << 1;
    QTest::newRow("three pupils") << 3 << 1;
    QTest::newRow("three pages") << 120 << 3;
}

void PrintReportTest::pupilListPages()
{
    QFETCH(int, pupils);
    QFETCH(int, pages);
    const QStringList text =
        pdfPages(writeReport(pupilListReport(::pupils(pupils), kPrintedAt), "list.pdf"));
    QCOMPARE(text.size(), pages);

    static const QRegularExpression headings(
        QStringLiteral(R"(^ *№ +Класс +Фамилия +Имя +Отчество +Телефон +Оператор *$)"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression detail(
        QStringLiteral(R"(^ *(\d+) +7Б +Фамилия(\d+) +Имя +Отчество +0501(\d{6}) +Модем *$)"),
        QRegularExpression::MultilineOption);
    QList<int> numbers;
    for (int p = 0; p < text.size(); ++p) {
        const QString& page = text[p];
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("^ +Таврел для родителей$"),
                                                  QRegularExpression::MultilineOption)),
                 qPrintable(page));
        // The title appears only on the first page and the total only on the last.
        QCOMPARE(page.contains(QStringLiteral("Список учеников")), p == 0);
        QCOMPARE(page.count(headings), 1);
        QVERIFY(page.contains(QRegularExpression(
            QStringLiteral("^Дата печати: 02\\.09\\.2024 14:05 +Стр\\. %1 *$").arg(p + 1),
            QRegularExpression::MultilineOption)));
        QCOMPARE(page.contains(QStringLiteral("Всего: %1").arg(pupils)), p == pages - 1);
        for (const auto& m : detail.globalMatch(page)) {
            // Surname and phone digits must equal the row number, so rows stay in data order and
            // keep their numbers.
            QCOMPARE(m.captured(2), m.captured(1));
            QCOMPARE(m.captured(3).toInt(), m.captured(1).toInt());
            numbers << m.captured(1).toInt();
        }
        // The count is cumulative: more than 20 lines after the first page and more than 40 after
        // the second, so no page ends early.
        if (p < pages - 1)
            QVERIFY2(numbers.size() > (p + 1) * 20, "pages are filled before a new one starts");
    }
    // The numbers across all pages must run exactly 1 to pupils, with no gap or repeat; for 0
    // pupils both lists are empty.
    QList<int> expected(pupils);
    std::iota(expected.begin(), expected.end(), 1);
    QCOMPARE(numbers, expected);
}

void PrintReportTest::bandsInTheirPlacesAndFonts()
{
    const QString path = writeReport(pupilListReport(pupils(3), kPrintedAt), "bands.pdf");
    const QList<Word> words = pdfWords(path);
    // An absent word gives a null rectangle with all edges at 0, which fails most of the checks
    // below.
    const auto find = [&words](const QString& text) {
        const auto it = std::find_if(words.begin(), words.end(),
                                     [&text](const Word& w) { return w.text == text; });
        return it == words.end() ? QRectF() : it->box;
    };
    // A4 is 595 x 842 points; 10 mm margins are 28.3 points.
    const double left = 28.3, right = 595.3 - 28.3, bottom = 841.9 - 28.3;
    // The header is right-aligned to the right margin within 2 points and sits within 12 points
    // below the top margin, which also measures 28.3 points.
    QVERIFY(find("родителей").right() > right - 2);
    QVERIFY(find("Таврел").top() < left + 12);
    QVERIFY(std::abs(find("Дата").left() - left) < 2);
    QVERIFY(find("Стр.").left() > right - 40);
    QVERIFY(find("Дата").bottom() < bottom + 1 && find("Дата").bottom() > bottom - 20);
    // The title's centre must lie within about 47 points of the page's centre at 297.6 points.
    QVERIFY(find("Список").center().x() > 250 && find("Список").center().x() < 345);
    QVERIFY(find("Всего:").top() > find("Фамилия3").bottom());
    // The header and footer (8 points) are smaller than the lines (10 points).
    QVERIFY(find("Таврел").height() < find("Фамилия1").height());
    QVERIFY(find("Дата").height() < find("Фамилия1").height());

    // Each pattern accepts either font family and needs whitespace after the name, so a plain face
    // is not satisfied by its bold variant's name.
    const QString fonts = poppler(QStringLiteral("pdffonts"), {path});
    for (const char* font :
         {R"((ArialMT|LiberationSans)\s)", R"((Arial-BoldMT|LiberationSans-Bold)\s)",
          R"((Arial-BoldItalicMT|LiberationSans-BoldItalic)\s)",
          R"((TimesNewRomanPS-BoldMT|LiberationSerif-Bold)\s)"})
        QVERIFY2(fonts.contains(QRegularExpression(QString::fromLatin1(font))), qPrintable(fonts));
}

void PrintReportTest::longTextWrapsInsteadOfBeingCut()
{
    // The sentence is wider than its column and must wrap at spaces; the word has no spaces and
    // must be broken inside itself.
    const QString sentence =
        QStringLiteral("Принести тетрадь по математике и линейку к первому уроку");
    const QString word = QStringLiteral("Аааааааааабббббббббвввввввввгггггггггдддддддддд");
    BandedReport report;
    report.printedAt = kPrintedAt;
    // The second column spans 30 to 80 mm from the paper's left edge: 85 to 227 points.
    report.columns = {
        {QStringLiteral("№"), 20}, {QStringLiteral("Текст"), 50}, {QStringLiteral("Ещё"), 120}};
    report.rows = {{sentence, QStringLiteral("x")}, {word, QStringLiteral("y")}};
    // Above the page footer, which spans the whole width.
    const QStringList crop = {"-x", "86", "-y", "0", "-W", "140", "-H", "780"};
    const QStringList pages = pdfPages(writeReport(report, "wrap.pdf"), crop);
    QCOMPARE(pages.size(), 1);
    QString column = pages[0];
    // With whitespace removed, the column must hold the heading, the whole sentence and the whole
    // word in order, so nothing was cut at the column's edge.
    column.remove(QRegularExpression(QStringLiteral("\\s")));
    QCOMPARE(column, QStringLiteral("Текст") + QString(sentence).remove(u' ') + word);
}

void PrintReportTest::unwritablePathGivesMessage()
{
    // The subfolder "нет" does not exist, so the write must fail, report the path and leave no
    // file.
    const QString path = dir_.filePath(QStringLiteral("нет/список.pdf"));
    QString error;
    QVERIFY(!writePdf(pupilListReport(pupils(3)), path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Не удалось сохранить отчёт в файл «%1»: ").arg(path)),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(path));
}

void PrintReportTest::previewShowsEveryPage()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer);
    attachReport(dialog, pupilListReport(pupils(120), kPrintedAt));
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    QVERIFY(preview);
    // Forces the preview to render, so the page count reflects the attached report: 120 pupils
    // give 3 pages, as in the PDF test.
    preview->updatePreview();
    QCOMPARE(preview->pageCount(), 3);
    // Attaching must leave the printer on A4 portrait with 10 mm margins, the layout the PDF
    // position checks measure against.
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
}

QTEST_MAIN(PrintReportTest)
#include "tst_print_report.moc"
