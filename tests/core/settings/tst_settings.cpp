#include "core/settings/ini_file.h"
#include "core/settings/settings.h"
#include "core/settings/window_memory.h"
#include "core/text/cp1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel::settings;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray cp(const char* utf8)
{
    return tavrel::text::toCp1251(QString::fromUtf8(utf8));
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void missingFileGivesDefaults();
    void readsWindowsEditorFile();
    void writeChangesOnlyItsLine_data();
    void writeChangesOnlyItsLine();
    void firstWriteCreatesFileReadableAsCp1251();
    void writtenSectionReadThroughOtherCase();
    void multiLineValuesRoundTrip_data();
    void multiLineValuesRoundTrip();
    void olderValuesReadTheSame_data();
    void olderValuesReadTheSame();
    void switchesAreOnlyOne();
    void readerDependentDefaults();
    void crossCopy_data();
    void crossCopy();
    void noCrossCopyWhenOff();
    void sendJournalWritesNothing();

private:
    QString fixtureCopy()
    {
        const QString path = m_dir.filePath(QStringLiteral("Tavrel.ini"));
        QFile::remove(path);
        writeBytes(path,
                   fileBytes(QStringLiteral(TAVREL_TEST_DATA "/settings/windows_editor.ini")));
        return path;
    }

    QTemporaryDir m_dir;
};

void SettingsTest::missingFileGivesDefaults()
{
    QTemporaryDir empty;
    const Settings s(empty.path());
    QCOMPARE(s.value("Opl", "Month"), QStringLiteral("100"));
    QCOMPARE(s.value("Opl", "Day"), QStringLiteral("5"));
    QVERIFY(!s.isOn("Pass", "Zap"));
    QVERIFY(!s.isOn("Arch", "Auto"));
    QVERIFY(!s.isOn("Modem", "Auto"));
    QCOMPARE(s.value("ComPort", "Port"), QStringLiteral("COM1"));
    QCOMPARE(s.value("go", "god"), QStringLiteral("2010"));
    QCOMPARE(s.value("DZ", "prbr"), QStringLiteral("-"));
    QCOMPARE(s.value("ms", "baza"), QStringLiteral("baza"));
    QCOMPARE(s.value("Email", "Tema"), QStringLiteral("Таврел"));
    QCOMPARE(s.value("rss", "title"), QString());
    QVERIFY(!QFile::exists(s.filePath()));
}

void SettingsTest::readsWindowsEditorFile()
{
    fixtureCopy();
    const Settings s(m_dir.path());
    QVERIFY(s.isOn("pass", "ZAP"));
    QCOMPARE(s.value("OPL", "mess"), QStringLiteral("Оплатите услугу «Таврел» №2"));
    QCOMPARE(s.value("Opl", "Month"), QStringLiteral("150"));
    QCOMPARE(s.value("Opl", "Day"), QStringLiteral("5"));
    QCOMPARE(s.value("comport", "port"), QStringLiteral("COM3"));
}

void SettingsTest::writeChangesOnlyItsLine_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("before"); // the original text that the write replaces
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("existing key, other case")
        << "opl"
        << "MONTH"
        << "200" << QByteArray("Month = 150\r\n") << QByteArray("MONTH=200\r\n");
    QTest::newRow("new key at end of its section")
        << "Opl"
        << "Day"
        << "7" << QByteArray("Month = 150\r\n") << QByteArray("Month = 150\r\nDay=7\r\n");
    QTest::newRow("Cyrillic value")
        << "ComPort"
        << "Port"
        << "Порт" << QByteArray("Port=COM3\r\n") << (QByteArray("Port=") + cp("Порт") + "\r\n");
    QTest::newRow("new section at end")
        << "rss"
        << "title"
        << "Школа" << QByteArray("Port=COM3\r\n")
        << (QByteArray("Port=COM3\r\n[rss]\r\ntitle=") + cp("Школа") + "\r\n");
}

