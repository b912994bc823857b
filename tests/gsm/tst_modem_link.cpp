// The modem dialogue and the inbox listing against the modem simulator on a real
// pseudo-terminal, opened the way the program opens its serial port.

#include "deliver_pdu.h"
#include "fakes/fake_modem_process.h"
#include "gsm/modem_link.h"
#include "gsm/serial_modem.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;
using gsm::SubmitOutcome;

// Tests the modem dialogue and the inbox listing against a simulator on a pseudo-terminal. The
// pure parsers finalAnswer, messageReference and cmsErrorCode are checked on raw byte strings. The
// other tests follow one order: start a FakeModemProcess with its command-line options, create a
// SerialModem, set the link's timeouts, open the simulator's path, then call submit, pollInbox or
// listInbox on modem.link(). Where the simulator gets --log, it writes each PDU it receives to
// that file, so a test can check what reached the modem. The metatype declaration lets
// SubmitOutcome serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(gsm::SubmitOutcome)

namespace {

// Short waits: a modem that says nothing must fail the test run quickly, not hang it.
const gsm::ModemTimeouts kShortWaits{1500, 1500};

// Reads a file as Latin-1 and splits it on LF, dropping empty lines. A missing or unreadable file
// gives an empty list, so a log the simulator never wrote equals "nothing sent".
QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class ModemLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void finalAnswer_data();
    void finalAnswer();
    void dialogue_data();
    void dialogue();
    void connectingMarkEndsWithFirstAnswer();
    void openingClearsWhatAKilledSenderLeft_data();
    void openingClearsWhatAKilledSenderLeft();
    void silentModemIsNotConnected();
    void hangUpClosesThePort();
    void missingPortFailsWithItsName();
    void closedLinkRefusesAtOnce();
    void inboxListsEachMessageOnce();
};

// Each row holds raw modem output and the three parser results, with -1 standing for an empty
// optional.
void ModemLinkTest::finalAnswer_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("verdict");   // 1 OK, 0 ERROR, -1 none yet
    QTest::addColumn<int>("reference"); // of "+CMGS:", -1 none
    QTest::addColumn<int>("code");      // of "+CMS ERROR:", -1 none
    QTest::newRow("OK between CR LF") << QByteArray("\r\nOK\r\n") << 1 << -1 << -1;
    QTest::newRow("reference then OK")
        << QByteArray("\r\n+CMGS: 12\r\n\r\nOK\r\n") << 1 << 12 << -1;
    // A message reference must fit in one octet: 256 parses as no reference, even though the OK
    // still gives a verdict.
    QTest::newRow("reference out of range")
        << QByteArray("\r\n+CMGS: 256\r\n\r\nOK\r\n") << 1 << -1 << -1;
    QTest::newRow("error with a code") << QByteArray("\r\n+CMS ERROR: 500\r\n") << 0 << -1 << 500;
    // The space after the colon is optional, and an echoed command before the answer doesn't hide
    // the code.
    QTest::newRow("code after an echo")
        << QByteArray("AT+CMGS=23\r\r\n+CMS ERROR:330\r\n") << 0 << -1 << 330;
    QTest::newRow("error without a number")
        << QByteArray("\r\n+CMS ERROR: busy\r\n") << 0 << -1 << -1;
    QTest::newRow("bare ERROR") << QByteArray("\r\nERROR\r\n") << 0 << -1 << -1;
    // A reference with no OK or ERROR after it is read, but the dialogue has no verdict yet.
    QTest::newRow("reference alone") << QByteArray("\r\n+CMGS: 12\r\n") << -1 << 12 << -1;
    // An answer counts only once its line ends: "OK" or a code with no CR LF after it gives no
    // result yet.
    QTest::newRow("OK not yet ended") << QByteArray("\r\nOK") << -1 << -1 << -1;
    QTest::newRow("code not yet ended") << QByteArray("\r\n+CMS ERROR: 38") << -1 << -1 << -1;
    QTest::newRow("echoed command") << QByteArray("AT+CMGS=23\r") << -1 << -1 << -1;
}

// Maps the optional verdict to 1, 0 or -1 so that one integer column covers all three cases.
void ModemLinkTest::finalAnswer()
{
    QFETCH(QByteArray, received);
    QFETCH(int, verdict);
    QFETCH(int, reference);
    QFETCH(int, code);
    const std::optional<bool> answer = gsm::finalAnswer(received);
    QCOMPARE(answer ? int(*answer) : -1, verdict);
    QCOMPARE(gsm::messageReference(received).value_or(-1), reference);
    QCOMPARE(gsm::cmsErrorCode(received).value_or(-1), code);
}

