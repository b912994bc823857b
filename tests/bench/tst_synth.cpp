#include "synth/synthetic_school.h"

#include "core/db/database.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;

class SynthTest : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedSameSchool();
    void namedSizes();

private:
    static QString fingerprint(db::Database& db)
    {
        QStringList parts;
        for (const char* sql :
             {"SELECT COUNT(*) FROM Ucheniki", "SELECT COUNT(*) FROM Base",
              "SELECT COUNT(*) FROM Mess", "SELECT COUNT(*) FROM DZ", "SELECT COUNT(*) FROM Ras",
              "SELECT COUNT(*) FROM Predmets", "SELECT COUNT(DISTINCT Nomer) FROM Ucheniki",
              "SELECT MIN(Fam || Ima || Nomer) FROM Ucheniki",
              "SELECT COUNT(*) FROM Base WHERE NOT Otp",
              "SELECT COUNT(*) FROM Base WHERE Prim IS NOT NULL AND Prim <> ''"})
            parts << db.scalar(QLatin1String(sql)).value_or(QVariant()).toString();
        return parts.join(u'|');
    }
};

void SynthTest::sameSeedSameSchool()
{
    const auto size = *synth::namedSize("small");
    QStringList prints;
    for (quint64 seed : {7, 7, 8}) {
        test::TestStore store;
        auto db = store.open();
        QVERIFY(db);
        synth::Counts counts;
        QString error;
        QVERIFY2(synth::generate(*db, size, seed, &counts, &error), qPrintable(error));
        QCOMPARE(counts.pupils, size.pupils);
        QCOMPARE(counts.grades, qint64(size.pupils) * size.gradesPerPupil);
        prints << fingerprint(*db);
    }
    QCOMPARE(prints[0], prints[1]);
    QVERIFY(prints[0] != prints[2]);
    // Siblings share a number, so there are fewer numbers than pupils; some records still wait.
    const QStringList f = prints[0].split(u'|');
    QVERIFY(f[6].toInt() < f[0].toInt());
    QVERIFY(f[8].toInt() > 0);
    QVERIFY(f[9].toInt() > 0);
}

void SynthTest::namedSizes()
{
    const auto district = synth::namedSize("district");
    QVERIFY(district);
    QCOMPARE(district->schools, 20);
    QCOMPARE(district->pupils, 20000);
    QCOMPARE(qint64(district->pupils) * district->gradesPerPupil, 1000000);
    QVERIFY(!synth::namedSize("city"));
}

QTEST_GUILESS_MAIN(SynthTest)
#include "tst_synth.moc"
