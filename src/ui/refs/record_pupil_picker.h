#pragma once
// The pupil picker of the pupil record editor, filtered by school and class; the editor
// takes the surname, first name and patronymic of the current row (TForm54).

#include "pupil_picker_window.h"

class QLabel;

namespace tavrel::ui {

class RecordPupilPicker : public PupilPickerWindow
{
    Q_OBJECT

public:
    explicit RecordPupilPicker(AppContext& ctx, QWidget* parent = nullptr);

    QComboBox* schoolSelector() const { return m_school; }
    QComboBox* classSelector() const { return m_class; }
    // "Всего: N", the first panel of the status bar.
    QString statusText() const;

    QString currentSurname() const { return currentPupil().value_or(refs::PupilPick{}).surname; }
    QString currentFirstName() const
    {
        return currentPupil().value_or(refs::PupilPick{}).firstName;
    }
    QString currentPatronymic() const
    {
        return currentPupil().value_or(refs::PupilPick{}).patronymic;
    }

    void refresh() override;

protected:
    void prepare() override;
    QStringList cells(const refs::PupilPick& pupil) const override;

private:
    QComboBox* m_school;
    QComboBox* m_class;
    QLabel* m_count;
};

} // namespace tavrel::ui
