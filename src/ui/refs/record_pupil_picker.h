#pragma once
// TForm54: the pupil picker of the pupil record editor, filtered by school and class; the editor
// takes the surname, first name and patronymic of the current row.

#include "pupil_picker_window.h"

class QLabel;

namespace tavrel::ui {

class TForm54 : public PupilPickerWindow
{
    Q_OBJECT

public:
    explicit TForm54(AppContext& ctx, QWidget* parent = nullptr);

    QComboBox* schoolSelector() const { return m_school; }
    QComboBox* classSelector() const { return m_class; }
    // "Всего: N", the first panel of the status bar.
    QString statusText() const;

    QString currentFam() const { return currentPupil().value_or(refs::PupilPick{}).fam; }
    QString currentIma() const { return currentPupil().value_or(refs::PupilPick{}).ima; }
    QString currentOtch() const { return currentPupil().value_or(refs::PupilPick{}).otch; }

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
