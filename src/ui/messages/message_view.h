#pragma once
// " Просмотр сообщений": one pupil's messages in a period, flagged as sent or
// not, changed, deleted for this pupil or for everyone, and printed (TViewMessForm).

#include "core/messages/message_store.h"
#include "ui/print/banded_report.h"
#include "ui/widgets/record_view.h"

namespace tavrel::ui {

class MessageEditor;

class MessageView : public RecordView
{
    Q_OBJECT

public:
    enum Column { Data, Mess, Otp };

    explicit MessageView(AppContext& ctx, QWidget* parent = nullptr);

    // Opened for the register's current pupil on the current week; the dialog's result.
    int showFor(const records::RecordSource& pupil);

    const QList<messages::MessageRow>& messageRows() const { return m_rows; }
    MessageEditor& editor() const { return *m_editor; }
    print::BandedReport report() const;

    void deleteForEveryone(); // "Удалить такое сообщение у всех"
    void changeCurrent();     // "Изменить"
    void printMessages();     // "Печать сообщений"

protected:
    std::optional<QList<Line>> load(QString* error) override;

private:
    QList<messages::MessageRow> m_rows;
    MessageEditor* m_editor;
};

} // namespace tavrel::ui
