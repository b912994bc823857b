#include "core/sms/composition.h"
#include "core/sms/outbox.h"
#include "school_records.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using sms::Flag;
using test::NewPupil;
using test::SchoolRecords;

namespace {

const QDate kMonday(2010, 5, 10);
const QDate kFriday(2010, 5, 14);
const QString kNumber = QStringLiteral("79001234567");
const QString kMail = QStringLiteral("mama@example.ru");

struct Store
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    settings::Settings settings{store.folder()};

    void switchOn(const QStringList& keys) const
    {
        for (const QString& key : keys)
            settings.setValue(QStringLiteral("Otp"), key, QStringLiteral("1"));
    }
};

sms::CompositionResult compose(Store& s, const QDate& today = kFriday, const sms::Scope& scope = {},
                               const sms::ProgressCallback& progress = {})
{
    const sms::CompositionRequest request{{kMonday, kMonday.addDays(6), true}, scope, today};
    return sms::composeReports(*s.db, s.settings, request, progress);
}

// Each row of the outgoing list as "tel|col|tr|mess".
QStringList outbox(const Store& s)
{
    QStringList out;
    const QList<sms::OutgoingRow> rows = sms::loadOutbox(*s.db).value();
    for (const sms::OutgoingRow& r : rows)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.address, r.smsParts ? QString::number(*r.smsParts) : QString(),
                        r.transliterated ? "1" : "0", r.text);
    return out;
}

// "+Column" turns a switch of ForSms on, "-Column" off; "+trans" is the transliteration switch.
sms::MessageFormat changed(sms::MessageFormat f, const QStringList& changes)
{
    for (const QString& c : changes) {
        const bool on = c.startsWith(u'+');
        if (c.mid(1) == u"trans")
            f.transliterate = on;
        for (int i = 0; i < sms::kFlagCount; ++i)
            if (sms::flagColumn(Flag(i)) == c.mid(1))
                f.flags[i] = on;
    }
    return f;
}

QString repeated(const QString& s, int times)
{
    return s.repeated(times);
}

} // namespace

#define OPEN_STORE(s) TAVREL_OPEN_TEST_STORE((s).store, (s).db)

class CompositionTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void formatVariants_data();
    void formatVariants();
    void tariffDecidesTheBlocks_data();
    void tariffDecidesTheBlocks();
    void smsCount_data();
    void smsCount();
    void paymentReminders_data();
    void paymentReminders();
    void paidUntil_data();
    void paidUntil();
    void scope_data();
    void scope();
    void ordersOfGroupsMessagesAndHomework();
    void sharedNumberAddsTheFirstName();
    void homeworkForTomorrow_data();
    void homeworkForTomorrow();
    void balanceLine_data();
    void balanceLine();
    void everyAddress();
    void longTextsAreCutForTheList_data();
    void longTextsAreCutForTheList();
    void failedOrStoppedRunKeepsThePreviousList();
};

void CompositionTest::workedExample()
{
    Store s;
    OPEN_STORE(s);
    test::exampleSettings(s.settings);
    QVERIFY(sms::saveFormat(*s.db, test::exampleFormat()));
    test::exampleRecords(SchoolRecords(*s.db));

    const sms::CompositionResult result = compose(s);
    QVERIFY2(result.done(), qPrintable(result.message));
    QCOMPARE(result.candidates, 1);
    QCOMPARE(result.smsTotal, 2);
    const QList<sms::OutgoingRow> rows = sms::loadOutbox(*s.db).value();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].text, test::kExampleReport);
    QCOMPARE(rows[0].shownText, test::kExampleReport);
    QCOMPARE(rows[0].address, kNumber);
    QCOMPARE(rows[0].smsParts, 2);
    QCOMPARE(rows[0].transliterated, false);
    QCOMPARE(rows[0].sentMark, QString(""));
    QCOMPARE(QStringList({rows[0].klass, rows[0].surname, rows[0].firstName}),
             QStringList({"9А", "Иванов", "Петр"}));
}

