#include "shared_dialogs.h"

#include "ui/grades/grade_dialog.h"
#include "ui/grades/grade_view.h"
#include "ui/grades/grade_windows.h"
#include "ui/homework/homework_view.h"
#include "ui/homework/homework_windows.h"
#include "ui/messages/message_view.h"
#include "ui/messages/message_windows.h"
#include "ui/pupils/pupil_editor.h"
#include "ui/pupils/transfer_dialog.h"
#include "ui/refs/record_pupil_picker.h"
#include "ui/refs/reference_windows.h"
#include "ui/settings/parameters_window.h"
#include "ui/shell/status_panels.h"
#include "ui/sms/format_window.h"

namespace tavrel::ui {

SharedDialogs::SharedDialogs(AppContext& ctx, StatusPanels& panels, QWidget* parent)
    : m_refs(std::make_unique<ReferenceWindows>(ctx, parent))
{
    m_homework = std::make_unique<HomeworkWindows>(ctx, *m_refs, parent);
    m_parameters = new ParametersWindow(ctx, parent);
    m_format = new FormatWindow(ctx, parent);
    m_pupilEditor = new PupilEditor(
        ctx, [this] { m_refs->openCarriers(); }, [this] { return pickEnteredPupil(); }, parent);
    m_transfer = new TransferDialog(ctx, parent);
    m_grades = std::make_unique<GradeWindows>(ctx, *m_refs, parent);
    m_messages = std::make_unique<MessageWindows>(
        ctx, *m_refs, [&panels](const QString& text) { panels.setPanelText(0, text); }, parent);
}

SharedDialogs::~SharedDialogs()
{
    delete m_parameters;
    delete m_format;
    delete m_pupilEditor;
    delete m_transfer;
}

ParametersWindow& SharedDialogs::parametersWindow() const
{
    return *m_parameters;
}

PupilEditor& SharedDialogs::pupilEditor() const
{
    return *m_pupilEditor;
}

TransferDialog& SharedDialogs::transferDialog() const
{
    return *m_transfer;
}

std::optional<std::array<QString, 3>> SharedDialogs::pickEnteredPupil()
{
    RecordPupilPicker& picker = m_refs->recordPupilPicker();
    if (picker.exec() != QDialog::Accepted || !picker.currentPupil())
        return std::nullopt;
    return std::array<QString, 3>{picker.currentSurname(), picker.currentFirstName(),
                                  picker.currentPatronymic()};
}

bool SharedDialogs::addPupil(const QString& school, const QString& klass)
{
    m_pupilEditor->startNew(school, klass);
    return m_pupilEditor->exec() == QDialog::Accepted;
}

bool SharedDialogs::editPupil(qint64 key)
{
    return m_pupilEditor->startEdit(key) && m_pupilEditor->exec() == QDialog::Accepted;
}

void SharedDialogs::transferPupil(qint64 key)
{
    m_transfer->transfer(key);
}

void SharedDialogs::addGrade(const records::RecordSource& pupil)
{
    m_grades->dialog().openForRegister(pupil);
}

void SharedDialogs::addMessage(const MessageDialog::Opening& opening)
{
    m_messages->dialog().openForRegister(opening);
}

void SharedDialogs::addHomework(const HomeworkTarget& target)
{
    HomeworkDialog& dialog = m_homework->dialog();
    dialog.start(target);
    dialog.exec();
}

void SharedDialogs::showGrades(const records::RecordSource& pupil)
{
    m_grades->view().showFor(pupil);
}

void SharedDialogs::showMessages(const records::RecordSource& pupil)
{
    m_messages->view().showFor(pupil);
}

void SharedDialogs::showHomework(const records::RecordSource& pupil)
{
    m_homework->view().showFor(pupil);
}

void SharedDialogs::openParameters()
{
    m_parameters->exec();
}

void SharedDialogs::openMessageFormat()
{
    m_format->exec();
}

} // namespace tavrel::ui
