#pragma once
// The send journal, where the parents' reports are composed, reviewed and sent (TForm44).

#include "core/sms/delivery.h"
#include "core/sms/delivery_report.h"
#include "ui/widgets/journal_window.h"
#include "ui/widgets/selection_grid.h"

#include <QHash>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolBar;
class QToolButton;

namespace tavrel::ui {

struct AppContext;
class SendingChannels;
class SendingPupilPicker;
class SettingsWindows;
class StatusPanels;

class SendJournalWindow : public JournalWindow
{
    Q_OBJECT

public:
    // The SMS total goes to panel 0 and the selection's count to panel 3; the channels come from
    // the main window's modem and gateway buttons; "Формат сообщения" opens the shared format
    // window; the picker is the one "Выбрать ученика" shows in its sending mode.
    SendJournalWindow(AppContext& ctx, StatusPanels& panels, SendingChannels& channels,
                      SettingsWindows& settingsWindows, SendingPupilPicker& pupilPicker,
                      QWidget* parent = nullptr);
    ~SendJournalWindow() override;

    // (FormActivate)
    void onActivated() override;

    // "Сформировать СМС для отправки".
    void compose();
    // "Отправить" and "Отправить выбранным", after their questions (Otprav).
    void sendAll();
    // (Otprav1)
    void sendSelected();
    // "Остановить отправку".
    void stop() { m_stop = true; }
    // "Удалить строку из списка".
    void deleteCurrentRow();
    // "Посмотреть текст сообщения" and double click (OtkrEdit).
    void editCurrentReport();
    // "Сохранить в Excel".
    void saveToExcel();
    // "Выбрать ученика".
    void pickPupil();
    // "Проверить статус": reads the delivery reports the modem keeps, then shows every row's
    // "Доставка" as the reports say.
    void checkDelivery();

    // The outgoing report editor: shows the row of Otch with this key, says whether it saved,
    // and trades the row's old SMS count for the new one in the run's total.
    using Editor = std::function<bool(qint64 otchKey, int* runSmsTotal)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    // For the tests and the main window.
    QAction* action(const QString& hint) const;
    QTableView* grid() const { return m_grid; }
    QLabel* counter() const { return m_counter; }
    QLabel* pupilLabel() const { return m_pupilLabel; }
    QProgressBar* progress() const { return m_progress; }
    QDateEdit* fromPicker() const { return m_from; }
    QDateEdit* toPicker() const { return m_to; }
    QCheckBox* rangeBox() const { return m_range; }
    QComboBox* schoolBox() const { return m_school; }
    QComboBox* classBox() const { return m_class; }
    QRadioButton* scopeButton(sms::Scope::Kind kind) const;
    const QList<sms::OutgoingRow>& rows() const { return m_rows; }
    // The request the pickers and scope describe now.
    sms::CompositionRequest request() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QToolBar* buildToolBar();
    QToolBar* buildPeriodBar();
    void scopeChanged();
    void fillSelectors();
    void showRows();
    void showRow(int index);
    void readDeliveryStates();
    void showDeliveryColumn();
    void showSelectionCount();
    void runDelivery(bool selectedOnly);
    QList<int> selectedIndexes() const;
    int currentIndex() const;
    bool listReady();
    QString sendQuestion(const QString& question, bool selectedOnly) const;
    bool readyToSend();
    bool reloadList();

    AppContext& m_ctx;
    StatusPanels& m_panels;
    SendingChannels& m_channels;
    SettingsWindows& m_settingsWindows;
    SendingPupilPicker& m_pupilPicker;
    Editor m_editor;

    QHash<QString, QAction*> m_actions;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QCheckBox* m_range = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_bySchool = nullptr;
    QRadioButton* m_byPupil = nullptr;
    QComboBox* m_school = nullptr;
    QComboBox* m_class = nullptr;
    QToolButton* m_pickPupil = nullptr;
    QLabel* m_pupilLabel = nullptr;
    QLabel* m_counter = nullptr;
    QProgressBar* m_progress = nullptr;
    SelectionGrid* m_grid = nullptr;
    QStandardItemModel* m_model = nullptr;

    QList<sms::OutgoingRow> m_rows;
    QHash<qint64, sms::DeliveryState> m_delivery; // by the row's key
    bool m_listOpen = false; // the grid shows the list once this window composed it
    qint64 m_generation = 0; // the composition the shown list comes from
    int m_smsTotal = 0;      // SMS parts of the last composition, kept up to date by the editor
    std::optional<qint64> m_pupil;
    bool m_stop = true;
    bool m_busy = false;
};

} // namespace tavrel::ui