void CompositionTest::formatVariants_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<QStringList>("rows");

    const QString grades = "12.05.2010 Алгебра-5;4(к/р)\r13.05.2010 Физика-3\r";
    const QString message = "12.05.2010-Собрание в пятницу";
    const QString homework = "ДЗ 12.05.2010\rАлгебра-№125";
    const QString head = "Школа №5\r9А Иванов Петр\r";
    const QString full = head + grades + message + '\r' + homework;
    const QString latin = "Shkola №5\r9A Ivanov Petr\r12.05.2010 Algebra-5;4(k/r)\r13.05.2010 "
                          "Fizika-3\r12.05.2010-Sobranie v pyatnitsu\rDZ 12.05.2010\rAlgebra-№125";

    QTest::newRow("telephone only: no e-mail row")
        << QStringList{"tel"} << QStringList{} << QStringList{kNumber + "|2|0|" + full};
    QTest::newRow("e-mail only: no telephone rows")
        << QStringList{"Email"} << QStringList{} << QStringList{kMail + "||0|" + full};
    QTest::newRow("nothing on: no rows") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("period first")
        << QStringList{"tel"} << QStringList{"+DatBas"}
        << QStringList{kNumber + "|3|0|" + head +
                       "10.05.2010-16.05.2010;\rАлгебра-12.05.2010 5;12.05.2010 4(к/р)\r"
                       "Физика-13.05.2010 3\r" +
                       message + '\r' + homework};
    QTest::newRow("period first without dates")
        << QStringList{"tel", "bd"} << QStringList{"+DatBas"}
        << QStringList{kNumber + "|2|0|" + head + "Алгебра-5;4(к/р)\rФизика-3\r" + message +
                       "\rДЗ\rАлгебра-№125"};
    QTest::newRow("short dates")
        << QStringList{"tel"} << QStringList{"+KrDat"}
        << QStringList{kNumber + "|2|0|" + head +
                       "12.05.10 Алгебра-5;4(к/р)\r13.05.10 Физика-3\r12.05.10-Собрание в "
                       "пятницу\rДЗ 12.05.10\rАлгебра-№125"};
    QTest::newRow("no year wins over short dates")
        << QStringList{"tel"} << QStringList{"+KrDat", "-God"}
        << QStringList{kNumber + "|2|0|" + head +
                       "12.05 Алгебра-5;4(к/р)\r13.05 Физика-3\r12.05-Собрание в пятницу\rДЗ "
                       "12.05\rАлгебра-№125"};
    QTest::newRow("first letters win")
        << QStringList{"tel"} << QStringList{"-Klass", "+Fam1", "+Ima1", "+Otch1", "+Otch"}
        << QStringList{kNumber + "|2|0|Школа №5\rИ ПС\r" + grades + message + '\r' + homework};
    QTest::newRow("surname with first letters")
        << QStringList{"tel"} << QStringList{"+Ima1", "+Otch1"}
        << QStringList{kNumber + "|2|0|Школа №5\r9А Иванов ПС\r" + grades + message + '\r' +
                       homework};
    QTest::newRow("whole patronymic")
        << QStringList{"tel"} << QStringList{"+Otch"}
        << QStringList{kNumber + "|2|0|Школа №5\r9А Иванов Петр Сергеевич\r" + grades + message +
                       '\r' + homework};
    QTest::newRow("short subject names where set")
        << QStringList{"tel"} << QStringList{"+Poln"}
        << QStringList{kNumber + "|2|0|" + head + "12.05.2010 Алг-5;4(к/р)\r13.05.2010 Физика-3\r" +
                       message + '\r' + homework};
    QTest::newRow("messages apart")
        << QStringList{"tel"} << QStringList{"+OtdS"}
        << QStringList{kNumber + "||0|" + message, kNumber + "|2|0|" + head + grades + homework};
    QTest::newRow("messages apart go even without telephone")
        << QStringList{} << QStringList{"+OtdS"} << QStringList{kNumber + "||0|" + message};
    QTest::newRow("homework apart")
        << QStringList{"tel", "DZ"} << QStringList{}
        << QStringList{kNumber + "||0|9А " + homework, kNumber + "|2|0|" + head + grades + message};
    QTest::newRow("homework apart without telephone: nowhere")
        << QStringList{"DZ", "Email"} << QStringList{}
        << QStringList{kMail + "||0|" + head + grades + message};
    QTest::newRow("homework first, run on")
        << QStringList{"tel", "dzn"} << QStringList{}
        << QStringList{kNumber + "|2|0|" + homework + head + grades + message};
    QTest::newRow("no homework") << QStringList{"tel", "notdz"} << QStringList{}
                                 << QStringList{kNumber + "|2|0|" + head + grades + message};
    QTest::newRow("transliteration: e-mail keeps the letters")
        << QStringList{"tel", "Email"} << QStringList{"+trans"}
        << QStringList{kNumber + "|1|1|" + latin, kMail + "||0|" + full};
    QTest::newRow("longer than one SMS: transliterated")
        << QStringList{"tel", "atr"} << QStringList{} << QStringList{kNumber + "|1|1|" + latin};
}

