// pdu encode and pdu decode, run in-process as the command line would run them.

#include "cli/cli.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run cli(const QStringList& args)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = tavrel::cli::runCli(args, out, err);
    return r;
}

} // namespace

class CliPduTest : public QObject
{
    Q_OBJECT

private slots:
    void encodesLongCyrillicInTwoParts();
    void encodesSevenBit();
    void decodes();
    void helpNamesTheArgument();
    void failures_data();
    void failures();
};

void CliPduTest::encodesLongCyrillicInTwoParts()
{
    const QString text =
        QStringLiteral("Иванов Пётр: алгебра 5, геометрия 4; ДЗ: упр. 3-7; собрание в 18:00");
    QCOMPARE(text.size(), 67);
    const Run r = cli({"pdu", "encode", "--number", "+70001112233", "--ref", "67", text});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], "AT+CMGS=152");
    QVERIFY(lines[1].startsWith("0051000B910700112132F30008FF8A050003430201"));
    QCOMPARE(lines[1].size(), 2 + 2 * 152);
    QCOMPARE(lines[2], "AT+CMGS=22");
    QCOMPARE(lines[3], "0051000B910700112132F30008FF080500034302020030");
}

void CliPduTest::encodesSevenBit()
{
    const Run r = cli({"pdu", "encode", "--gsm7", "--number", "80001112233", "--", "--hellohello"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, "AT+CMGS=25\n0011000B810800112132F30000FF0CAD16BACC66BFD16536FB0D\n");
}

void CliPduTest::decodes()
{
    const QString pdu =
        "07919761989901F0440B919761214365F70008320112916500210A0500030A020204140417";
    Run r = cli({"pdu", "decode", pdu, "--json"});
    QCOMPARE(r.status, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc["number"].toString(), "+79161234567");
    QCOMPARE(doc["text"].toString(), "ДЗ");
    QCOMPARE(doc["udh"].toString(), "0500030A0202");

    r = cli({"pdu", "decode", pdu});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, "Номер: +79161234567\nТекст: ДЗ\nUDH: 0500030A0202\n");
}

void CliPduTest::helpNamesTheArgument()
{
    const Run r = cli({"pdu", "encode", "--help"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains("[--ref N] ТЕКСТ"));
    QVERIFY(r.out.contains("после -- всё считается аргументом"));
}

void CliPduTest::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("pdu alone") << QStringList{"pdu"} << 2 << "Неизвестная команда: pdu";
    QTest::newRow("no number") << QStringList{"pdu", "encode", "текст"} << 2 << "--number";
    QTest::newRow("no text") << QStringList{"pdu", "encode", "--number", "1"} << 2
                             << "Не указан аргумент ТЕКСТ";
    QTest::newRow("two texts") << QStringList{"pdu", "encode", "--number", "1", "а", "б"} << 2
                               << "Лишний аргумент: б";
    QTest::newRow("reference out of range")
        << QStringList{"pdu", "encode", "--number", "1", "--ref", "256", "а"} << 2 << "0 до 255";
    QTest::newRow("number with letters")
        << QStringList{"pdu", "encode", "--number", "школа", "а"} << 1 << "Error encoding PDU";
    QTest::newRow("not hex") << QStringList{"pdu", "decode", "07ZZ"} << 1 << "шестнадцатеричными";
    QTest::newRow("truncated") << QStringList{"pdu", "decode", "0004"} << 1 << "(Decoding Error)";
}

// Nothing goes to standard output when a command fails or is called wrongly.
void CliPduTest::failures()
{
    QFETCH(QStringList, args);
    const Run r = cli(args);
    QTEST(r.status, "status");
    QCOMPARE(r.out, QString());
    QFETCH(QString, message);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(CliPduTest)
#include "tst_cli_pdu.moc"
