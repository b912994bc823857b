#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/db/schema.h"
#include "core/maintenance/csv_export.h"
#include "core/text/cp1251.h"
#include "support/test_store.h"

#include <QtTest>

#include <zip.h>

using namespace tavrel;
using tavrel::db::ColumnType;

class CsvExportTest : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void everyTableToItsFile();
};

void CsvExportTest::fields_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("written");
    QTest::newRow("text") << QVariant("Иванов") << int(ColumnType::Text) << "Иванов";
    QTest::newRow("null") << QVariant() << int(ColumnType::Text) << "";
    QTest::newRow("semicolon") << QVariant("a;b") << int(ColumnType::Text) << "\"a;b\"";
    QTest::newRow("quote") << QVariant("5\"А\"") << int(ColumnType::Text) << "\"5\"\"А\"\"\"";
    QTest::newRow("line break") << QVariant("a\r\nb") << int(ColumnType::LongText) << "\"a\r\nb\"";
    QTest::newRow("date") << QVariant(QDate(2010, 9, 1)) << int(ColumnType::Date) << "01.09.2010";
    QTest::newRow("date as text") << QVariant("2010-09-01") << int(ColumnType::Date)
                                  << "01.09.2010";
    QTest::newRow("yes") << QVariant(true) << int(ColumnType::YesNo) << "1";
    QTest::newRow("no") << QVariant(0) << int(ColumnType::YesNo) << "0";
    QTest::newRow("number") << QVariant(42) << int(ColumnType::Long) << "42";
}

void CsvExportTest::fields()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QString, written);
    QCOMPARE(maintenance::csvField(value, ColumnType(type)), written);
}

void CsvExportTest::everyTableToItsFile()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    db::RowWriter pupils(*db, "Ucheniki", {"Scho", "Klass", "Fam", "Ima", "Otch", "s", "otp"});
    QVERIFY(pupils.append({"Школа; №1", "5А", "Иванов", "Иван", "", QDate(2010, 9, 1), true}));
    db::RowWriter users(*db, "Prav", {"Login", "Pass"});
    QVERIFY(users.append({"admin", "$argon2id$secret-hash"}));
    QStringList saving;
    QString error;
    const QString folder = store.folder() + "/csv";
    QVERIFY(QDir().mkpath(folder));
    const auto files = maintenance::exportCsv(
        *db, folder, [&](const QString& f) { saving << f; }, &error);
    QVERIFY2(files, qPrintable(error));
    QCOMPARE(files->size(), 17);
    QCOMPARE(saving.size(), 17);
    QCOMPARE(saving.first(), QStringLiteral("Ucheniki.csv"));
    QCOMPARE(files->first(), folder + "/Ucheniki.csv");

    QFile f(folder + "/Ucheniki.csv");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), 1);
    const QStringList fields = text::fromCp1251(bytes.chopped(2)).split(u';');
    QCOMPARE(fields.mid(1, 7), QStringList({"\"Школа", " №1\"", "5А", "Иванов", "Иван", "", ""}));
    QVERIFY(text::fromCp1251(bytes).contains(";Иван;;")); // the empty Otch
    QVERIFY(text::fromCp1251(bytes).contains(";01.09.2010;"));
    QVERIFY(text::fromCp1251(bytes).endsWith(";1\r\n"));

    QFile prav(folder + "/Prav.csv");
    QVERIFY(prav.open(QIODevice::ReadOnly));
    const QByteArray users_ = prav.readAll();
    QVERIFY(users_.startsWith("1;admin;;"));
    QVERIFY(!users_.contains("argon"));

    const QString zip = folder + "/" + maintenance::csvArchiveName(QDate(2010, 3, 5));
    QCOMPARE(maintenance::csvArchiveName(QDate(2010, 3, 5)), QStringLiteral("trCSV05_03_2010.zip"));
    QVERIFY2(maintenance::packCsvFiles(folder, zip, &error), qPrintable(error));
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, nullptr);
    QVERIFY(z);
    QCOMPARE(zip_get_num_entries(z, 0), 17);
    QVERIFY(zip_name_locate(z, "Ucheniki.csv", 0) >= 0);
    zip_discard(z);

    // Pupils' personal data: the new files and their archive are for the owner alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const QString& written : {files->first(), zip})
        QVERIFY2(!(QFile::permissions(written) & others), qPrintable(written));
}

QTEST_GUILESS_MAIN(CsvExportTest)
#include "tst_csv_export.moc"
