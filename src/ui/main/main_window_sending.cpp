// The main window's side of the send journal: the journal itself, and the channels its delivery
// loops take from the modem and gateway buttons.

#include "main_window.h"
#include "shared_dialogs.h"

#include "core/sms/delivery_channel.h"
#include "ui/messages/message_windows.h"
#include "ui/messages/outgoing_editor.h"
#include "ui/refs/reference_windows.h"
#include "ui/sms/send_journal_window.h"
#include "ui/sms/sending_channels.h"

#include <QMdiSubWindow>

namespace tavrel::ui {

// The buttons as they stand when a loop starts: the modem first, then the gateway.
class MainWindowChannels : public SendingChannels
{
public:
    explicit MainWindowChannels(MainWindow& main) : m_main(main) {}

    sms::DeliveryChannel* smsChannel() override
    {
        if (m_main.modemConnected())
            return m_main.modemChannel();
        if (m_main.gatewayConnected())
            return m_main.gatewayChannel();
        return nullptr;
    }
    std::unique_ptr<sms::DeliveryChannel> openMail() override { return m_main.openMailChannel(); }
    std::optional<int> collectDeliveryReports(QString* error) override
    {
        return m_main.collectDeliveryReports(error);
    }

private:
    MainWindow& m_main;
};

void MainWindow::openSendJournal()
{
    if (!m_sendingChannels)
        m_sendingChannels = std::make_unique<MainWindowChannels>(*this);
    QMdiSubWindow* sub = openJournal(QStringLiteral("Form44"), [this] {
        auto* journal = new SendJournalWindow(m_ctx, *this, *m_sendingChannels, *m_dialogs,
                                              m_dialogs->references().sendingPupilPicker());
        journal->setEditor([this](qint64 key, int* runSmsTotal) {
            return m_dialogs->messages().outgoingEditor().editRow(key, runSmsTotal);
        });
        return journal;
    });
    sub->showMaximized();
}

} // namespace tavrel::ui
