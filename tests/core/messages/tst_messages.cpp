#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/messages/message_store.h"
#include "core/messages/message_text.h"
#include "core/schedule/timetable_text.h"
#include "core/sms/outgoing_text.h"
#include "core/sms/report_builder.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using messages::Addressee;

class MessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup()
    {
        db.reset();
        store.reset();
    }

    void addressees_data();
    void addressees();
    void storesOneRowPerAddressee();
    void removesSameTextWithQuotes();
    void counters_data();
    void counters();
    void shortMessage();
    void timetableText();
    void timetableDayNames();
    void outgoingTextEdit();

private:
    QList<qint64> keysOf(const QList<Addressee>& list)
    {
        QList<qint64> out;
        for (const Addressee& a : list)
            out << a.pupilKey;
        return out;
    }

    std::unique_ptr<test::TestStore> store;
    std::unique_ptr<db::Database> db;
    QHash<QString, qint64> pupil;
};

void MessagesTest::init()
{
    store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*store, db);
    db::RowWriter w(*db, "Ucheniki", {"Scho", "Klass", "Fam"});
    const char* rows[][3] = {{"Школа 1", "5А", "a1"},
                             {"Школа 2", "5А", "a2"},
                             {"Школа 1", "5Б", "b1"},
                             {"Школа 1", "5а", "a3"},
                             {"Школа 1", "", "none"}};
    pupil.clear();
    for (const auto& r : rows) {
        w.append({QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
        pupil.insert(QString::fromUtf8(r[2]), w.lastKey());
    }
}

void MessagesTest::addressees_data()
{
    QTest::addColumn<QString>("klass");
    QTest::addColumn<QString>("scho");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("class of one school") << "5А"
                                         << "Школа 1" << QStringList{"a1", "a3"};
    QTest::newRow("other school") << "5А"
                                  << "Школа 2" << QStringList{"a2"};
    QTest::newRow("no class chosen") << ""
                                     << "Школа 1" << QStringList{};
    QTest::newRow("no school chosen") << "5А"
                                      << "" << QStringList{};
}

void MessagesTest::addressees()
{
    QFETCH(QString, klass);
    QFETCH(QString, scho);
    QFETCH(QStringList, expected);
    QList<qint64> keys;
    for (const QString& fam : expected)
        keys << pupil.value(fam);
    QString error;
    const auto found = messages::classPupils(*db, klass, scho, &error);
    QVERIFY2(found, qPrintable(error));
    QCOMPARE(keysOf(*found), keys);
}

void MessagesTest::storesOneRowPerAddressee()
{
    const auto all = messages::everyPupil(*db);
    QCOMPARE(all->size(), 5);
    QString error;
    const QString text = "Собрание\rв пятницу";
    QCOMPARE(messages::addMessages(*db, *all, QDate(2011, 3, 3), text, &error), 5);
    QSqlQuery q = db->run("SELECT Ssil, Klass, Scho, Data, Mess, Otp FROM Mess ORDER BY Schet");
    for (const Addressee& a : *all) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), a.pupilKey);
        QCOMPARE(q.value(1).toString(), a.klass);
        QCOMPARE(q.value(2).toString(), a.school);
        QCOMPARE(db::Dialect::readDate(q.value(3)), QDate(2011, 3, 3));
        QCOMPARE(q.value(4).toString(), text);
        QCOMPARE(q.value(5).toBool(), false);
    }
    // A deleted pupil among the selected ones is left out, the others keep their order.
    const auto chosen = messages::pupilsByKey(*db, {pupil["b1"], 9999, pupil["a1"]});
    QCOMPARE(keysOf(*chosen), (QList<qint64>{pupil["b1"], pupil["a1"]}));
    QCOMPARE(chosen->front().klass, QStringLiteral("5Б"));
}

void MessagesTest::removesSameTextWithQuotes()
{
    const QString quoted = "Родительское собрание 'в пятницу' в \"19:00\"";
    const auto all = messages::everyPupil(*db);
    messages::addMessages(*db, all->mid(0, 3), QDate(2011, 3, 3), quoted);
    messages::addMessages(*db, all->mid(0, 1), QDate(2011, 3, 4), quoted + " ");
    messages::addMessages(*db, all->mid(3, 2), QDate(2011, 3, 5), "Другое");
    QString error;
    QCOMPARE(messages::removeSameText(*db, quoted, &error), 3);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Mess")->toInt(), 3);

    const auto rows =
        messages::loadMessages(*db, pupil["a1"], QDate(2011, 3, 1), QDate(2011, 3, 6));
    QCOMPARE(rows->size(), 1);
    QVERIFY(messages::updateMessage(*db, rows->front().key, QDate(2011, 3, 6), "Изменено"));
    const auto changed =
        messages::loadMessages(*db, pupil["a1"], QDate(2011, 3, 6), QDate(2011, 3, 6));
    QCOMPARE(changed->size(), 1);
    QCOMPARE(changed->front().text, QStringLiteral("Изменено"));
}

