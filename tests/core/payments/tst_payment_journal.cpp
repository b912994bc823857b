// The payment journal's list and changes, and the paid-services lists, on a real store.

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/payments/paid_services.h"
#include "core/payments/payment_journal.h"
#include "support/test_store.h"

#include <QSqlQuery>
#include <QtTest>

using namespace tavrel;
using payments::JournalFilter;
using payments::ServiceList;
using pupils::SearchField;

namespace {

const QDate kToday(2026, 5, 20);

struct Period
{
    QDate from;
    QDate to;
    QString amount;
    QString note;
};

Period periodOf(const db::Database& db, qint64 key)
{
    QSqlQuery q = db.run("SELECT s, po, summa, prim FROM Ucheniki WHERE Schet = ?", {key});
    if (!q.next())
        return {};
    return {db::Dialect::readDate(q.value(0)), db::Dialect::readDate(q.value(1)),
            q.value(2).isNull() ? QStringLiteral("<null>") : q.value(2).toString(),
            q.value(3).isNull() ? QStringLiteral("<null>") : q.value(3).toString()};
}

} // namespace

class PaymentJournalTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listFilters_data();
    void listFilters();
    void entryOpensAndStores();
    void toolButtonRemovalClearsTheNote();
    void selectionRemovalKeepsNoteAndAmount();
    void massPaymentWritesEvenAnEmptyAmount();
    void extensionMovesEveryShownPeriod();
    void extensionBeyondTheCalendarChangesNothing();
    void totalSkipsEmptyAndNonNumbers();
    void serviceListsAtTheDayBoundary_data();
    void serviceListsAtTheDayBoundary();
    void openingAListClearsItsMarks();

private:
    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
    // Pupils by surname.
    QHash<QString, qint64> m_key;
};

// Six pupils in two schools: paid beyond today, ending today, expired, without a period, one
// with a start but no end, and one whose summa is not a number.
void PaymentJournalTest::init()
{
    m_db.reset();
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
    db::RowWriter w(
        *m_db, "Ucheniki",
        {"Scho", "Klass", "Fam", "Ima", "Otch", "Nomer", "Pass", "s", "po", "summa", "prim"});
    const QVariant none;
    struct P
    {
        const char* school;
        const char* klass;
        const char* surname;
        const char* phone;
        const char* id;
        QDate s;
        QDate po;
        QVariant summa;
    };
    const P pupils[] = {
        {"Школа №5", "9А", "Яковлев", "79001110001", "1001", kToday.addDays(-30), kToday.addDays(1),
         "300"},
        {"Школа №5", "9А", "Алексеев", "79001110002", "1002", kToday.addDays(-30), kToday, "150"},
        {"Школа №5", "10Б", "Борисов", "79002220003", "2003", kToday.addDays(-60),
         kToday.addDays(-1), "бесплатно"},
        {"Гимназия", "9А", "Викторов", "79002220004", "2004", {}, {}, none},
        {"Гимназия", "9А", "Громов", "79003330005", "ab-5", kToday.addDays(-5), {}, "20"},
        {"Гимназия", "11В", "Дмитриев", "79003330006", "3006", kToday, kToday.addDays(400), ""},
    };
    for (const P& p : pupils) {
        QVERIFY2(w.append({p.school, p.klass, p.surname, "Иван", "", p.phone, p.id, p.s, p.po,
                           p.summa, "заметка"}),
                 qPrintable(w.error()));
        m_key.insert(QString::fromUtf8(p.surname), w.lastKey());
    }
}

void PaymentJournalTest::listFilters_data()
{
    QTest::addColumn<JournalFilter>("filter");
    QTest::addColumn<QStringList>("surnames");
    QTest::newRow("Все / Все, by class then surname")
        << JournalFilter{}
        << QStringList{"Борисов", "Дмитриев", "Алексеев", "Викторов", "Громов", "Яковлев"};
    QTest::newRow("class 9А in any letter case, every school")
        << JournalFilter{"9а", {}, {}, {}}
        << QStringList{"Алексеев", "Викторов", "Громов", "Яковлев"};
    QTest::newRow("class and school")
        << JournalFilter{"9А", "гимназия", {}, {}} << QStringList{"Викторов", "Громов"};
    QTest::newRow("school alone") << JournalFilter{{}, "Школа №5", {}, {}}
                                  << QStringList{"Борисов", "Алексеев", "Яковлев"};
    QTest::newRow("surname prefix, the selectors ignored")
        << JournalFilter{"10Б", {}, SearchField::Surname, "бор"} << QStringList{"Борисов"};
    QTest::newRow("surname in the middle does not match")
        << JournalFilter{{}, {}, SearchField::Surname, "рисов"} << QStringList{};
    QTest::newRow("ID prefix") << JournalFilter{{}, {}, SearchField::Id, "200"}
                               << QStringList{"Борисов", "Викторов"};
    QTest::newRow("ID in other letter case")
        << JournalFilter{{}, {}, SearchField::Id, "AB"} << QStringList{"Громов"};
    QTest::newRow("telephone prefix") << JournalFilter{{}, {}, SearchField::Phone, "7900333"}
                                      << QStringList{"Дмитриев", "Громов"};
    QTest::newRow("a quote and a percent are only text")
        << JournalFilter{{}, {}, SearchField::Surname, "%\"'"} << QStringList{};
}

