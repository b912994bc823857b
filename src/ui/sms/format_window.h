#pragma once
// The report format window — what a parent's report holds and where it goes (TForm36).

#include "core/sms/message_format.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tavrel::ui {

struct AppContext;

class FormatWindow : public QDialog
{
    Q_OBJECT

public:
    FormatWindow(AppContext& ctx, QWidget* parent);

    QCheckBox* switchBox(sms::Switch s) const { return m_switches[int(s)]; }
    // The check box of a ForSms column; nullptr for DatBas, which has the two radio buttons.
    QCheckBox* flagBox(sms::Flag f) const { return m_flags[int(f)]; }
    QRadioButton* periodFirst() const { return m_periodFirst; }
    QRadioButton* datePerGrade() const { return m_datePerGrade; }
    QLineEdit* header() const { return m_header; }
    QCheckBox* transBox() const { return m_trans; }

    // Fills the controls from the settings file and the store; a value the store does not hold
    // leaves its control as it was (FormActivate).
    void onActivated();

    // "OK": writes the switches, then the format row and the transliteration switch.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildNameGroup();
    QWidget* buildDateGroup();
    QWidget* buildMessageGroup();
    QWidget* buildSendGroup();
    QCheckBox* addFlag(sms::Flag f, const QString& caption);
    void showStored(const sms::StoredFormat& stored);
    sms::MessageFormat chosenFormat() const;

    AppContext& m_ctx;
    std::array<QCheckBox*, sms::kSwitchCount> m_switches{};
    std::array<QCheckBox*, sms::kFlagCount> m_flags{};
    QRadioButton* m_periodFirst = nullptr;
    QRadioButton* m_datePerGrade = nullptr;
    QLineEdit* m_header = nullptr;
    QCheckBox* m_trans = nullptr;
};

} // namespace tavrel::ui