void CompositionTest::formatVariants()
{
    QFETCH(QStringList, switches);
    QFETCH(QStringList, format);
    QFETCH(QStringList, rows);
    Store s;
    OPEN_STORE(s);
    s.switchOn(switches);
    QVERIFY(sms::saveFormat(*s.db, changed(test::exampleFormat(), format)));
    SchoolRecords school(*s.db);
    school.subject("Алгебра", "Алг");
    school.subject("Физика", "");
    NewPupil pupil;
    pupil.email = kMail;
    test::exampleRecords(school, pupil);

    const sms::CompositionResult result = compose(s);
    QVERIFY2(result.done(), qPrintable(result.message));
    QCOMPARE(outbox(s), rows);
}

void CompositionTest::tariffDecidesTheBlocks_data()
{
    QTest::addColumn<QString>("tariff");
    QTest::addColumn<bool>("onlyGrades");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("smsTotal");
    const QString head = kNumber + "|1|0|Школа №5\r9А Иванов Петр\r";
    QTest::newRow("first: messages")
        << "Первый" << false << QStringList{head + "12.05.2010-Собрание в пятницу"} << 1;
    QTest::newRow("none: messages")
        << QString() << false << QStringList{head + "12.05.2010-Собрание в пятницу"} << 1;
    QTest::newRow("second: grades too")
        << "Второй" << false
        << QStringList{kNumber + "|2|0|Школа №5\r9А Иванов Петр\r12.05.2010 Алгебра-5;4(к/р)\r"
                                 "13.05.2010 Физика-3\r12.05.2010-Собрание в пятницу"}
        << 2;
    QTest::newRow("first with grades only: no row, yet counted")
        << "Первый" << true << QStringList{} << 1;
}

void CompositionTest::tariffDecidesTheBlocks()
{
    QFETCH(QString, tariff);
    QFETCH(bool, onlyGrades);
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel"});
    QVERIFY(sms::saveFormat(*s.db, test::exampleFormat()));
    SchoolRecords school(*s.db);
    NewPupil p;
    p.tariff = tariff;
    if (onlyGrades)
        school.grade(school.pupil(p), QDate(2010, 5, 12), "Алгебра", "5");
    else
        test::exampleRecords(school, p);
    const sms::CompositionResult result = compose(s);
    QVERIFY2(result.done(), qPrintable(result.message));
    QTEST(outbox(s), "rows");
    QTEST(result.smsTotal, "smsTotal");
}

