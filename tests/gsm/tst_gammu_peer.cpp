// An independent decoder, python-gammu, reads our single and concatenated PDUs the way we meant
// them: the same number, text and part headers.

#include "gsm/concatenation.h"

#include "support/gammu_peer.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QtTest>

using namespace tavrel::gsm;
using tavrel::test::decodeWithGammu;

namespace {

} // namespace

class GammuPeerTest : public QObject
{
    Q_OBJECT

private slots:
    void gammuReadsWhatWeSend_data();
    void gammuReadsWhatWeSend();
};

void GammuPeerTest::gammuReadsWhatWeSend_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coding");
    const QString report = QStringLiteral("Иванов Пётр\r\n12.03: алгебра 5, геометрия 4/5-\r\n"
                                          "ДЗ: §12, упр. 3-7 (стр. 45). Оплата до 31.05.2026.");
    const QString latin = QStringLiteral("Ivanov Petr\r\n12.03: algebra 5, geometriya 4/5-\r\n"
                                         "DZ: par.12, upr. 3-7 (str. 45) @ £ ÄÖ à {[~]} \\|^ € ");
    QTest::newRow("UCS-2 single") << "+70001112233" << report.left(40) << int(SmsPdu::Ucs2);
    QTest::newRow("UCS-2 concatenated")
        << "+70001112233" << report.repeated(2) << int(SmsPdu::Ucs2);
    QTest::newRow("7-bit single, number without +")
        << "80001112233" << latin.left(100) << int(SmsPdu::Gsm7);
    QTest::newRow("7-bit concatenated with escapes")
        << "+70001112233" << latin.repeated(3) << int(SmsPdu::Gsm7);
}

void GammuPeerTest::gammuReadsWhatWeSend()
{
    QFETCH(QString, number);
    QFETCH(QString, text);
    QFETCH(int, coding);
    ConcatenationReference reference(0xC8);
    const QList<SubmitPart> parts = encodeMessage(number, text, coding, reference);
    const QStringList pieces = splitIntoParts(text, coding);
    QStringList pdus;
    for (const SubmitPart& part : parts)
        pdus << part.pdu;

    const QJsonArray decoded = decodeWithGammu(pdus);
    QCOMPARE(decoded.size(), parts.size());
    const bool concatenated = parts.size() > 1;
    for (qsizetype k = 0; k < decoded.size(); ++k) {
        const QJsonObject sms = decoded[k].toObject();
        QCOMPARE(sms["type"].toString(), "Submit");
        QCOMPARE(sms["number"].toString(), number);
        QCOMPARE(sms["text"].toString(), pieces[k]);
        QCOMPARE(sms["concatenated"].toBool(), concatenated);
        if (concatenated) {
            QCOMPARE(sms["reference"].toInt(), 0xC8);
            QCOMPARE(sms["parts"].toInt(), parts.size());
            QCOMPARE(sms["part"].toInt(), k + 1);
        }
    }
}

QTEST_GUILESS_MAIN(GammuPeerTest)
#include "tst_gammu_peer.moc"
