#pragma once
// The general switches of section Par (TForm51).

#include <QDialog>
#include <QHash>

class QCheckBox;

namespace tavrel::ui {

struct AppContext;

class ParametersWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ParametersWindow(AppContext& ctx, QWidget* parent = nullptr);

    // The check box of a key of section Par ("topl", "gu", …).
    QCheckBox* box(const QString& key) const { return m_boxes.value(key); }

    // OK writes every switch as "1" or "0"; "Отмена" writes nothing.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
    QHash<QString, QCheckBox*> m_boxes;
    QStringList m_order;
};

} // namespace tavrel::ui