void CompositionTest::smsCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<bool>("trans");
    QTest::addColumn<QString>("row");
    const QString at = kNumber + '|';
    QTest::newRow("70 letters: 1")
        << repeated("я", 70) << QStringList{} << false << at + "1|0|" + repeated("я", 70);
    QTest::newRow("71 letters: 2")
        << repeated("я", 71) << QStringList{} << false << at + "2|0|" + repeated("я", 71);
    QTest::newRow("70 letters with atr: kept")
        << repeated("я", 70) << QStringList{"atr"} << false << at + "1|0|" + repeated("я", 70);
    QTest::newRow("71 letters with atr: Latin, 1")
        << repeated("а", 71) << QStringList{"atr"} << false << at + "1|1|" + repeated("a", 71);
    QTest::newRow("transliteration counts by 160")
        << repeated("я", 81) << QStringList{} << true << at + "2|1|" + repeated("ya", 81);
}

// The store has no format row here: a format never saved counts as everything off.
void CompositionTest::smsCount()
{
    QFETCH(QString, text);
    QFETCH(QStringList, switches);
    QFETCH(bool, trans);
    Store s;
    OPEN_STORE(s);
    s.switchOn(switches + QStringList{"tel"});
    QVERIFY(s.db->run("DELETE FROM ForSms").isActive());
    QVERIFY(s.db->run("UPDATE email SET trans = ?", {trans}).isActive());
    SchoolRecords school(*s.db);
    school.message(school.pupil(), kMonday, text);
    const sms::CompositionResult result = compose(s);
    QVERIFY2(result.done(), qPrintable(result.message));
    QFETCH(QString, row);
    QCOMPARE(outbox(s), QStringList{row});
}

void CompositionTest::paymentReminders_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<int>("paidFor"); // days from today
    QTest::addColumn<bool>("withDateAndId");
    QTest::addColumn<QString>("text");
    const QString reminder = "Оплатите обучение\r";
    QTest::newRow("3,1,0: one day before") << "3,1,0" << 1 << false << reminder + "Собрание";
    QTest::newRow("3,1,0: on the last day") << "3,1,0" << 0 << false << reminder + "Собрание";
    QTest::newRow("3,1,0: two days before") << "3,1,0" << 2 << false << "Собрание";
    QTest::newRow("what is not a number is passed over")
        << "3,,x,1" << 1 << false << reminder + "Собрание";
    QTest::newRow("with the date and the ID")
        << "0" << 0 << true << "Оплатите обучение 14.05.2010\rВаш ID: 1007\rСобрание";
}

void CompositionTest::paymentReminders()
{
    QFETCH(QString, days);
    QFETCH(int, paidFor);
    QFETCH(bool, withDateAndId);
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel"});
    const QString opl = "Opl";
    s.settings.setValue(opl, "Otp", "1");
    s.settings.setValue(opl, "Za", days);
    s.settings.setValue(opl, "Mess", "Оплатите обучение");
    s.settings.setOn(opl, "Dat", withDateAndId);
    s.settings.setOn(opl, "id", withDateAndId);
    s.settings.setValue(opl, "idMess", "Ваш ID:");
    QVERIFY(sms::saveFormat(*s.db, {}));
    SchoolRecords school(*s.db);
    NewPupil p;
    p.paidUntil = kFriday.addDays(paidFor);
    p.personalId = "1007";
    school.message(school.pupil(p), kMonday, "Собрание");
    QVERIFY(compose(s).done());
    QFETCH(QString, text);
    QCOMPARE(sms::loadOutbox(*s.db).value().value(0).text, text);
}

void CompositionTest::paidUntil_data()
{
    QTest::addColumn<QDate>("po");
    QTest::addColumn<int>("rows");
    QTest::newRow("paid until today") << kFriday << 1;
    QTest::newRow("paid until yesterday") << kFriday.addDays(-1) << 0;
    QTest::newRow("never paid") << QDate() << 0;
}

