#pragma once
// " Настройка журнала оплаты": the fee, whether the entry computes the paid-until date, the
// price of one SMS and the expiry message, all of section Opl (TForm32).

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tavrel::ui {

struct AppContext;

class PaymentSettingsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit PaymentSettingsWindow(AppContext& ctx, QWidget* parent = nullptr);

    // The control of a key of section Opl: a text field ("Month", "Day", "os", "Za", "Mess",
    // "idMess") or a check box ("Schit", "Otp", "Dat", "id").
    QLineEdit* field(const QString& key) const { return m_fields.value(key); }
    QCheckBox* box(const QString& key) const { return m_boxes.value(key); }
    QRadioButton* monthlyButton() const { return m_monthly; }
    QRadioButton* dailyButton() const { return m_daily; }

    // OK writes every key: the check boxes as "1"/"0", the texts as typed, the fee mode as "1"
    // (monthly) or "2" (daily). "Отмена" writes nothing.
    void accept() override;

protected:
    // Each showing fills the controls from the settings file.
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addField(const QString& key, const QString& hint = QString());
    QCheckBox* addBox(const QString& key, const QString& caption);
    QWidget* buildFeeGroup();
    QWidget* buildExpiryGroup();

    AppContext& m_ctx;
    QRadioButton* m_monthly = nullptr;
    QRadioButton* m_daily = nullptr;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QCheckBox*> m_boxes;
};

} // namespace tavrel::ui
