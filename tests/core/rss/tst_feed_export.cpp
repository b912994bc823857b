// The RSS feed: which pupils it takes, the item texts, the rebuilt outgoing list, the file's lines
// and what a feed reader makes of them.

#include "core/db/database.h"
#include "core/rss/feed_export.h"
#include "core/security/secret_store.h"
#include "core/settings/settings.h"
#include "core/text/cp1251.h"
#include "support/test_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

namespace {

const rss::FeedPeriod kWeek{QDate(2010, 9, 1), QDate(2010, 9, 7)};

qint64 addPupil(db::Database& db, const QString& klass, const QString& surname, const QString& name,
                const QVariant& id = QVariant())
{
    db.run(QStringLiteral("INSERT INTO Ucheniki (Klass, Fam, Ima, Nomer, Pass) "
                          "VALUES (?, ?, ?, ?, ?)"),
           {klass, surname, name, QStringLiteral("8900") + QString::number(name.size()), id});
    QSqlQuery q = db.run(QStringLiteral("SELECT max(Schet) FROM Ucheniki"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

void addGrade(db::Database& db, qint64 pupil, const QString& klass, const QDate& day,
              const QString& subject, const QString& grade, bool sent = false)
{
    db.run(QStringLiteral("INSERT INTO Base (Ssil, Klass, Data, Predmet, Ocenka, Otp) "
                          "VALUES (?, ?, ?, ?, ?, ?)"),
           {pupil, klass, db.date(day), subject, grade, sent});
}

void addMessage(db::Database& db, qint64 pupil, const QString& klass, const QDate& day,
                const QString& text)
{
    db.run(QStringLiteral("INSERT INTO Mess (Ssil, Klass, Data, Mess, Otp) VALUES (?, ?, ?, ?, ?)"),
           {pupil, klass, db.date(day), text, false});
}

void addHomework(db::Database& db, qint64 pupil, const QString& klass, const QDate& day,
                 const QVariant& text)
{
    db.run(QStringLiteral("INSERT INTO DZ (Ssil, Klass, Data, DZ, Otp) VALUES (?, ?, ?, ?, ?)"),
           {pupil, klass, db.date(day), text, false});
}

QString lines(const QByteArray& bytes)
{
    return text::fromCp1251(bytes);
}

} // namespace

class FeedExportTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store = std::make_unique<test::TestStore>();
        TAVREL_OPEN_TEST_STORE(*m_store, m_db);
        db::Database& db = *m_db;
        db.run(QStringLiteral("INSERT INTO Predmets (Predmet, KratNaz) VALUES (?, ?)"),
               {QStringLiteral("Алгебра"), QStringLiteral("Алг")});
        db.run(QStringLiteral("INSERT INTO Predmets (Predmet, KratNaz) VALUES (?, ?)"),
               {QStringLiteral("Физика"), QStringLiteral("Физ")});
        m_ivanov = addPupil(db, QStringLiteral("5А"), QStringLiteral("Иванов"),
                            QStringLiteral("Пётр"), QStringLiteral("ID7"));
        m_petrova =
            addPupil(db, QStringLiteral("6Б"), QStringLiteral("Петрова"), QStringLiteral("Анна"));
        addGrade(db, m_ivanov, QStringLiteral("5А"), QDate(2010, 9, 1), QStringLiteral("Алгебра"),
                 QStringLiteral("5"));
        addGrade(db, m_ivanov, QStringLiteral("5А"), QDate(2010, 9, 1), QStringLiteral("физика"),
                 QStringLiteral("4"));
        addMessage(db, m_ivanov, QStringLiteral("5А"), QDate(2010, 9, 2),
                   QStringLiteral("Родительское собрание в 18:00"));
        // Sent, or outside the period: not exported.
        addGrade(db, m_ivanov, QStringLiteral("5А"), QDate(2010, 9, 3), QStringLiteral("Алгебра"),
                 QStringLiteral("3"), true);
        addGrade(db, m_ivanov, QStringLiteral("5А"), QDate(2010, 9, 8), QStringLiteral("Алгебра"),
                 QStringLiteral("2"));
        // A subject without a short name goes by its full one; homework without text is passed.
        addGrade(db, m_petrova, QStringLiteral("6Б"), QDate(2010, 9, 7), QStringLiteral("Химия"),
                 QStringLiteral("5"));
        addHomework(db, m_petrova, QStringLiteral("6Б"), QDate(2010, 9, 6), QVariant());
        addHomework(db, m_petrova, QStringLiteral("6Б"), QDate(2010, 9, 6),
                    QStringLiteral("§ 5 <стр. 10> & упр. 3\nи повторить"));
    }

    void cleanup()
    {
        m_db.reset();
        m_store.reset();
    }

    void selection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("klass");
        QTest::addColumn<bool>("pickIvanov");
        QTest::addColumn<int>("found");
        QTest::newRow("all") << int(rss::Recipients::All) << QString() << false << 2;
        QTest::newRow("class, letter case aside")
            << int(rss::Recipients::Class) << QStringLiteral("6б") << false << 1;
        QTest::newRow("pupil") << int(rss::Recipients::Pupil) << QString() << true << 1;
        QTest::newRow("empty class")
            << int(rss::Recipients::Class) << QStringLiteral("9В") << false << 0;
    }