void CompositionTest::paidUntil()
{
    QFETCH(QDate, po);
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel"});
    SchoolRecords school(*s.db);
    NewPupil p;
    p.paidUntil = po;
    school.message(school.pupil(p), kMonday, "Собрание");
    const sms::CompositionResult result = compose(s);
    QVERIFY2(result.done(), qPrintable(result.message));
    QCOMPARE(result.candidates, 1);
    QTEST(int(outbox(s).size()), "rows");
}

void CompositionTest::scope_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("school");
    QTest::addColumn<QString>("klass");
    QTest::addColumn<int>("pupil"); // 1 to 3, 0 for none picked
    QTest::addColumn<QStringList>("surnames");
    QTest::newRow("everyone") << int(sms::Scope::All) << ""
                              << "" << 0 << QStringList{"Андреев", "Борисов", "Васильев"};
    QTest::newRow("a school, letter case aside") << int(sms::Scope::School) << "школа №5"
                                                 << "" << 0 << QStringList{"Андреев", "Борисов"};
    QTest::newRow("a class of a school") << int(sms::Scope::School) << "Школа №5"
                                         << "9б" << 0 << QStringList{"Борисов"};
    QTest::newRow("a pupil") << int(sms::Scope::Pupil) << ""
                             << "" << 3 << QStringList{"Васильев"};
    QTest::newRow("no pupil picked: everyone")
        << int(sms::Scope::Pupil) << ""
        << "" << 0 << QStringList{"Андреев", "Борисов", "Васильев"};
}

// The scope looks at where the records were entered; each chosen pupil then gets all records.
void CompositionTest::scope()
{
    QFETCH(int, kind);
    QFETCH(QString, school);
    QFETCH(QString, klass);
    QFETCH(int, pupil);
    QFETCH(QStringList, surnames);
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel"});
    SchoolRecords records(*s.db);
    const std::pair<const char*, const char*> places[] = {
        {"Школа №5", "9А"}, {"Школа №5", "9Б"}, {"Школа №7", "9А"}};
    const char* names[] = {"Андреев", "Борисов", "Васильев"};
    QList<qint64> keys;
    for (int i = 0; i < 3; ++i) {
        NewPupil p;
        p.surname = names[i];
        p.phone = QString::number(79001 + i);
        keys << records.pupil(p);
        records.setPlace(places[i].first, places[i].second);
        records.message(keys[i], kMonday, "Собрание");
    }
    records.setPlace("Школа №9", "11А");
    records.message(keys[1], kFriday, "Экскурсия");

    sms::Scope scope{sms::Scope::Kind(kind), school, klass, std::nullopt};
    if (pupil)
        scope.pupil = keys[pupil - 1];
    const sms::CompositionResult result = compose(s, kFriday, scope);
    QVERIFY2(result.done(), qPrintable(result.message));
    QCOMPARE(result.candidates, surnames.size());
    QStringList got;
    const QList<sms::OutgoingRow> rows = sms::loadOutbox(*s.db).value();
    for (const sms::OutgoingRow& r : rows) {
        got << r.surname;
        QCOMPARE(r.text, r.surname == u"Борисов" ? "Собрание;Экскурсия" : "Собрание");
    }
    QCOMPARE(got, surnames);
}

void CompositionTest::ordersOfGroupsMessagesAndHomework()
{
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel"});
    sms::MessageFormat format;
    format.set(Flag::WithYear, true);
    QVERIFY(sms::saveFormat(*s.db, format));
    SchoolRecords school(*s.db);
    const qint64 key = school.pupil();
    const QDate tue(2010, 5, 11), wed(2010, 5, 12);
    school.grade(key, wed, "Алгебра", "5");
    school.grade(key, tue, "Физика", "3");
    school.grade(key, tue, "Алгебра", "4");
    school.grade(key, tue, "алгебра", "2");
    school.grade(key, tue, "Физика", "5", "", true); // already sent
    school.message(key, wed, "Второе");
    school.message(key, tue, "Первое");
    school.homework(key, wed, "Физика", "§12");
    school.homework(key, tue, "Алгебра", "№125");
    QVERIFY(compose(s).done());
    QCOMPARE(outbox(s), QStringList{kNumber + "|2|0|11.05.2010 Алгебра-4;2\r11.05.2010 Физика-3\r"
                                              "12.05.2010 Алгебра-5\rПервое;Второе\rДЗ "
                                              "12.05.2010\rФизика-§12\rАлгебра-№125"});
}