void PaymentJournalTest::listFilters()
{
    QFETCH(JournalFilter, filter);
    QFETCH(QStringList, surnames);
    QString error;
    const auto rows = payments::loadJournal(*m_db, filter, &error);
    QVERIFY2(rows, qPrintable(error));
    QStringList got;
    for (const payments::JournalRow& r : *rows)
        got << r.surname;
    QCOMPARE(got, surnames);
}

void PaymentJournalTest::entryOpensAndStores()
{
    const auto rows = payments::loadJournal(*m_db, {{}, {}, SearchField::Surname, "Викторов"});
    QVERIFY(rows && rows->size() == 1);
    const payments::JournalRow& row = rows->first();
    QCOMPARE(payments::entryCaption(row), QStringLiteral("Викторов Иван"));
    payments::PaymentEntry entry = payments::entryFor(row, kToday);
    QCOMPARE(entry.from, kToday);
    QCOMPARE(entry.to, kToday);
    QCOMPARE(entry.note, QString());
    QCOMPARE(entry.amount, QString());

    entry = {QDate(2026, 3, 1), QDate(2026, 4, 1), QString(), "100"};
    QString error;
    QVERIFY2(payments::storePayment(*m_db, row.key, entry, &error), qPrintable(error));
    Period p = periodOf(*m_db, row.key);
    QCOMPARE(p.from, QDate(2026, 3, 1));
    QCOMPARE(p.to, QDate(2026, 4, 1));
    QCOMPARE(p.amount, QStringLiteral("100"));
    QCOMPARE(p.note, QString()); // an empty note is an empty text, not Null

    // Reopened, the entry shows what was stored; an empty amount is stored as Null.
    const auto again = payments::loadJournal(*m_db, {{}, {}, SearchField::Surname, "Викторов"});
    entry = payments::entryFor(again->first(), kToday);
    QCOMPARE(entry.from, QDate(2026, 3, 1));
    QCOMPARE(entry.amount, QStringLiteral("100"));
    entry.amount.clear();
    entry.note = QStringLiteral("наличными");
    QVERIFY(payments::storePayment(*m_db, row.key, entry));
    p = periodOf(*m_db, row.key);
    QCOMPARE(p.amount, QStringLiteral("<null>"));
    QCOMPARE(p.note, QStringLiteral("наличными"));

    // An amount too long for the column is refused in Russian and changes nothing.
    entry.amount = QStringLiteral("12345678901");
    QVERIFY(!payments::storePayment(*m_db, row.key, entry, &error));
    QVERIFY2(error.contains(QStringLiteral("не больше 10 знаков")), qPrintable(error));
    QCOMPARE(periodOf(*m_db, row.key).amount, QStringLiteral("<null>"));
}

void PaymentJournalTest::toolButtonRemovalClearsTheNote()
{
    const qint64 key = m_key.value("Яковлев");
    QVERIFY(payments::removePayment(*m_db, key));
    const Period p = periodOf(*m_db, key);
    QVERIFY(!p.from.isValid());
    QVERIFY(!p.to.isValid());
    QCOMPARE(p.note, QStringLiteral("<null>"));
    QCOMPARE(p.amount, QStringLiteral("300"));
}

void PaymentJournalTest::selectionRemovalKeepsNoteAndAmount()
{
    QString error;
    QVERIFY2(
        payments::removePeriods(*m_db, {m_key.value("Яковлев"), m_key.value("Алексеев")}, &error),
        qPrintable(error));
    for (const char* name : {"Яковлев", "Алексеев"}) {
        const Period p = periodOf(*m_db, m_key.value(name));
        QVERIFY(!p.from.isValid() && !p.to.isValid());
        QCOMPARE(p.note, QStringLiteral("заметка"));
    }
    QCOMPARE(periodOf(*m_db, m_key.value("Алексеев")).amount, QStringLiteral("150"));
    QCOMPARE(periodOf(*m_db, m_key.value("Борисов")).to, kToday.addDays(-1));
}

void PaymentJournalTest::massPaymentWritesEvenAnEmptyAmount()
{
    const QList<qint64> keys = {m_key.value("Яковлев"), m_key.value("Викторов")};
    QString error;
    QVERIFY2(payments::payForPupils(*m_db, keys, QDate(2026, 9, 1), QDate(2027, 5, 31), QString(),
                                    &error),
             qPrintable(error));
    for (qint64 key : keys) {
        const Period p = periodOf(*m_db, key);
        QCOMPARE(p.from, QDate(2026, 9, 1));
        QCOMPARE(p.to, QDate(2027, 5, 31));
        QCOMPARE(p.amount, QStringLiteral("<null>"));
        QCOMPARE(p.note, QStringLiteral("заметка"));
    }
    QCOMPARE(periodOf(*m_db, m_key.value("Алексеев")).amount, QStringLiteral("150"));
}

