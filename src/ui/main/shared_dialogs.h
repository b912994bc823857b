#pragma once
// The dialogs made once for the run and shared by the journals and the main menu: the
// reference lists, the record dialogs, the pupil editor, the class transfer, the parameters and
// the message format.

#include "ui/shell/record_dialogs.h"
#include "ui/shell/settings_windows.h"

#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class QWidget;

namespace tavrel::ui {

struct AppContext;
class StatusPanels;
class ReferenceWindows;
class GradeWindows;
class MessageWindows;
class HomeworkWindows;
class PupilEditor;
class TransferDialog;
class ParametersWindow;
class FormatWindow;

class SharedDialogs : public RecordDialogs, public SettingsWindows
{
public:
    // The dialogs are children of `parent` (the main window); they are deleted with it or with
    // this object, whichever goes first. The outgoing report editor writes its SMS total into
    // panel 0 of `panels`.
    SharedDialogs(AppContext& ctx, StatusPanels& panels, QWidget* parent);
    ~SharedDialogs() override;
    SharedDialogs(const SharedDialogs&) = delete;
    SharedDialogs& operator=(const SharedDialogs&) = delete;

    ReferenceWindows& references() const { return *m_refs; }
    GradeWindows& grades() const { return *m_grades; }
    MessageWindows& messages() const { return *m_messages; }
    HomeworkWindows& homework() const { return *m_homework; }
    PupilEditor& pupilEditor() const;
    TransferDialog& transferDialog() const;
    ParametersWindow& parametersWindow() const;

    bool addPupil(const QString& school, const QString& klass) override;
    bool editPupil(qint64 key) override;
    void transferPupil(qint64 key) override;
    void addGrade(const records::RecordSource& pupil) override;
    void addMessage(const MessageDialog::Opening& opening) override;
    void addHomework(const HomeworkTarget& target) override;
    void showGrades(const records::RecordSource& pupil) override;
    void showMessages(const records::RecordSource& pupil) override;
    void showHomework(const records::RecordSource& pupil) override;

    void openParameters() override;
    void openMessageFormat() override;

private:
    std::optional<std::array<QString, 3>> pickEnteredPupil();

    std::unique_ptr<ReferenceWindows> m_refs;
    std::unique_ptr<HomeworkWindows> m_homework;
    QPointer<ParametersWindow> m_parameters;
    QPointer<FormatWindow> m_format;
    QPointer<PupilEditor> m_pupilEditor;
    QPointer<TransferDialog> m_transfer;
    std::unique_ptr<GradeWindows> m_grades;
    std::unique_ptr<MessageWindows> m_messages;
};

} // namespace tavrel::ui