// pduGiven says whether the simulator should have logged the PDU. Only the "no prompt" row never
// gets as far as sending it.
void ModemLinkTest::dialogue_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<SubmitOutcome>("outcome");
    QTest::addColumn<bool>("pduGiven");
    QTest::newRow("accepted") << QStringList() << SubmitOutcome::Accepted << true;
    QTest::newRow("accepted, modem echoing")
        << QStringList{"--echo"} << SubmitOutcome::Accepted << true;
    QTest::newRow("+CMS ERROR: 500") << QStringList{"--fail-all"} << SubmitOutcome::Refused << true;
    QTest::newRow("no prompt") << QStringList{"--no-prompt"} << SubmitOutcome::NoPrompt << false;
    QTest::newRow("prompt, then silence")
        << QStringList{"--no-final-answer"} << SubmitOutcome::NoAnswer << true;
}

// Runs one submit for each simulator behaviour and checks the outcome, what reached the modem, and
// that the link has left the dialogue.
void ModemLinkTest::dialogue()
{
    QFETCH(QStringList, options);
    QFETCH(SubmitOutcome, outcome);
    QFETCH(bool, pduGiven);
    QTemporaryDir dir;
    const QString log = dir.filePath("sent.log");
    test::FakeModemProcess fake;
    QString error;
    // The log lives in the temporary directory, which is removed when the test returns.
    QVERIFY2(fake.start(options + QStringList{"--log", log}, &error), qPrintable(error));

    gsm::SerialModem modem;
    // Timeouts are set before open, because open already waits for the modem's answers.
    modem.link().setTimeouts(kShortWaits);
    QVERIFY2(modem.open(fake.path(), &error), qPrintable(error));
    const gsm::SubmitPart part{18, QStringLiteral("0011000B910700112132F30008FF0404140417")};
    // With these timeouts, the NoPrompt and NoAnswer rows end within seconds instead of hanging.
    QCOMPARE(modem.link().submit(part), outcome);
    QCOMPARE(lines(log), pduGiven ? QStringList{part.pdu} : QStringList());
    // Checked for every outcome, failures included: a later submit must not find the link still
    // inside this dialogue.
    QVERIFY(!modem.link().inDialogue());
}

void ModemLinkTest::connectingMarkEndsWithFirstAnswer()
{
    test::FakeModemProcess fake;
    QString error;
    QVERIFY2(fake.start({}, &error), qPrintable(error));
    gsm::SerialModem modem;
    // The spy must exist before open, because the one answered signal comes during opening.
    QSignalSpy answered(&modem.link(), &gsm::ModemLink::answered);
    // Marks the link as waiting for the first answer before the port is opened.
    modem.link().expectFirstAnswer();
    QVERIFY2(modem.open(fake.path(), &error), qPrintable(error));
    QCOMPARE(answered.size(), 1); // the opening waited for the modem's answers
    QVERIFY(!modem.link().awaitingFirstAnswer());
    // After the first answer, a further command must not emit answered again: no signal within 300
    // ms, and the count stays at one.
    modem.link().command("AT");
    QVERIFY(!answered.wait(300));
    QCOMPARE(answered.size(), 1);
}

void ModemLinkTest::openingClearsWhatAKilledSenderLeft_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("waiting for a PDU, prompt unread") << QStringList{"--stale-prompt"};
    QTest::newRow("the same, modem echoing") << QStringList{"--stale-prompt", "--echo"};
}

// A sender killed after "> " leaves the modem typing a PDU and the prompt on the line: the next
// run must neither type its commands into that PDU nor take the old prompt for its own.
void ModemLinkTest::openingClearsWhatAKilledSenderLeft()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QString log = dir.filePath("sent.log");
    test::FakeModemProcess fake;
    QString error;
    QVERIFY2(fake.start(options + QStringList{"--log", log}, &error), qPrintable(error));
    gsm::SerialModem modem;
    modem.link().setTimeouts(kShortWaits);
    QVERIFY2(modem.open(fake.path(), &error), qPrintable(error));
    const gsm::SubmitPart part{18, QStringLiteral("0011000B910700112132F30008FF0404140417")};
    gsm::SubmitAnswer answer;
    // A reference of 1 and a log holding only our PDU show that no command went into the stale PDU
    // and that the old prompt was not taken as ours.
    QCOMPARE(modem.link().submit(part, &answer), SubmitOutcome::Accepted);
    QCOMPARE(answer.reference, std::optional<int>(1));
    QCOMPARE(lines(log), QStringList{part.pdu});
}

