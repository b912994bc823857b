#include "modem_link.h"

#include <QEventLoop>
#include <QIODevice>
#include <QTimer>

namespace tavrel::gsm {
namespace {

constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;
// How long the modem must stay quiet before what it said is taken as all it had to say.
constexpr int kQuietMs = 200;
// A modem that keeps talking is not drained for ever.
constexpr int kMostDrainRounds = 25;
constexpr int kAtAttempts = 3;

// Calls `each` for every line of `text` that a CR or LF has ended, trimmed; returns where the
// unfinished rest begins.
template <typename F> qsizetype forCompleteLines(const QByteArray& text, F each)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        const QByteArray line = text.mid(start, i - start).trimmed();
        start = i + 1;
        if (!line.isEmpty() && each(line))
            break;
    }
    return start;
}

bool isErrorLine(const QByteArray& line)
{
    return line.contains("ERROR");
}

// The whole number after `prefix` on the first complete line that starts with it.
std::optional<int> numberAfter(const QByteArray& received, QByteArrayView prefix)
{
    std::optional<int> number;
    forCompleteLines(received, [&](const QByteArray& line) {
        if (!line.startsWith(prefix))
            return false;
        bool ok = false;
        const int n = line.mid(prefix.size()).trimmed().toInt(&ok);
        if (ok)
            number = n;
        return true;
    });
    return number;
}

} // namespace

std::optional<bool> finalAnswer(const QByteArray& received)
{
    std::optional<bool> verdict;
    forCompleteLines(received, [&](const QByteArray& line) {
        if (line == "OK")
            verdict = true;
        else if (isErrorLine(line))
            verdict = false;
        return verdict.has_value();
    });
    return verdict;
}

std::optional<int> cmsErrorCode(const QByteArray& received)
{
    return numberAfter(received, "+CMS ERROR:");
}

ModemLink::ModemLink(QObject* parent) : QObject(parent) {}

void ModemLink::attach(QIODevice* device)
{
    disconnect(m_readConnection);
    disconnect(m_closeConnection);
    m_device = device;
    m_rx.clear();
    m_listing = false;
    m_pduLineNext = false;
    m_reportLineNext = false;
    m_pendingAnswers = 0;
    if (!device)
        return;
    m_readConnection = connect(device, &QIODevice::readyRead, this, &ModemLink::onReadyRead);
    // A closed port ends a listing: its answer will never come.
    m_closeConnection = connect(device, &QIODevice::aboutToClose, this, [this] {
        m_listing = false;
        m_pduLineNext = false;
        m_pendingAnswers = 0;
        m_rx.clear();
        emit received();
    });
}

bool ModemLink::isOpen() const
{
    return m_device && m_device->isOpen();
}

bool ModemLink::write(const QByteArray& bytes)
{
    return isOpen() && m_device->write(bytes) == bytes.size();
}

bool ModemLink::command(const QByteArray& text)
{
    if (!write(text + "\r\n"))
        return false;
    ++m_pendingAnswers;
    return true;
}

void ModemLink::onReadyRead()
{
    QByteArray data = m_device->readAll();
    data.replace(QByteArray(1, '\0'), QByteArray());
    if (data.isEmpty())
        return;
    m_rx += data;
    if (m_awaitingFirstAnswer) {
        m_awaitingFirstAnswer = false;
        emit answered();
    }
    // A dialogue reads its own answers; the receive path never sees them.
    if (!m_inDialogue)
        takeLines();
    emit received();
}

void ModemLink::takeLines()
{
    const qsizetype rest = forCompleteLines(m_rx, [this](const QByteArray& line) {
        takeLine(line);
        return false;
    });
    m_rx.remove(0, rest);
}

