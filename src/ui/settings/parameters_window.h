#pragma once
// The general switches of section Par (TForm51).

#include <QDialog>
#include <QHash>

class QCheckBox;
class QGroupBox;
class QTimeEdit;

namespace tavrel::ui {

struct AppContext;

class ParametersWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ParametersWindow(AppContext& ctx, QWidget* parent = nullptr);

    // The check box of a key of section Par ("topl", "gu", …).
    QCheckBox* box(const QString& key) const { return m_boxes.value(key); }
    // Quiet hours ("Otp", "QuietFrom" and "QuietTo"): checked when on.
    QGroupBox* quietHours() const { return m_quiet; }
    QTimeEdit* quietFrom() const { return m_quietFrom; }
    QTimeEdit* quietTo() const { return m_quietTo; }

    // OK writes every switch as "1" or "0"; "Отмена" writes nothing.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
    QHash<QString, QCheckBox*> m_boxes;
    QStringList m_order;
    QGroupBox* m_quiet = nullptr;
    QTimeEdit* m_quietFrom = nullptr;
    QTimeEdit* m_quietTo = nullptr;

    QGroupBox* quietHoursBox();
};

} // namespace tavrel::ui