void SettingsTest::writeChangesOnlyItsLine()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString path = fixtureCopy();
    QByteArray expected = fileBytes(path);
    QVERIFY(expected.contains(before));
    expected.replace(before, after);
    const Settings s(m_dir.path());
    QVERIFY(s.setValue(section, key, value));
    QCOMPARE(fileBytes(path), expected);
    QCOMPARE(s.value(section, key), value);
}

void SettingsTest::firstWriteCreatesFileReadableAsCp1251()
{
    QTemporaryDir dir;
    const Settings s(dir.path());
    QVERIFY(s.setValue("Email", "Tema", "Оценки за неделю"));
    QCOMPARE(fileBytes(s.filePath()),
             QByteArray("[Email]\r\nTema=") + cp("Оценки за неделю") + "\r\n");
}

void SettingsTest::writtenSectionReadThroughOtherCase()
{
    QTemporaryDir dir;
    const Settings s(dir.path());
    QVERIFY(s.setOn("Pass", "Zap", true));
    QVERIFY(s.isOn("pass", "Zap"));
    QVERIFY(s.setOn("pass", "zap", false));
    QCOMPARE(fileBytes(s.filePath()), QByteArray("[Pass]\r\nzap=0\r\n"));
}

void SettingsTest::multiLineValuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("stored"); // after "Mess="
    const QByteArray mark("\x98");
    QTest::newRow("memo with CR LF")
        << "Оплатите услугу\r\nдо 10 числа" << mark + cp("Оплатите услугу\\r\\nдо 10 числа");
    QTest::newRow("LF only") << "одна\nдве" << mark + cp("одна\\nдве");
    QTest::newRow("lone CR, blanks at the ends")
        << "  первая\rвторая  " << mark + cp("  первая\\rвторая  ");
    QTest::newRow("backslashes beside a break") << "C:\\new\\r\n\\n"
                                                << mark + QByteArray("C:\\\\new\\\\r\\n\\\\n");
    QTest::newRow("ends with a break") << "строка\r\n" << mark + cp("строка\\r\\n");
    QTest::newRow("single line as before") << "C:\\new" << QByteArray("C:\\new");
}

// A value with line breaks stays on its key's line, reads back whole, and a rewrite of the key
// leaves no line behind.
void SettingsTest::multiLineValuesRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, stored);
    QTemporaryDir dir;
    const Settings s(dir.path());
    QVERIFY(s.setValue("Opl", "Mess", "старый\r\nтекст"));
    QVERIFY(s.setValue("Opl", "Za", "1,2"));
    QVERIFY(s.setValue("Opl", "Mess", value));
    QCOMPARE(fileBytes(s.filePath()), "[Opl]\r\nMess=" + stored + "\r\nZa=1,2\r\n");
    QCOMPARE(s.value("Opl", "Mess"), value);
    QCOMPARE(s.value("Opl", "Za"), QStringLiteral("1,2"));
    QVERIFY(s.setValue("opl", "mess", "одна строка"));
    QCOMPARE(fileBytes(s.filePath()), "[Opl]\r\nmess=" + cp("одна строка") + "\r\nZa=1,2\r\n");
}

void SettingsTest::olderValuesReadTheSame_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("value");
    QTest::newRow("backslashes") << QByteArray("Mess=C:\\new\\r\\n") << "C:\\new\\r\\n";
    QTest::newRow("blanks around") << "Mess=  " + cp("текст") + "  "
                                   << "текст";
    // An older program wrote a memo's later lines as lines of their own.
    QTest::newRow("older memo: its first line") << "Mess=" + cp("первая\r\nвторая") << "первая";
}

void SettingsTest::olderValuesReadTheSame()
{
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    writeBytes(dir.filePath("Tavrel.ini"), "[Opl]\r\n" + line + "\r\nZa=1\r\n");
    const Settings s(dir.path());
    QTEST(s.value("Opl", "Mess"), "value");
    QCOMPARE(s.value("Opl", "Za"), QStringLiteral("1"));
}