    void selection()
    {
        QFETCH(int, kind);
        QFETCH(QString, klass);
        QFETCH(bool, pickIvanov);
        QFETCH(int, found);
        rss::Recipients r{rss::Recipients::Kind(kind), klass, pickIvanov ? m_ivanov : 0};
        QString error;
        const auto pupils = rss::pupilsWithUnsentRecords(*m_db, kWeek, r, &error);
        QVERIFY2(pupils, qPrintable(error));
        QCOMPARE(pupils->size(), found);
        if (pickIvanov)
            QCOMPARE(pupils->first(), m_ivanov);
    }

    void itemTextsAndOutgoingList()
    {
        // The send journal's rows are replaced.
        QVERIFY(sms::replaceOutbox(*m_db, {sms::OutgoingRow{.klass = QStringLiteral("old")}},
                                   sms::Period{QDate::currentDate()}));
        QString error;
        const auto rows = rss::rebuildFeedOutbox(*m_db, kWeek, {}, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(rows->size(), 2);
        QCOMPARE(rows->at(0).text, QStringLiteral("01.09.2010 Алг-5;01.09.2010 Физ-4;"
                                                  "02.09.2010-Родительское собрание в 18:00;"));
        QCOMPARE(rows->at(1).text,
                 QStringLiteral("07.09.2010 Химия-5;06.09.2010-§ 5 <стр. 10> & упр. 3\n"
                                "и повторить;"));
        const auto stored = sms::loadOutbox(*m_db, &error);
        QVERIFY2(stored, qPrintable(error));
        QCOMPARE(stored->size(), 2);
        QCOMPARE(stored->at(0).surname, QStringLiteral("Иванов"));
        QCOMPARE(stored->at(0).text, rows->at(0).text);
        QCOMPARE(stored->at(0).shownText, QStringLiteral("ID7")); // the pupil's ID in `pass`
        QCOMPARE(stored->at(1).shownText, QString());
    }

    void olderItems_data()
    {
        QTest::addColumn<QByteArray>("previous");
        QTest::addColumn<QByteArray>("older");
        const QByteArray header =
            "<?xml version=\"1.0\"?>\r\n<rss>\r\n<channel>\r\n<title>t</title>\r\n";
        QTest::newRow("only header and closing") << header + "</channel>\r\n</rss>\r\n"
                                                 << QByteArray();
        QTest::newRow("items, LF line ends")
            << QByteArray("<channel>\n<item>\n<title>a</title>\n</item>\n</channel>\n</rss>\n")
            << QByteArray("<item>\r\n<title>a</title>\r\n</item>\r\n");
        QTest::newRow("no closing line: to the end")
            << header + "<item>\r\n<title>a</title>\r\n</item>"
            << QByteArray("<item>\r\n<title>a</title>\r\n</item>\r\n");
        QTest::newRow("indented lines are not the markers")
            << QByteArray(" <item>\r\n<item>\r\nx\r\n </channel>\r\n</channel>\r\n")
            << QByteArray("<item>\r\nx\r\n </channel>\r\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }

    void olderItems()
    {
        QFETCH(QByteArray, previous);
        QFETCH(QByteArray, older);
        QCOMPARE(rss::olderItems(previous), older);
    }

    void fileLines()
    {
        const auto rows = rss::rebuildFeedOutbox(*m_db, kWeek, {});
        QVERIFY(rows);
        rss::FeedSettings channel{QStringLiteral("Школа №1"), QStringLiteral("http://школа.рф"),
                                  QStringLiteral("Оценки & сообщения")};
        const QByteArray older = text::toCp1251(u"<item>\r\n<title>Старый</title>\r\n</item>\r\n");
        const QByteArray bytes = rss::feedBytes(
            channel, *rows, "<channel>\r\n" + older + "</channel>\r\n", QDate(2010, 9, 8));
        QVERIFY(!bytes.contains("\n\n") && bytes.count('\n') == bytes.count("\r\n"));
        QCOMPARE(
            lines(bytes),
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<rss version=\"2.0\">\r\n"
                "<channel>\r\n<title>Школа №1</title>\r\n<link>http://школа.рф</link>\r\n"
                "<description>Оценки &amp; сообщения</description>\r\n"
                "<lastBuildDate>08.09.2010</lastBuildDate>\r\n"
                "<item>\r\n<title>Пётр</title>\r\n<link>ID7</link>\r\n"
                "<description>01.09.2010 Алг-5;01.09.2010 Физ-4;02.09.2010-Родительское "
                "собрание в 18:00;</description>\r\n<author>89004ID7</author>\r\n"
                "<pubDate>08.09.2010</pubDate>\r\n</item>\r\n"
                "<item>\r\n<title>Анна</title>\r\n<link></link>\r\n"
                "<description>07.09.2010 Химия-5;06.09.2010-§ 5 &lt;стр. 10&gt; &amp; упр. "
                "3\r\nи повторить;</description>\r\n<author>89004</author>\r\n"
                "<pubDate>08.09.2010</pubDate>\r\n</item>\r\n"
                "<item>\r\n<title>Старый</title>\r\n</item>\r\n</channel>\r\n</rss>\r\n"));
        // A letter the code page lacks survives as a character reference.
        rss::FeedSettings greek{QStringLiteral("Ωmega")};
        QVERIFY(
            rss::feedBytes(greek, {}, {}, QDate(2010, 9, 8)).contains("<title>&#937;mega</title>"));
    }

    // A feed reader sees every item, with the texts as they were entered.
    void readByFeedParser()
    {
        const auto rows = rss::rebuildFeedOutbox(*m_db, kWeek, {});
        QVERIFY(rows);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("tavrel.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray older = text::toCp1251(u"<item>\r\n<title>Старый</title>\r\n</item>\r\n");
        file.write(rss::feedBytes({QStringLiteral("Школа <1>")}, *rows, older, QDate(2010, 9, 8)));
        file.close();
        QProcess reader;
        reader.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(TAVREL_TEST_DATA "/../core/rss/read_feed.py"), file.fileName()});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitCode(), 0);
        const QJsonObject feed = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
        QVERIFY2(feed.value(QStringLiteral("wellFormed")).toBool(),
                 qPrintable(feed.value(QStringLiteral("error")).toString()));
        QCOMPARE(feed.value(QStringLiteral("title")).toString(), QStringLiteral("Школа <1>"));
        const QJsonArray items = feed.value(QStringLiteral("items")).toArray();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[1].toObject().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Анна"));
        QCOMPARE(items[1].toObject().value(QStringLiteral("description")).toString(),
                 QStringLiteral("07.09.2010 Химия-5;06.09.2010-§ 5 <стр. 10> & упр. 3\n"
                                "и повторить;"));
        QCOMPARE(items[2].toObject().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Старый"));
    }

    // The FTP password lives in the secret store; one an older file kept in rss/pass moves there.
    void settingsKeepThePasswordOutOfTheFile()
    {
        QTemporaryDir dir;
        const settings::Settings settings(dir.path());
        const security::SecretStore secrets(dir.path());
        QVERIFY(settings.setValue(QStringLiteral("rss"), QStringLiteral("pass"),
                                  QStringLiteral("старый")));
        QCOMPARE(rss::readFeedSettings(settings, secrets).password, QStringLiteral("старый"));
        QCOMPARE(settings.value(QStringLiteral("rss"), QStringLiteral("pass")), QString());
        rss::FeedSettings feed{QStringLiteral("t"),    QStringLiteral("l"),
                               QStringLiteral("d"),    QStringLiteral("ftp.school"),
                               QStringLiteral("user"), QStringLiteral("новый")};
        QVERIFY(rss::saveFeedSettings(settings, secrets, feed));
        QCOMPARE(settings.value(QStringLiteral("rss"), QStringLiteral("pass")), QString());
        QCOMPARE(settings.value(QStringLiteral("rss"), QStringLiteral("put")),
                 QStringLiteral("ftp.school"));
        const rss::FeedSettings back = rss::readFeedSettings(settings, secrets);
        QCOMPARE(back.password, QStringLiteral("новый"));
        QCOMPARE(back.description, QStringLiteral("d"));
        QVERIFY(!back.activeMode);
    }

private:
    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
    qint64 m_ivanov = 0;
    qint64 m_petrova = 0;
};

QTEST_GUILESS_MAIN(FeedExportTest)
#include "tst_feed_export.moc"