void MessagesTest::counters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("parts");
    // The figures composition gives the same text in a report.
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("69") << QString(69, u'ж') << 69 << 1;
    QTest::newRow("70") << QString(70, u'ж') << 70 << 1;
    QTest::newRow("71") << QString(71, u'ж') << 71 << 2;
    QTest::newRow("140") << QString(140, u'ж') << 140 << 2;
    QTest::newRow("line break counts one") << QString(67, u'ж') + "\nab" << 70 << 1;
    QTest::newRow("CR LF counts one") << QString(67, u'ж') + "\r\nab" << 70 << 1;
    QTest::newRow("CR from the timetable") << "1.Алг\r" << 6 << 1;
}

void MessagesTest::counters()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(int, parts);
    QCOMPARE(messages::typedLength(text), length);
    QCOMPARE(sms::smsParts(length, false), parts);
    QCOMPARE(messages::charactersPanel(length), QStringLiteral("  Символов %1").arg(length));
    QCOMPARE(messages::smsPanel(parts), QStringLiteral("  СМС %1").arg(parts));
}

void MessagesTest::shortMessage()
{
    const QString seventyOne(71, u'я');
    QCOMPARE(messages::shortMessage(seventyOne), seventyOne.left(70));
    QCOMPARE(messages::remainingPanel(seventyOne.left(70)), QStringLiteral("  Осталось 0"));
    QCOMPARE(messages::remainingPanel(""), QStringLiteral("  Осталось 70"));
    QCOMPARE(messages::storedText(messages::editorText("a\rb\r\nc\n")),
             QStringLiteral("a\rb\rc\r"));
}

void MessagesTest::timetableText()
{
    db::RowWriter ras(*db, "Ras", {"Scho", "Klass", "dn", "por", "predmet", "prkn"});
    ras.append({"Школа 1", "5А", 3, 2, "Физика", "Физ"});
    ras.append({"Школа 1", "5А", 3, 1, "Алгебра", "Алг"});
    ras.append({"Школа 2", "5А", 3, 3, "Химия", "Хим"});
    ras.append({"Школа 1", "5А", 4, 3, "Химия", "Хим"});
    QString error;
    const auto text = schedule::timetableText(*db, "Школа 1", "5А", 3, QDate(2010, 9, 15), &error);
    QVERIFY2(text, qPrintable(error));
    QCOMPARE(text->toUtf8(),
             QStringLiteral("Расписание на Среду 15.09.2010\r1.Алг\r2.Физ\r").toUtf8());
    QVERIFY(!text->contains(u'\n'));

    QVERIFY(!schedule::timetableText(*db, "Школа 1", "5А", 5, QDate(2010, 9, 17), &error));
    QVERIFY(!schedule::timetableText(*db, "Школа 1", "", 3, QDate(2010, 9, 15), &error));
    QVERIFY(error.isEmpty());
}

void MessagesTest::timetableDayNames()
{
    const QStringList names{"Понедельник", "Вторник", "Среду", "Четверг", "Пятницу", "Субботу"};
    for (int dn = 1; dn <= 6; ++dn)
        QCOMPARE(schedule::accusativeDayName(dn), names[dn - 1]);
    QVERIFY(schedule::accusativeDayName(7).isEmpty());
}

void MessagesTest::outgoingTextEdit()
{
    db::RowWriter w(*db, "Otch", {"fam", "tel", "mess", "pass", "Col", "tr"});
    w.append({"a1", "79000000000", "old", "old", "1", true});
    const qint64 key = w.lastKey();
    const QString text(300, u'щ');
    QString error;
    QVERIFY2(sms::replaceOutgoingText(*db, key, text, 5, &error), qPrintable(error));
    const auto row = sms::loadOutgoingRow(*db, key, &error);
    QVERIFY2(row, qPrintable(error));
    QCOMPARE(row->text, text);
    QCOMPARE(row->shownText, text.left(255));
    QCOMPARE(row->smsParts, 5);
    QVERIFY(row->transliterated);
    QVERIFY(!sms::loadOutgoingRow(*db, key + 1));

    // Counted as composition counts: 70 characters a part, 160 when transliterated.
    QCOMPARE(sms::editedSmsParts(QString(70, u'щ'), false), 1);
    QCOMPARE(sms::editedSmsParts(QString(71, u'щ'), false), 2);
    QCOMPARE(sms::editedSmsParts(QString(160, u'a'), true), 1);
    QCOMPARE(sms::editedSmsParts(QString(161, u'a'), true), 2);
}

QTEST_GUILESS_MAIN(MessagesTest)
#include "tst_messages.moc"