void ModemLinkTest::silentModemIsNotConnected()
{
    test::FakeModemProcess fake;
    QString error;
    QVERIFY2(fake.start({"--silent"}, &error), qPrintable(error));
    gsm::SerialModem modem;
    // This test passes three timeouts, where kShortWaits gives two.
    modem.link().setTimeouts({1500, 1500, 500});
    // The simulator stays silent, so open must fail with the fixed message and leave the port
    // closed.
    QVERIFY(!modem.open(fake.path(), &error));
    QCOMPARE(error, QStringLiteral("Модем не отвечает"));
    QVERIFY(!modem.isOpen());
}

void ModemLinkTest::hangUpClosesThePort()
{
    test::FakeModemProcess fake;
    QString error;
    // The simulator hangs up partway through; submit reports Closed, and the modem closes its port
    // itself.
    QVERIFY2(fake.start({"--hang-up-after", "1"}, &error), qPrintable(error));
    gsm::SerialModem modem;
    modem.link().setTimeouts(kShortWaits);
    QVERIFY2(modem.open(fake.path(), &error), qPrintable(error));
    const gsm::SubmitPart part{18, QStringLiteral("0011000B910700112132F30008FF0404140417")};
    QCOMPARE(modem.link().submit(part), SubmitOutcome::Closed);
    QVERIFY(!modem.isOpen());
}

void ModemLinkTest::missingPortFailsWithItsName()
{
    gsm::SerialModem modem;
    QString error;
    // The error must quote the port name in guillemets so that the user sees which port failed.
    QVERIFY(!modem.open(QStringLiteral("COM1"), &error));
    QVERIFY(!modem.isOpen());
    QVERIFY2(error.contains(QStringLiteral("«COM1»")), qPrintable(error));
}

// A SerialModem that was never opened: every call refuses at once instead of waiting on timeouts.
void ModemLinkTest::closedLinkRefusesAtOnce()
{
    gsm::SerialModem modem;
    QCOMPARE(modem.link().submit({1, QStringLiteral("00")}), SubmitOutcome::Closed);
    // pollInbox returns false when it doesn't write a poll.
    QVERIFY(!modem.link().pollInbox());
    QStringList pdus;
    QString error;
    QVERIFY(!modem.link().listInbox(&pdus, &error));
    QCOMPARE(error, QStringLiteral("Модем не подключен."));
}

// Two deliver PDUs, one per line, form the simulator's inbox. The first sender number has a plus
// and the second has none.
void ModemLinkTest::inboxListsEachMessageOnce()
{
    QTemporaryDir dir;
    const QString inbox = dir.filePath("inbox");
    const QStringList received = {test::deliverPdu("+70001112233", "ДЗ"),
                                  test::deliverPdu("80001112244", "Спасибо")};
    QFile file(inbox);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Hex PDUs are ASCII, so Latin-1 writes them unchanged.
    file.write(received.join('\n').toLatin1() + '\n');
    file.close();

    test::FakeModemProcess fake;
    QString error;
    QVERIFY2(fake.start({"--inbox", inbox}, &error), qPrintable(error));
    gsm::SerialModem modem;
    modem.link().setTimeouts(kShortWaits);
    QVERIFY2(modem.open(fake.path(), &error), qPrintable(error));

    // The timer's way: the poll is written once, and the receive path hands out each PDU.
    QSignalSpy listed(&modem.link(), &gsm::ModemLink::messageListed);
    QSignalSpy finished(&modem.link(), &gsm::ModemLink::listingFinished);
    QVERIFY(modem.link().pollInbox());
    // A second poll while the first is unanswered writes nothing and returns false.
    QVERIFY(!modem.link().pollInbox()); // the answer is still to come
    QVERIFY(finished.wait(5000));
    QCOMPARE(listed.size(), 2);
    // The first argument of each messageListed signal is the PDU. The PDUs arrive in inbox order,
    // each once.
    QCOMPARE(listed[0][0].toString(), received[0]);
    QCOMPARE(listed[1][0].toString(), received[1]);

    // Listed messages count as read.
    QStringList again;
    // The synchronous listing returns true with an empty list, since the poll above already took
    // both messages.
    QVERIFY2(modem.link().listInbox(&again, &error), qPrintable(error));
    QCOMPARE(again, QStringList());
}

QTEST_GUILESS_MAIN(ModemLinkTest)
#include "tst_modem_link.moc"