void SettingsTest::switchesAreOnlyOne()
{
    QTemporaryDir dir;
    const Settings s(dir.path());
    for (const char* v : {"yes", "true", "2", " 1x", ""}) {
        QVERIFY(s.setValue("Par", "neo", QString::fromLatin1(v)));
        QVERIFY2(!s.isOn("Par", "neo"), v);
    }
    QVERIFY(s.setValue("Par", "neo", " 1 "));
    QVERIFY(s.isOn("Par", "neo"));
}

void SettingsTest::readerDependentDefaults()
{
    QTemporaryDir dir;
    const Settings s(dir.path());
    QCOMPARE(s.paymentAccountText(SchitReader::PaymentEntry), QStringLiteral("1"));
    QCOMPARE(s.paymentAccountText(SchitReader::PaymentSettings), QStringLiteral("0"));
    QCOMPARE(s.zipEmail(ZipEmailReader::MailboxWindow), QString());
    QCOMPARE(s.zipEmail(ZipEmailReader::Backup),
             QStringLiteral("Не введён (вводится в /Настройка/ - /E-mail/)"));
    QVERIFY(s.setValue("Opl", "Schit", "0"));
    QVERIFY(s.setValue("Email", "ZipEmail", "dir@school.ru"));
    QCOMPARE(s.paymentAccountText(SchitReader::PaymentEntry), QStringLiteral("0"));
    QCOMPARE(s.zipEmail(ZipEmailReader::Backup), QStringLiteral("dir@school.ru"));
}

void SettingsTest::crossCopy_data()
{
    QTest::addColumn<int>("journal");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("expected"); // gu, go, gop, gotp, ras
    const int K = int(Selector::Klass), S = int(Selector::Scho);
    QTest::newRow("payment journal, third class")
        << int(Journal::PaymentJournal) << K << 3 << QList<int>{3, 3, 3, 3, 2};
    QTest::newRow("payment journal, Все")
        << int(Journal::PaymentJournal) << K << 0 << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("register school goes to send journal without Все")
        << int(Journal::PupilRegister) << S << 2 << QList<int>{2, 2, 2, 1, 1};
    QTest::newRow("timetable class, first entry")
        << int(Journal::Timetable) << K << 0 << QList<int>{1, 1, 1, 1, 0};
    QTest::newRow("timetable school")
        << int(Journal::Timetable) << S << 4 << QList<int>{5, 5, 5, 4, 4};
}

void SettingsTest::crossCopy()
{
    QFETCH(int, journal);
    QFETCH(int, selector);
    QFETCH(int, position);
    QFETCH(QList<int>, expected);
    QTemporaryDir dir;
    const Settings s(dir.path());
    QVERIFY(s.setValue("Par", "gu", "1"));
    const WindowMemory memory(s);
    QVERIFY(memory.remember(Journal(journal), Selector(selector), position));
    const Journal order[] = {Journal::PupilRegister, Journal::GradeJournal, Journal::PaymentJournal,
                             Journal::SendJournal, Journal::Timetable};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(memory.position(order[i], Selector(selector)), expected[i]);
    const Selector other = Selector(selector) == Selector::Klass ? Selector::Scho : Selector::Klass;
    QCOMPARE(memory.position(Journal::GradeJournal, other), 0);
}

void SettingsTest::noCrossCopyWhenOff()
{
    QTemporaryDir dir;
    const Settings s(dir.path());
    const WindowMemory memory(s);
    QVERIFY(memory.remember(Journal::GradeJournal, Selector::Klass, 4));
    QVERIFY(s.setValue("go", "god", "2026"));
    QCOMPARE(memory.position(Journal::GradeJournal, Selector::Klass), 4);
    for (Journal j : {Journal::PupilRegister, Journal::PaymentJournal, Journal::SendJournal,
                      Journal::Timetable})
        QCOMPARE(memory.position(j, Selector::Klass), 0);
}

void SettingsTest::sendJournalWritesNothing()
{
    QTemporaryDir dir;
    const Settings s(dir.path());
    QVERIFY(s.setValue("Par", "gu", "1"));
    const QByteArray before = fileBytes(s.filePath());
    QVERIFY(WindowMemory(s).remember(Journal::SendJournal, Selector::Klass, 3));
    QCOMPARE(fileBytes(s.filePath()), before);
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
