#pragma once
// The conversation with a GSM modem in PDU mode over any QIODevice (a serial port, or a
// pseudo-terminal in tests): the AT+CMGS dialogue for each PDU, the inbox listing and the receive
// path that tells the modem's first answer and hands over every listed message.
//
// Waits run a nested event loop bounded by a timer and woken by readyRead, so the window that
// asked keeps repainting and its stop button keeps working while the modem thinks.

#include "concatenation.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrel::gsm {

// The port opened, but nothing on it answered "AT" (as the status panel shows it).
inline const QString kModemSilent = QStringLiteral(" Модем не отвечает");

struct ModemTimeouts
{
    int promptMs = 30000;   // for ">" after AT+CMGS
    int answerMs = 60000;   // for the final OK or ERROR
    int handshakeMs = 5000; // for the OK to each command that opens the conversation
};

// What the modem said to one AT+CMGS dialogue besides its verdict.
struct SubmitAnswer
{
    std::optional<int> reference; // the message reference of "+CMGS: <mr>"
    std::optional<int> cmsError;  // the number of "+CMS ERROR: <n>"
    QByteArray errorLine;         // the refusal as the modem wrote it
};

enum class SubmitOutcome {
    Accepted, // OK after the PDU
    Refused,  // ERROR, +CMS ERROR: n or +CME ERROR: n, before or after the prompt
    NoPrompt, // no ">" in time
    NoAnswer, // no final answer in time
    Closed,   // the port was closed or lost during the dialogue
    Busy,     // another dialogue is under way
};

class ModemLink : public QObject
{
    Q_OBJECT

public:
    explicit ModemLink(QObject* parent = nullptr);

    // The device the modem speaks through; not owned. Null detaches.
    void attach(QIODevice* device);
    QIODevice* device() const { return m_device; }
    bool isOpen() const;

    void setTimeouts(const ModemTimeouts& timeouts) { m_timeouts = timeouts; }
    const ModemTimeouts& timeouts() const { return m_timeouts; }

    // Writes the command followed by CR LF. False when the device is closed or refuses.
    bool command(const QByteArray& text);

    // Opens the conversation on a freshly opened port, whatever a killed predecessor left
    // behind: ESC ends a half-typed PDU, whatever the modem still had to say is drained, then
    // "AT" and "AT+CMGF=0" must each be answered "OK". Delivery reports are asked for as
    // unsolicited "+CDS" where the modem can; one that cannot keeps them for the inbox listing.
    // False with "Модем не отвечает" (or the modem's refusal) when the modem is not usable.
    bool handshake(QString* error);

    // The connecting mark: set by a connect request, cleared by the modem's first characters
    // (which emit answered()) or by a dialogue.
    void expectFirstAnswer() { m_awaitingFirstAnswer = true; }
    bool awaitingFirstAnswer() const { return m_awaitingFirstAnswer; }

    // Asks for the unread messages ("AT+CMGL=0"). Nothing is written while a dialogue or an
    // earlier listing is under way, so the poll never lands in the middle of one; a listing
    // unanswered for longer than the answer wait counts as lost.
    bool pollInbox();
    bool listingInProgress() const { return m_listing; }

    // Lists the unread messages and waits for the end of the list: the PDUs, also handed out
    // through messageListed(). False with a message in Russian when the modem is closed, busy
    // or silent.
    bool listInbox(QStringList* pdus, QString* error);

    // One AT+CMGS dialogue: announce the length, wait for ">", give the PDU and Ctrl-Z, wait for
    // the verdict. Only a prompt that comes after the command counts: input left from before
    // is dropped first, and after a dialogue that timed out it is drained until the modem is
    // quiet.
    SubmitOutcome submit(const SubmitPart& part, SubmitAnswer* answer = nullptr);
    bool inDialogue() const { return m_inDialogue; }

signals:
    void answered();
    void messageListed(const QString& pdu);
    // A delivery report the modem announced unsolicited ("+CDS"), as its PDU.
    void statusReportReceived(const QString& pdu);
    void listingFinished();

    // Internal: new characters arrived.
    void received();

private:
    void onReadyRead();
    void takeLines();
    void takeLine(const QByteArray& line);
    bool waitFor(const std::function<bool()>& done, int timeoutMs);
    bool write(const QByteArray& bytes);
    // Discards what the modem says until it has been quiet for `quietMs`.
    void drain(int quietMs);
    // Drops input not yet taken, keeping any delivery report in it.
    void dropInput();
    // The final answer to `text` within the handshake wait.
    std::optional<bool> ask(const QByteArray& text);
    // Hands out the "+CDS" reports among the complete lines of what a dialogue read.
    void takeReports(const QByteArray& received);
    void noteRefusal(SubmitAnswer* answer) const;

    QPointer<QIODevice> m_device;
    QMetaObject::Connection m_readConnection;
    QMetaObject::Connection m_closeConnection;
    ModemTimeouts m_timeouts;
    QByteArray m_rx; // received and not yet taken
    bool m_awaitingFirstAnswer = false;
    bool m_inDialogue = false;
    bool m_listing = false;
    bool m_pduLineNext = false;    // the line after "+CMGL:" is the message's PDU
    bool m_reportLineNext = false; // the line after "+CDS:" is the report's PDU
    bool m_staleInput = false;     // a dialogue timed out: its answer may still come
    // Commands still owed their OK or ERROR: the listing ends with the last of them, not with
    // the answer to an earlier command ("AT+CMGF=0" right after connecting).
    int m_pendingAnswers = 0;
    QElapsedTimer m_listingSince;
};

// The modem's verdict in the complete lines of `received`: true for "OK", false for a line
// with "ERROR"; nothing while neither has come.
std::optional<bool> finalAnswer(const QByteArray& received);

// The number of a "+CMS ERROR: <n>" line in `received`; nothing without one.
std::optional<int> cmsErrorCode(const QByteArray& received);

// The message reference of a "+CMGS: <mr>" line in `received` (0 to 255); nothing without one.
std::optional<int> messageReference(const QByteArray& received);

} // namespace tavrel::gsm
