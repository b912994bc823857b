#include "core/common/asker.h"
#include "io/workbook/paid_services_sheet.h"
#include "io/workbook/workbook.h"
#include "io/workbook/workbook_export.h"
#include "io/workbook/xlsx_file.h"
#include "support/scripted_asker.h"
#include "support/workbook_reader.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;
using namespace tavrel::io::workbook;

namespace {

// What openpyxl reads from the file; a failed read gives no sheets.
QJsonArray readBack(const QString& path)
{
    return test::readWorkbook(path);
}

QStringList sheetNames(const QJsonArray& sheets)
{
    QStringList names;
    for (const auto& s : sheets)
        names << s[u"name"].toString();
    return names;
}

QJsonObject cellOf(const QJsonArray& sheets, int sheet, const QString& address)
{
    return sheets[sheet][u"cells"][address].toObject();
}

} // namespace

class WorkbookTest : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void sheetOrderAndNames_data();
    void sheetOrderAndNames();
    void cellsRowsAndDates();
    void tableFontWidthsBordersMargins();
    void badAddressesChangeNothing();
    void exportAsksAgainAfterFailureThenOpens();
    void paidServicesSheet();

private:
    QTemporaryDir dir_;
};

void WorkbookTest::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("row"); // 0: not an address
    QTest::addColumn<int>("column");
    QTest::newRow("A1") << "A1" << 1 << 1;
    QTest::newRow("two letters") << "AK12" << 12 << 37;
    QTest::newRow("last cell") << "XFD1048576" << 1048576 << 16384;
    QTest::newRow("lower case") << "f3" << 3 << 6;
    QTest::newRow("row 0") << "A0" << 0 << 0;
    QTest::newRow("past last column") << "XFE1" << 0 << 0;
    QTest::newRow("past last row") << "A1048577" << 0 << 0;
    QTest::newRow("Cyrillic letter") << "А1" << 0 << 0;
    QTest::newRow("digits first") << "1A" << 0 << 0;
    QTest::newRow("trailing letter") << "A1B" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
}

void WorkbookTest::addresses()
{
    QFETCH(QString, address);
    QFETCH(int, row);
    QFETCH(int, column);
    const auto cell = CellRef::parse(address);
    QCOMPARE(cell.has_value(), row > 0);
    if (cell) {
        QCOMPARE(*cell, (CellRef{row, column}));
        QCOMPARE(cell->address(), address.toUpper());
    }
}

void WorkbookTest::sheetOrderAndNames_data()
{
    QTest::addColumn<QStringList>("added"); // each named as the first sheet; "" keeps its name
    QTest::addColumn<QStringList>("inFile");
    QTest::newRow("reverse order")
        << QStringList{"Домашнее задание", "Сообщения", "Оценки", "Список учеников"}
        << QStringList{"Список учеников", "Оценки", "Сообщения", "Домашнее задание"};
    QTest::newRow("unnamed get numbers") << QStringList{"", ""} << QStringList{"Лист2", "Лист1"};
    QTest::newRow("empty workbook") << QStringList{} << QStringList{"Лист1"};
    QTest::newRow("forbidden characters")
        << QStringList{"'С 01.09/2024: [итог]?'"} << QStringList{"С 01.09_2024_ _итог__"};
    QTest::newRow("long name cut")
        << QStringList{"Оплатили с 01.09.2024 по 31.05.2025 включительно"}
        << QStringList{"Оплатили с 01.09.2024 по 31.05."};
    QTest::newRow("same name in other case") << QStringList{"Оценки", "оценки", "ОЦЕНКИ"}
                                             << QStringList{"ОЦЕНКИ", "оценки (2)", "Оценки (3)"};
}

void WorkbookTest::sheetOrderAndNames()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, inFile);
    Workbook book;
    for (const QString& name : added) {
        book.addSheet();
        if (!name.isEmpty())
            book.firstSheet().setName(name);
    }
    const QString path = dir_.filePath(QStringLiteral("order.xlsx"));
    QString error;
    QVERIFY2(saveWorkbook(book, path, &error), qPrintable(error));
    QCOMPARE(sheetNames(readBack(path)), inFile);
}