void CompositionTest::sharedNumberAddsTheFirstName()
{
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel"});
    sms::MessageFormat format;
    format.header = "Школа";
    format.set(Flag::ClassName, true);
    format.set(Flag::WithYear, true);
    QVERIFY(sms::saveFormat(*s.db, format));
    SchoolRecords school(*s.db);
    // The sister's own tariff gives no grades, yet she shares her brother's number and tariff.
    const std::tuple<const char*, const char*, const char*, const char*> pupils[] = {
        {"Андреев", "Петр", "79001", "Третий"},
        {"Андреева", "Анна", "79001", "Первый"},
        {"Борисов", "Олег", "79002", "Первый"}};
    for (const auto& [fam, ima, nomer, tarif] : pupils) {
        NewPupil p;
        p.surname = fam;
        p.firstName = ima;
        p.phone = nomer;
        p.tariff = tarif;
        const qint64 key = school.pupil(p);
        school.grade(key, kMonday, "Алгебра", "5");
        school.message(key, kMonday, "Собрание");
    }
    QVERIFY(compose(s).done());
    QCOMPARE(outbox(s), QStringList({"79001|1|0|Школа\r9А Петр\r10.05.2010 Алгебра-5\rСобрание",
                                     "79001|1|0|Школа\r9А Анна\r10.05.2010 Алгебра-5\rСобрание",
                                     "79002|1|0|Школа\r9А Собрание"}));
}

void CompositionTest::homeworkForTomorrow_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("block");
    QTest::newRow("Saturday asks for Sunday (7)")
        << QDate(2010, 5, 15) << "ДЗ 10.05.2010\rАлгебра-№125";
    QTest::newRow("Friday asks for Saturday (6)") << kFriday << "ДЗ 10.05.2010\rФизика-§12";
}

void CompositionTest::homeworkForTomorrow()
{
    QFETCH(QDate, today);
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel", "dzt"});
    sms::MessageFormat format;
    format.set(Flag::WithYear, true);
    QVERIFY(sms::saveFormat(*s.db, format));
    SchoolRecords school(*s.db);
    school.lesson("школа №5", "9а", 7, "Алгебра");
    school.lesson("Школа №5", "9А", 6, "Физика");
    school.lesson("Школа №5", "9Б", 7, "Физика");
    const qint64 key = school.pupil();
    school.homework(key, kMonday, "Алгебра", "№125");
    school.homework(key, kMonday, "Физика", "§12");
    QVERIFY(compose(s, today).done());
    QFETCH(QString, block);
    QCOMPARE(outbox(s), QStringList{kNumber + "|1|0|" + block});
}

void CompositionTest::balanceLine_data()
{
    QTest::addColumn<QString>("summa");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("text");
    QTest::newRow("no balance counts as 0") << QString() << "2"
                                            << "Собрание\rОст.-2";
    QTest::newRow("balance with blanks") << " 100 "
                                         << "0"
                                         << "Собрание\rОст.100";
    QTest::newRow("balance not a number: no line") << "сто"
                                                   << "2"
                                                   << "Собрание\r";
    QTest::newRow("price not a number: no line") << "100"
                                                 << ""
                                                 << "Собрание\r";
    QTest::newRow("too large to count with: no line") << "-100"
                                                      << "9223372036854775807"
                                                      << "Собрание\r";
}