void ModemLink::takeLine(const QByteArray& line)
{
    if (m_reportLineNext) {
        m_reportLineNext = false;
        emit statusReportReceived(QString::fromLatin1(line));
        return;
    }
    if (line.startsWith("+CDS:")) {
        m_reportLineNext = true;
        return;
    }
    if (m_pduLineNext) {
        m_pduLineNext = false;
        emit messageListed(QString::fromLatin1(line));
        return;
    }
    if (line.startsWith("+CMGL:")) {
        m_pduLineNext = true;
        return;
    }
    if (line != "OK" && !isErrorLine(line))
        return;
    if (m_pendingAnswers > 0)
        --m_pendingAnswers;
    if (m_listing && m_pendingAnswers == 0) {
        m_listing = false;
        emit listingFinished();
    }
}

void ModemLink::drain(int quietMs)
{
    for (int round = 0; round < kMostDrainRounds && isOpen(); ++round) {
        dropInput();
        bool heard = false;
        const auto listen = connect(this, &ModemLink::received, this, [&heard] { heard = true; });
        waitFor([&heard] { return heard; }, quietMs);
        disconnect(listen);
        if (!heard)
            break;
    }
    dropInput();
}

void ModemLink::dropInput()
{
    // What the port holds but has not announced yet is part of the stale input too.
    if (isOpen() && m_device->bytesAvailable() > 0)
        onReadyRead();
    takeReports(m_rx);
    m_rx.clear();
}

void ModemLink::takeReports(const QByteArray& received)
{
    bool next = false;
    forCompleteLines(received, [&](const QByteArray& line) {
        if (next)
            emit statusReportReceived(QString::fromLatin1(line));
        next = !next && line.startsWith("+CDS:");
        return false;
    });
}

std::optional<bool> ModemLink::ask(const QByteArray& text)
{
    m_rx.clear();
    if (!write(text + "\r\n"))
        return false;
    std::optional<bool> verdict;
    waitFor(
        [&] {
            verdict = finalAnswer(m_rx);
            return verdict.has_value();
        },
        m_timeouts.handshakeMs);
    return verdict;
}

bool ModemLink::handshake(QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!isOpen())
        return fail(QStringLiteral("Модем не подключен."));
    if (m_inDialogue)
        return fail(QStringLiteral("Модем занят другим сообщением."));
    m_inDialogue = true;
    struct DialogueEnd
    {
        ModemLink* link;
        ~DialogueEnd()
        {
            link->m_inDialogue = false;
            link->m_rx.clear();
        }
    } end{this};
    m_pendingAnswers = 0;
    m_listing = false;
    write(QByteArray(1, kEscape));
    drain(kQuietMs);
    m_staleInput = false;
    // A command half-typed by a predecessor turns the first "AT" into garbage the modem
    // refuses; the next one then stands alone.
    std::optional<bool> alive = ask("AT");
    for (int attempt = 1; attempt < kAtAttempts && alive == false; ++attempt)
        alive = ask("AT");
    if (!alive)
        return fail(kModemSilent.trimmed());
    if (!*alive)
        return fail(QStringLiteral("Модем не отвечает на команду AT: ") +
                    QString::fromLatin1(m_rx.trimmed()));
    const std::optional<bool> pduMode = ask("AT+CMGF=0");
    if (!pduMode)
        return fail(kModemSilent.trimmed());
    if (!*pduMode)
        return fail(QStringLiteral("Модем не перешёл в режим PDU: ") +
                    QString::fromLatin1(m_rx.trimmed()));
    // Reports straight to us ("+CDS"); a modem that refuses stores them, and the inbox poll
    // lists them instead.
    ask("AT+CNMI=2,0,0,1,0");
    takeReports(m_rx);
    return true;
}

bool ModemLink::pollInbox()
{
    if (m_inDialogue || !isOpen())
        return false;
    if (m_listing && !m_listingSince.hasExpired(m_timeouts.answerMs))
        return false;
    if (m_listing)
        m_pendingAnswers = 0;
    m_listing = command("AT+CMGL=0");
    m_listingSince.start();
    return m_listing;
}