void WorkbookTest::cellsRowsAndDates()
{
    Workbook book;
    Sheet& sheet = book.addSheet();
    QVERIFY(sheet.write(QStringLiteral("A1"), QStringLiteral("Дата")));
    QVERIFY(sheet.writeRow(QStringLiteral("B2"), {QDate(2024, 9, 2), QStringLiteral("Математика"),
                                                  5, true, 3.5, QStringLiteral("0501234567"),
                                                  QDateTime(QDate(2024, 9, 2), QTime(8, 30)),
                                                  QVariant(), QStringLiteral("после пустой")}));
    const QString path = dir_.filePath(QStringLiteral("cells.xlsx"));
    QVERIFY(saveWorkbook(book, path));
    const QJsonArray sheets = readBack(path);
    QCOMPARE(sheets.size(), 1);

    const auto valueOf = [&](const char* a) { return cellOf(sheets, 0, a)[u"value"].toVariant(); };
    QCOMPARE(valueOf("A1").toString(), QStringLiteral("Дата"));
    QCOMPARE(valueOf("B2").toString(), QStringLiteral("2024-09-02T00:00:00"));
    QCOMPARE(cellOf(sheets, 0, "B2")[u"numberFormat"].toString(), QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(valueOf("C2").toString(), QStringLiteral("Математика"));
    QCOMPARE(valueOf("D2").toDouble(), 5.0);
    QCOMPARE(cellOf(sheets, 0, "D2")[u"type"].toString(), QStringLiteral("n"));
    QCOMPARE(cellOf(sheets, 0, "E2")[u"type"].toString(), QStringLiteral("b"));
    QCOMPARE(valueOf("E2").toBool(), true);
    QCOMPARE(valueOf("F2").toDouble(), 3.5);
    // A telephone number is text and keeps its leading zero.
    QCOMPARE(cellOf(sheets, 0, "G2")[u"type"].toString(), QStringLiteral("s"));
    QCOMPARE(valueOf("G2").toString(), QStringLiteral("0501234567"));
    QCOMPARE(valueOf("H2").toString(), QStringLiteral("2024-09-02T08:30:00"));
    QVERIFY(valueOf("I2").isNull());
    QCOMPARE(valueOf("J2").toString(), QStringLiteral("после пустой"));
}

void WorkbookTest::tableFontWidthsBordersMargins()
{
    Workbook book;
    Sheet& sheet = book.addSheet();
    sheet.setMargins({42, 42, 42, 42});
    sheet.writeRow(QStringLiteral("A1"),
                   {QStringLiteral("Класс"), QStringLiteral("Фамилия"), QStringLiteral("Дата")});
    sheet.writeRow(
        QStringLiteral("A2"),
        {QStringLiteral("5А"), QStringLiteral("Константинопольская"), QDate(2024, 9, 2)});
    // Up to the row after the last data row, as every export formats its table.
    QVERIFY(formatTable(sheet, QStringLiteral("A1:D3")));
    QVERIFY(sheet.setBorders(QStringLiteral("A2:B3")));
    const QString path = dir_.filePath(QStringLiteral("format.xlsx"));
    QVERIFY(saveWorkbook(book, path));
    const QJsonArray sheets = readBack(path);
    QCOMPARE(sheets.size(), 1);

    for (const char* a : {"A1", "C2", "B3", "D3"}) {
        QCOMPARE(cellOf(sheets, 0, a)[u"font"].toString(), QStringLiteral("Garamond"));
        QCOMPARE(cellOf(sheets, 0, a)[u"size"].toDouble(), 10.0);
    }
    const QJsonObject widths = sheets[0][u"widths"].toObject();
    QVERIFY(widths[u"B"].toDouble() >= QStringLiteral("Константинопольская").size());
    QVERIFY(widths[u"A"].toDouble() >= QStringLiteral("Класс").size());
    QVERIFY(widths[u"A"].toDouble() < widths[u"B"].toDouble());
    QVERIFY(widths[u"C"].toDouble() >= QStringLiteral("02.09.2024").size());
    QVERIFY2(!widths.contains(u"D"), "a column with nothing in it keeps its width");

    for (const char* a : {"A2", "B2", "A3", "B3"})
        for (const char* edge : {"left", "right", "top", "bottom"}) {
            const QJsonObject side =
                cellOf(sheets, 0, a)[u"border"][QLatin1String(edge)].toObject();
            QCOMPARE(side[u"style"].toString(), QStringLiteral("thin"));
            QCOMPARE(side[u"rgb"].toString(), QStringLiteral("FF000000"));
        }
    for (const char* a : {"A1", "C2"})
        QVERIFY(cellOf(sheets, 0, a)[u"border"][u"left"][u"style"].isNull());

    const QJsonObject margins = sheets[0][u"margins"].toObject();
    for (const char* edge : {"left", "right", "top", "bottom"})
        QCOMPARE(margins[QLatin1String(edge)].toDouble(), 42.0 / 72);
}

void WorkbookTest::badAddressesChangeNothing()
{
    Workbook book;
    Sheet& sheet = book.addSheet();
    QVERIFY(!sheet.write(QStringLiteral("1A"), 1));
    QVERIFY(!sheet.writeRow(QStringLiteral("XFD1"), {1, 2}));
    QVERIFY(!sheet.setFont(QStringLiteral("A1:"), kTableFontFamily, kTableFontSize));
    QVERIFY(!sheet.setBorders(QStringLiteral("A1:B0")));
    QVERIFY(!sheet.fitColumns(QStringLiteral("")));
    QVERIFY(!sheet.usedRange());
    QVERIFY(sheet.columnWidths().empty());
}

void WorkbookTest::exportAsksAgainAfterFailureThenOpens()
{
    Workbook book;
    book.addSheet().setName(QStringLiteral("Отчёт об отправке"));
    test::ScriptedAsker asker;
    QCOMPARE(exportWorkbook(book, asker, QStringLiteral("Отчёт")), QString());
    QVERIFY(asker.opened.isEmpty());

    const QString chosen = dir_.filePath(QStringLiteral("отчёт"));
    asker.filePaths << dir_.filePath(QStringLiteral("нет/отчёт.xlsx")) << chosen;
    QCOMPARE(exportWorkbook(book, asker, QStringLiteral("Отчёт")),
             chosen + QStringLiteral(".xlsx"));
    QCOMPARE(asker.messages.size(), 1);
    QVERIFY(asker.messages[0].startsWith(QStringLiteral("Не удалось сохранить книгу")));
    QCOMPARE(asker.opened, QList<QUrl>{QUrl::fromLocalFile(chosen + QStringLiteral(".xlsx"))});
    QCOMPARE(sheetNames(readBack(chosen + QStringLiteral(".xlsx"))),
             QStringList{QStringLiteral("Отчёт об отправке")});
}

// The paid-services list: the sheet named after the window's label, eight headings, one row per
// pupil with real dates, an empty date left empty.
void WorkbookTest::paidServicesSheet()
{
    payments::ServiceRow paid;
    paid.klass = QStringLiteral("9А");
    paid.surname = QStringLiteral("Иванов");
    paid.firstName = QStringLiteral("Пётр");
    paid.patronymic = QStringLiteral("Сергеевич");
    paid.phone = QStringLiteral("79001234567");
    paid.from = QDate(2026, 1, 1);
    paid.to = QDate(2026, 5, 20);
    paid.note = QStringLiteral("Сумма оплаты:300");
    payments::ServiceRow startOnly = paid;
    startOnly.surname = QStringLiteral("Петров");
    startOnly.to = QDate();
    const QString path = dir_.filePath(QStringLiteral("paid.xlsx"));
    QVERIFY(saveWorkbook(
        paidServicesWorkbook(QStringLiteral("Срок истекает сегодня"), {paid, startOnly}), path));
    const QJsonArray sheets = readBack(path);
    QCOMPARE(sheetNames(sheets), QStringList{QStringLiteral("Срок истекает сегодня")});
    const QStringList headings = {"Класс", "Фамилия",    "Имя", "Отчество",
                                  "Номер", "Оплачено с", "по",  "Примечание"};
    for (int c = 0; c < headings.size(); ++c)
        QCOMPARE(cellOf(sheets, 0, QChar(u'A' + c) + QStringLiteral("1"))[u"value"].toString(),
                 headings[c]);
    QCOMPARE(cellOf(sheets, 0, "B2")[u"value"].toString(), QStringLiteral("Иванов"));
    QCOMPARE(cellOf(sheets, 0, "E2")[u"value"].toString(), QStringLiteral("79001234567"));
    QCOMPARE(cellOf(sheets, 0, "G2")[u"value"].toString(), QStringLiteral("2026-05-20T00:00:00"));
    QCOMPARE(cellOf(sheets, 0, "H2")[u"value"].toString(), QStringLiteral("Сумма оплаты:300"));
    QCOMPARE(cellOf(sheets, 0, "F3")[u"value"].toString(), QStringLiteral("2026-01-01T00:00:00"));
    QVERIFY(cellOf(sheets, 0, "G3")[u"value"].toString().isEmpty());
    QCOMPARE(cellOf(sheets, 0, "H3")[u"font"].toString(), QStringLiteral("Garamond"));
    QCOMPARE(cellOf(sheets, 0, "A1")[u"size"].toDouble(), 10.0);
    QVERIFY(sheets[0][u"widths"][u"H"].toDouble() >= QStringLiteral("Сумма оплаты:300").size());
}

QTEST_GUILESS_MAIN(WorkbookTest)
#include "tst_workbook.moc"