void CompositionTest::balanceLine()
{
    QFETCH(QString, summa);
    QFETCH(QString, price);
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel", "ost"});
    s.settings.setValue("Opl", "os", price);
    SchoolRecords school(*s.db);
    NewPupil p;
    p.balance = summa;
    school.message(school.pupil(p), kMonday, "Собрание");
    QVERIFY(compose(s).done());
    QFETCH(QString, text);
    QCOMPARE(outbox(s), QStringList{kNumber + "|1|0|" + text});
}

void CompositionTest::everyAddress()
{
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel", "Email", "ost"});
    s.settings.setValue("Opl", "os", "2");
    SchoolRecords school(*s.db);
    NewPupil p;
    p.phone = QString(); // rows to the main number are made even without one
    p.phone2 = "79002";
    p.phone3 = "";
    p.email = kMail;
    school.message(school.pupil(p), kMonday, "Собрание");
    QVERIFY(compose(s).done());
    QCOMPARE(outbox(s), QStringList({"|1|0|Собрание\rОст.98", "79002|1|0|Собрание\rОст.98",
                                     kMail + "||0|Собрание"}));
}

void CompositionTest::longTextsAreCutForTheList_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<int>("length"); // of the homework text
    QTest::addColumn<QString>("shownStart");
    QTest::newRow("report") << QStringList{"tel"} << 300 << "ДЗ 10.05.2010\rФизика-";
    QTest::newRow("homework apart, class and block over 255")
        << QStringList{"tel", "DZ"} << 233 << "9А ДЗ 10.05.2010\rФизика-";
    QTest::newRow("homework apart, block over 255")
        << QStringList{"tel", "DZ"} << 300 << "ДЗ 10.05.2010\rФизика-";
}

void CompositionTest::longTextsAreCutForTheList()
{
    QFETCH(QStringList, switches);
    QFETCH(int, length);
    QFETCH(QString, shownStart);
    Store s;
    OPEN_STORE(s);
    s.switchOn(switches);
    sms::MessageFormat format;
    format.set(Flag::WithYear, true);
    QVERIFY(sms::saveFormat(*s.db, format));
    SchoolRecords school(*s.db);
    school.homework(school.pupil(), kMonday, "Физика", repeated("ж", length));
    const sms::CompositionResult result = compose(s);
    QVERIFY2(result.done(), qPrintable(result.message));
    const sms::OutgoingRow row = sms::loadOutbox(*s.db).value().value(0);
    QVERIFY(row.text.endsWith(repeated("ж", length)));
    QCOMPARE(row.shownText.size(), 255);
    QVERIFY(row.shownText.startsWith(shownStart));
}

void CompositionTest::failedOrStoppedRunKeepsThePreviousList()
{
    Store s;
    OPEN_STORE(s);
    s.switchOn({"tel"});
    sms::OutgoingRow old;
    old.text = "Прежний список";
    QVERIFY(sms::replaceOutbox(*s.db, {old}, {}));
    SchoolRecords school(*s.db);
    const qint64 key = school.pupil();
    school.message(key, kMonday, "Собрание");

    QList<sms::CompositionProgress> seen;
    const auto stopAfterFirst = [&](const sms::CompositionProgress& p) {
        seen << p;
        return p.done == 0;
    };
    sms::CompositionResult result = compose(s, kFriday, {}, stopAfterFirst);
    QCOMPARE(result.outcome, sms::CompositionResult::Stopped);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(std::tuple(seen[1].done, seen[1].total, seen[1].smsTotal), std::tuple(1, 1, 1));
    QCOMPARE(outbox(s), QStringList{"||0|Прежний список"});

    // A report of a hundred SMS does not fit the list's two-digit count: nothing is written.
    school.message(key, kMonday, repeated("я", 7000));
    result = compose(s);
    QCOMPARE(result.outcome, sms::CompositionResult::Failed);
    QVERIFY2(result.message.contains("9А Иванов Петр"), qPrintable(result.message));
    QCOMPARE(outbox(s), QStringList{"||0|Прежний список"});
}

QTEST_GUILESS_MAIN(CompositionTest)
#include "tst_composition.moc"
