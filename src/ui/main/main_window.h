#pragma once
// TForm1: the program's frame — menus, tool bar, the journals as child windows, status panels.

#include "ui/security/rights_binder.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QIODevice;
class QTimer;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace tavrel::gsm {
class ModemChannel;
class SerialModem;
} // namespace tavrel::gsm
namespace tavrel::sms {
class DeliveryChannel;
}

namespace tavrel::ui {

struct AppContext;
class GradeWindows;
class MessageWindows;
class HomeworkWindows;
class ReferenceWindows;
class TForm26;
class TForm36;
class TForm38;
class TForm5;
class TForm51;
class TForm24;

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kPanelCount = 4;

    explicit TForm1(AppContext& ctx, QWidget* parent = nullptr);
    ~TForm1() override;

    AppContext& context() const { return m_ctx; }
    QMdiArea* mdiArea() const { return m_mdi; }
    QToolBar* toolBar() const { return m_toolBar; }

    // A menu item or tool button by its handler name ("N22", "ToolButton3", …).
    QAction* action(const QString& name) const;

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

    // Counts the pupils and shows " Всего в базе: N" in panel 2.
    void ColZap();

    // Applies the signed-in user's rights to the menu items and tool buttons.
    void Ustprav();

    // Opens a journal as a child window: at most one per name; an open one is brought to the
    // front, a closed one is freed and made anew next time.
    QMdiSubWindow* openJournal(const QString& name, const std::function<QWidget*()>& create);
    QMdiSubWindow* findJournal(const QString& name) const;

    // What runs at each activation of the main window; public for tests.
    void FormActivate();

    // Dialogs made once for the run and shared by the journals.
    TForm51* parametersWindow() const { return m_parameters; }
    TForm5* pupilEditor() const { return m_pupilEditor; }
    TForm38* transferDialog() const { return m_transfer; }
    ReferenceWindows& references() const { return *m_refs; }
    HomeworkWindows& homework() const { return *m_homework; }
    GradeWindows& grades() const { return *m_grades; }
    MessageWindows& messages() const { return *m_messages; }

    // "Журнал учеников": the register, opened maximized.
    void uch();
    // "Расписание занятий": the timetable, opened maximized.
    void openTimetable();

    // The modem channel: connects when the port is closed, disconnects when it is open; panel 1
    // tells the outcome.
    void onmodem();
    // The modem button: the connecting mark, the gateway button released, then the toggle.
    void ToolButton3Click();
    // The requests button: the inbox timer runs while it is pressed and the modem is on.
    void ToolButton16Click();
    // Timer1: asks the modem for unread messages while the port is open.
    void Timer1Timer();
    // A message listed by the modem: a parent's "ДЗ" gets a window with the homework of today.
    void vidat(const QString& pdu);
    // Whether the modem button is pressed: the modem channel is on.
    bool modemConnected() const;
    QIODevice* modemPort() const;
    gsm::SerialModem& modem() const { return *m_modem; }
    // The modem as the send journal's channel; one for the run, so the concatenation reference
    // keeps counting from one report to the next.
    sms::DeliveryChannel* modemChannel();
    QTimer* inboxTimer() const { return m_inboxTimer; }
    TForm24* modemSettingsWindow() const { return m_modemSettings; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void setUpModem();
    void connectOnActivation();
    struct ItemSpec;
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    QAction* makeAction(const ItemSpec& spec);
    void openHelp(const QString& key);
    void openVersions();
    void toggleArchiveOnExit(bool checked);
    void openClasses();
    std::optional<std::array<QString, 3>> pickEnteredPupil();

    AppContext& m_ctx;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::array<QLabel*, kPanelCount> m_panels{};
    QHash<QString, QAction*> m_actions;
    RightsBinder m_rights;

    std::unique_ptr<ReferenceWindows> m_refs;
    std::unique_ptr<HomeworkWindows> m_homework;
    std::unique_ptr<GradeWindows> m_grades;
    std::unique_ptr<MessageWindows> m_messages;
    TForm26* m_security = nullptr;
    TForm36* m_format = nullptr;
    TForm51* m_parameters = nullptr;
    gsm::SerialModem* m_modem = nullptr;
    std::unique_ptr<gsm::ModemChannel> m_modemChannel;
    TForm24* m_modemSettings = nullptr;
    QTimer* m_inboxTimer = nullptr;
    TForm5* m_pupilEditor = nullptr;
    TForm38* m_transfer = nullptr;
};

} // namespace tavrel::ui