// Every shown row moves, selected or not; empty periods stay empty.
void PaymentJournalTest::extensionMovesEveryShownPeriod()
{
    const auto shown = payments::loadJournal(*m_db, {"9А", {}, {}, {}});
    QString error;
    const auto moved = payments::extendPeriods(*m_db, payments::keysOf(*shown), 30, &error);
    QVERIFY2(moved, qPrintable(error));
    QCOMPARE(*moved, 2);
    QCOMPARE(periodOf(*m_db, m_key.value("Яковлев")).to, kToday.addDays(31));
    QCOMPARE(periodOf(*m_db, m_key.value("Алексеев")).to, kToday.addDays(30));
    QCOMPARE(periodOf(*m_db, m_key.value("Алексеев")).from, kToday.addDays(-30));
    QVERIFY(!periodOf(*m_db, m_key.value("Викторов")).to.isValid());
    QVERIFY(!periodOf(*m_db, m_key.value("Викторов")).from.isValid());
    QVERIFY(!periodOf(*m_db, m_key.value("Громов")).to.isValid());
    QCOMPARE(periodOf(*m_db, m_key.value("Борисов")).to, kToday.addDays(-1)); // not shown
}

// One row that would leave the calendar stops the whole extension: the rows before it stay.
void PaymentJournalTest::extensionBeyondTheCalendarChangesNothing()
{
    const QList<qint64> keys = {m_key.value("Яковлев"), m_key.value("Дмитриев")};
    QString error;
    const int days = int(kToday.addDays(1).daysTo(QDate(9999, 12, 31))); // Яковлев's last day
    QVERIFY(!payments::extendPeriods(*m_db, keys, days, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(periodOf(*m_db, m_key.value("Яковлев")).to, kToday.addDays(1));
}

void PaymentJournalTest::totalSkipsEmptyAndNonNumbers()
{
    const auto rows = payments::loadJournal(*m_db, {});
    QCOMPARE(payments::totalAmount(*rows), 470);
    QCOMPARE(payments::totalText(470), QStringLiteral("Итого: 470"));
}

void PaymentJournalTest::serviceListsAtTheDayBoundary_data()
{
    QTest::addColumn<ServiceList>("list");
    QTest::addColumn<QStringList>("surnames");
    QTest::addColumn<QString>("label");
    QTest::newRow("paid: after today")
        << ServiceList::Paid << QStringList{"Яковлев", "Дмитриев"} << "Оплачено";
    QTest::newRow("expired: before today")
        << ServiceList::Expired << QStringList{"Борисов"} << "Срок истёк";
    QTest::newRow("ends today: exactly today")
        << ServiceList::EndsToday << QStringList{"Алексеев"} << "Срок истекает сегодня";
}

// Pupils without a paid-until date are in none of the lists.
void PaymentJournalTest::serviceListsAtTheDayBoundary()
{
    QFETCH(ServiceList, list);
    QFETCH(QStringList, surnames);
    QFETCH(QString, label);
    QString error;
    const auto rows = payments::openServiceList(*m_db, list, kToday, &error);
    QVERIFY2(rows, qPrintable(error));
    QStringList got;
    for (const payments::ServiceRow& r : *rows)
        got << r.surname;
    QCOMPARE(got, surnames);
    QCOMPARE(payments::serviceListLabel(list), label);
    QCOMPARE(payments::serviceCountText(int(rows->size())),
             QStringLiteral(" Всего: %1").arg(rows->size()));
}

void PaymentJournalTest::openingAListClearsItsMarks()
{
    QVERIFY(m_db->run("UPDATE Ucheniki SET otp = ?", {true}).isActive());
    const auto rows = payments::openServiceList(*m_db, ServiceList::Paid, kToday);
    QVERIFY(rows && rows->size() == 2);
    QVERIFY(!rows->first().sent);
    auto marked = [&](const char* name) {
        return m_db->scalar("SELECT otp FROM Ucheniki WHERE Schet = ?", {m_key.value(name)})
            ->toBool();
    };
    QVERIFY(!marked("Яковлев"));
    QVERIFY(!marked("Дмитриев"));
    QVERIFY(marked("Алексеев")); // in another list: left as it was
    QVERIFY(payments::markListMessageSent(*m_db, m_key.value("Яковлев")));
    QVERIFY(marked("Яковлев"));

    const QVariantList sheetRow = payments::serviceSheetRow(rows->first());
    QCOMPARE(payments::serviceSheetHeadings().size(), 8);
    QCOMPARE(sheetRow.size(), 8);
    QCOMPARE(sheetRow[6].toDate(), kToday.addDays(1));
}

QTEST_GUILESS_MAIN(PaymentJournalTest)
#include "tst_payment_journal.moc"