bool ModemLink::listInbox(QStringList* pdus, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!isOpen())
        return fail(QStringLiteral("Модем не подключен."));
    if (m_inDialogue || m_listing)
        return fail(QStringLiteral("Модем занят: он ещё отвечает на прежнюю команду."));
    QStringList listed;
    const auto collect = connect(this, &ModemLink::messageListed, this,
                                 [&listed](const QString& pdu) { listed << pdu; });
    const bool asked = pollInbox();
    const bool finished = asked && waitFor([this] { return !m_listing; }, m_timeouts.answerMs);
    disconnect(collect);
    if (!asked)
        return fail(QStringLiteral("Не удалось передать команду модему."));
    if (!finished || !isOpen()) {
        m_listing = false;
        return fail(QStringLiteral("Модем не ответил на запрос входящих сообщений за %1 с.")
                        .arg(m_timeouts.answerMs / 1000.0));
    }
    if (pdus)
        *pdus = listed;
    return true;
}

bool ModemLink::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &ModemLink::received, &loop, [&] {
        if (done() || !isOpen())
            loop.quit();
    });
    if (m_device)
        connect(m_device, &QObject::destroyed, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    return done();
}

SubmitOutcome ModemLink::submit(const SubmitPart& part, SubmitAnswer* answer)
{
    if (m_inDialogue)
        return SubmitOutcome::Busy;
    if (!isOpen())
        return SubmitOutcome::Closed;
    // A listing still coming in is let finish, so that its OK is not taken for ours.
    if (m_listing && !waitFor([this] { return !m_listing; }, m_timeouts.answerMs))
        m_listing = false;

    // Whatever the modem still owed is dropped with what it has sent so far.
    m_inDialogue = true;
    m_awaitingFirstAnswer = false;
    m_listing = false;
    m_pendingAnswers = 0;
    takeLines();
    struct DialogueEnd
    {
        ModemLink* link;
        ~DialogueEnd()
        {
            link->takeReports(link->m_rx);
            link->m_inDialogue = false;
            link->m_rx.clear();
        }
    } end{this};
    // A late prompt or verdict of a dialogue that timed out must not be read as this one's.
    if (m_staleInput)
        drain(kQuietMs);
    else
        dropInput();
    m_staleInput = false;

    if (!write("AT+CMGS=" + QByteArray::number(part.length) + "\r\n"))
        return SubmitOutcome::Closed;
    bool refused = false;
    const bool prompted = waitFor(
        [&] {
            if (m_rx.contains('>'))
                return true;
            refused = finalAnswer(m_rx) == false;
            return refused;
        },
        m_timeouts.promptMs);
    if (!isOpen())
        return SubmitOutcome::Closed;
    if (refused) {
        noteRefusal(answer);
        return SubmitOutcome::Refused;
    }
    if (!prompted) {
        // Escape leaves the text-entry state, should the prompt come late.
        write(QByteArray(1, kEscape));
        m_staleInput = true;
        return SubmitOutcome::NoPrompt;
    }
    takeReports(m_rx);
    m_rx.clear();
    if (!write(part.pdu.toLatin1() + kCtrlZ))
        return SubmitOutcome::Closed;
    std::optional<bool> verdict;
    waitFor(
        [&] {
            verdict = finalAnswer(m_rx);
            return verdict.has_value();
        },
        m_timeouts.answerMs);
    if (!isOpen())
        return SubmitOutcome::Closed;
    if (!verdict) {
        m_staleInput = true;
        return SubmitOutcome::NoAnswer;
    }
    if (!*verdict) {
        noteRefusal(answer);
        return SubmitOutcome::Refused;
    }
    if (answer)
        answer->reference = messageReference(m_rx);
    return SubmitOutcome::Accepted;
}

void ModemLink::noteRefusal(SubmitAnswer* answer) const
{
    if (!answer)
        return;
    answer->cmsError = cmsErrorCode(m_rx);
    forCompleteLines(m_rx, [answer](const QByteArray& line) {
        if (isErrorLine(line))
            answer->errorLine = line;
        return isErrorLine(line);
    });
}

std::optional<int> messageReference(const QByteArray& received)
{
    const std::optional<int> reference = numberAfter(received, "+CMGS:");
    if (reference && *reference >= 0 && *reference <= 255)
        return reference;
    return std::nullopt;
}

} // namespace tavrel::gsm
