#pragma once
// The payment journal, "Журнал учёта оплаты": every pupil's paid period, coloured by how it
// stands against today, with the entry, removal, mass payment, extension, total, printing,
// settings and the import of payment registers (TForm21).

#include "core/payments/payment_journal.h"
#include "core/payments/register_import.h"
#include "payment_windows.h"
#include "ui/security/rights_binder.h"
#include "ui/widgets/journal_window.h"

#include <QDateTime>
#include <QHash>

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolBar;

namespace tavrel::ui {

struct AppContext;
class StatusPanels;
class SelectionGrid;
class JournalFilters;
class PaymentJournalModel;

class PaymentJournalWindow : public JournalWindow
{
    Q_OBJECT

public:
    // `dialogs` are the entry, extension and settings windows made once for the run; `panels`
    // writes into the main window's status panels.
    PaymentJournalWindow(AppContext& ctx, PaymentWindows& dialogs, StatusPanels& panels,
                         QWidget* parent = nullptr);
    ~PaymentJournalWindow() override;

    // Both "с" and "по" pickers today, selectors refilled and restored, list reloaded, rights
    // applied, selection count shown (FormActivate).
    void onActivated() override;

    // The list by the class and school selectors (Obnov).
    void reload();
    // The three prefix searches: both selectors go to "Все" without being remembered.
    void search(pupils::SearchField field, const QString& text);

    // "Ввести оплату" and the double click: the entry for the current row (Opl).
    void enterPayment();
    // The tool button "Убрать оплату": the current row's period and note, without a question.
    void removeCurrentPayment();
    // The button "Убрать оплату": the periods of the selected rows, after "Вы уверены?".
    void removeSelectedPeriods();
    // "Внести оплату выбранным": the pickers' period and the amount to the selected rows.
    void payForSelected();
    // "Продлить срок оплаты": every shown period by the days typed.
    void extendShownPeriods();
    // "Отчёт по оплате": "Итого: " and the sum of the shown amounts.
    void showTotal();
    void invertSelection();
    // "Распечатать журнал оплаты": a preview of the shown list.
    void printJournal();
    // "Настройка".
    void openSettings();
    // "Заргузить реестр Свободной кассы" and "Загрузить реестр системы \"CyberPlat\"".
    void importRegister(payments::RegisterKind kind);

    // The clock the colours, the status line and the pickers go by; the system's by default.
    void setClock(std::function<QDateTime()> clock);
    QDate today() const { return m_now().date(); }

    // For the tests and the main window.
    QAction* action(const QString& hint) const { return m_actions.value(hint); }
    QPushButton* payButton() const { return m_payButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    QComboBox* classBox() const;
    QComboBox* schoolBox() const;
    QLineEdit* searchField(pupils::SearchField field) const;
    QDateEdit* fromPicker() const { return m_from; }
    QDateEdit* toPicker() const { return m_to; }
    QLineEdit* amountField() const { return m_amount; }
    SelectionGrid* grid() const { return m_grid; }
    PaymentJournalModel* model() const { return m_model; }
    QTimer* midnightTimer() const { return m_midnight; }
    QList<qint64> selectedKeys() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QToolBar* buildToolBar();
    QWidget* buildSearchRow();
    QWidget* buildPaymentRow();
    QWidget* buildLegend();
    void load(const payments::JournalFilter& filter);
    // Reloads the list after a change made here: the current row and the selection stay.
    void reloadKeepingPlace();
    const payments::JournalRow* currentRow() const;
    void showRowStatus();
    void showSelectionCount();
    void scheduleMidnight();
    void midnightPassed();
    bool warnIfFailed(bool ok, const QString& error);

    AppContext& m_ctx;
    PaymentWindows& m_dialogs;
    StatusPanels& m_panels;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    QDate m_paintedDay;

    QHash<QString, QAction*> m_actions;
    JournalFilters* m_filters = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_amount = nullptr;
    QPushButton* m_payButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    SelectionGrid* m_grid = nullptr;
    PaymentJournalModel* m_model = nullptr;
    QTimer* m_midnight = nullptr;
    payments::JournalFilter m_filter;
    RightsBinder m_rights;
};

} // namespace tavrel::ui
