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

struct ModemTimeouts
{
    int promptMs = 30000; // for ">" after AT+CMGS
    int answerMs = 60000; // for the final OK or ERROR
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
    // the verdict.
    SubmitOutcome submit(const SubmitPart& part);
    bool inDialogue() const { return m_inDialogue; }

signals:
    void answered();
    void messageListed(const QString& pdu);
    void listingFinished();

    // Internal: new characters arrived.
    void received();

private:
    void onReadyRead();
    void takeLines();
    void takeLine(const QByteArray& line);
    bool waitFor(const std::function<bool()>& done, int timeoutMs);
    bool write(const QByteArray& bytes);

    QPointer<QIODevice> m_device;
    QMetaObject::Connection m_readConnection;
    QMetaObject::Connection m_closeConnection;
    ModemTimeouts m_timeouts;
    QByteArray m_rx; // received and not yet taken
    bool m_awaitingFirstAnswer = false;
    bool m_inDialogue = false;
    bool m_listing = false;
    bool m_pduLineNext = false; // the line after "+CMGL:" is the message's PDU
    // Commands still owed their OK or ERROR: the listing ends with the last of them, not with
    // the answer to an earlier command ("AT+CMGF=0" right after connecting).
    int m_pendingAnswers = 0;
    QElapsedTimer m_listingSince;
};

// The modem's verdict in the complete lines of `received`: true for "OK", false for a line
// with "ERROR"; nothing while neither has come.
std::optional<bool> finalAnswer(const QByteArray& received);

} // namespace tavrel::gsm
