#include "core/settings/settings.h"
#include "core/sms/message_format.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using sms::Flag;
using sms::Switch;

class MessageFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void switchesAreOnOnlyWhenOne();
    void switchesAreWrittenInTheirOrder();
    void formatRowIsMadeOnceAndKeepsWhatWasSaved();
};

void MessageFormatTest::switchesAreOnOnlyWhenOne()
{
    QTemporaryDir dir;
    const settings::Settings s(dir.path());
    QCOMPARE(sms::readSwitches(s).values, sms::SendSwitches().values);

    QFile ini(s.filePath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[otp]\r\nemail=1\r\ndz=1\r\ntel=yes\r\nost=0\r\n");
    ini.close();
    const sms::SendSwitches read = sms::readSwitches(s);
    QVERIFY(read.on(Switch::ToEmail));
    QVERIFY(read.on(Switch::HomeworkSeparate));
    QVERIFY(!read.on(Switch::ToPhone));
    QVERIFY(!read.on(Switch::ShowBalance));
}

void MessageFormatTest::switchesAreWrittenInTheirOrder()
{
    QTemporaryDir dir;
    const settings::Settings s(dir.path());
    sms::SendSwitches chosen;
    chosen.set(Switch::ToPhone, true);
    chosen.set(Switch::HomeworkFirst, true);
    QVERIFY(sms::writeSwitches(s, chosen));

    QFile ini(s.filePath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(ini.readAll()).split("\r\n", Qt::SkipEmptyParts),
             QStringList({"[Otp]", "Email=0", "DZ=0", "bd=0", "dzn=1", "atr=0", "notdz=0", "tel=1",
                          "dzt=0", "ost=0"}));
    QCOMPARE(sms::readSwitches(s).values, chosen.values);
}

void MessageFormatTest::formatRowIsMadeOnceAndKeepsWhatWasSaved()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QVERIFY(db->run("DELETE FROM ForSms").isActive());
    QVERIFY(db->run("DELETE FROM email").isActive());

    // Never saved: nothing is held, which composition reads as everything off.
    const sms::StoredFormat empty = sms::loadFormat(*db).value();
    QVERIFY(!empty.header && !empty.transliterate);
    QVERIFY(std::none_of(empty.flags.begin(), empty.flags.end(),
                         [](const std::optional<bool>& f) { return f.has_value(); }));
    QCOMPARE(empty.effective().flags, sms::MessageFormat().flags);
    QCOMPARE(empty.effective().header, QString(""));

    sms::MessageFormat f;
    f.header = "   "; // blanks are a header like any other
    f.set(Flag::PeriodFirst, true);
    f.set(Flag::MessagesSeparate, true);
    f.transliterate = true;
    QVERIFY(sms::saveFormat(*db, f));
    const qint64 key = db->scalar("SELECT Schet FROM ForSms").value().toLongLong();
    f.set(Flag::MessagesSeparate, false);
    f.set(Flag::FirstNameInitial, true);
    QVERIFY(sms::saveFormat(*db, f));
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM ForSms").value().toInt(), 1);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM email").value().toInt(), 1);
    QCOMPARE(db->scalar("SELECT Schet FROM ForSms").value().toLongLong(), key);

    sms::StoredFormat stored = sms::loadFormat(*db).value();
    QCOMPARE(stored.effective().header, f.header);
    QCOMPARE(stored.effective().flags, f.flags);
    QCOMPARE(stored.transliterate, true);

    QVERIFY(db->run("UPDATE ForSms SET Zag = NULL").isActive());
    stored = sms::loadFormat(*db).value();
    QVERIFY(!stored.header);
    QCOMPARE(stored.flags[int(Flag::FirstNameInitial)], true);
}

QTEST_GUILESS_MAIN(MessageFormatTest)
#include "tst_message_format.moc"
