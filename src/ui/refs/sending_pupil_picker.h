#pragma once
// The pupil picker of the send journal and the RSS export; it hands back the pupil's
// class and names as one line and stays on that pupil, whose key the caller then reads (TForm14).

#include "pupil_picker_window.h"

namespace tavrel::ui {

class SendingPupilPicker : public PupilPickerWindow
{
    Q_OBJECT

public:
    // Modes: 3 the send journal, 1 the RSS export; both get the line through picked().
    explicit SendingPupilPicker(AppContext& ctx, QWidget* parent = nullptr);

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }

    QComboBox* classSelector() const { return m_class; }
    // Class, surname, first name and patronymic of the current pupil, one blank apart.
    QString currentLine() const;

    void refresh() override;

    // Shows the picker modal in the mode; the picked pupil's line (then currentKey() is that
    // pupil), or an empty text when it was closed without a pick.
    QString pick(int mode);

signals:
    void picked(const QString& text);

protected:
    void prepare() override;
    QStringList cells(const refs::PupilPick& pupil) const override;
    void okPressed() override;

private:
    QComboBox* m_class;
    int m_mode = 3;
};

} // namespace tavrel::ui
