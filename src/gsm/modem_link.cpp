#include "modem_link.h"

#include <QEventLoop>
#include <QIODevice>
#include <QTimer>

namespace tavrel::gsm {
namespace {

constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;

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

ModemLink::ModemLink(QObject* parent) : QObject(parent) {}

void ModemLink::attach(QIODevice* device)
{
    disconnect(m_readConnection);
    disconnect(m_closeConnection);
    m_device = device;
    m_rx.clear();
    m_listing = false;
    m_pduLineNext = false;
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

SubmitOutcome ModemLink::submit(const SubmitPart& part)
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
    m_rx.clear();
    struct DialogueEnd
    {
        ModemLink* link;
        ~DialogueEnd()
        {
            link->m_inDialogue = false;
            link->m_rx.clear();
        }
    } end{this};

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
    if (refused)
        return SubmitOutcome::Refused;
    if (!prompted) {
        // Escape leaves the text-entry state, should the prompt come late.
        write(QByteArray(1, kEscape));
        return SubmitOutcome::NoPrompt;
    }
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
    if (!verdict)
        return SubmitOutcome::NoAnswer;
    return *verdict ? SubmitOutcome::Accepted : SubmitOutcome::Refused;
}

} // namespace tavrel::gsm
