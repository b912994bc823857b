#pragma once
// Moving the current pupil to another class (TForm38).

#include <QDialog>

class QComboBox;

namespace tavrel::ui {

struct AppContext;

class TransferDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TransferDialog(AppContext& ctx, QWidget* parent = nullptr);

    QComboBox* classBox() const { return m_classes; }

    // Shows the classes and, on OK, moves the pupil with the pupil's records. True when moved.
    bool transfer(qint64 pupilKey);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
    QComboBox* m_classes;
    qint64 m_pupil = 0;
};

} // namespace tavrel::ui
