#pragma once
// The dialogs a journal opens for its pupils: the pupil editor, the class transfer, and the
// grade, message and homework entry and views. They are made once for the run and shared by
// the journals, which reach them through this rather than through the window that owns them.

#include "core/records/record_source.h"
#include "ui/homework/homework_dialog.h"
#include "ui/messages/message_dialog.h"

namespace tavrel::ui {

class RecordDialogs
{
public:
    virtual ~RecordDialogs() = default;

    // The pupil editor for a new pupil of this school and class; true once the pupil is stored.
    virtual bool addPupil(const QString& school, const QString& klass) = 0;
    // The pupil editor for the stored pupil with this key; true once the changes are stored.
    virtual bool editPupil(qint64 key) = 0;
    // "Перевод в другой класс" for the pupil with this key.
    virtual void transferPupil(qint64 key) = 0;

    // The entry dialogs, modal, as the register opens them.
    virtual void addGrade(const records::RecordSource& pupil) = 0;
    virtual void addMessage(const MessageDialog::Opening& opening) = 0;
    virtual void addHomework(const HomeworkTarget& target) = 0;

    // The pupil's stored records.
    virtual void showGrades(const records::RecordSource& pupil) = 0;
    virtual void showMessages(const records::RecordSource& pupil) = 0;
    virtual void showHomework(const records::RecordSource& pupil) = 0;
};

} // namespace tavrel::ui
