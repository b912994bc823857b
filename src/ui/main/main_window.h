#pragma once
// TForm1: the program's frame — menus, tool bar, the journals as child windows, status panels.

#include "ui/security/rights_binder.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace tavrel::ui {

struct AppContext;
class GradeWindows;
class MessageWindows;
class ReferenceWindows;
class TForm26;
class TForm36;
class TForm38;
class TForm5;
class TForm51;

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
    GradeWindows& grades() const { return *m_grades; }
    MessageWindows& messages() const { return *m_messages; }

    // "Журнал учеников": the register, opened maximized.
    void uch();

protected:
    void changeEvent(QEvent* event) override;

private:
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
    std::unique_ptr<GradeWindows> m_grades;
    std::unique_ptr<MessageWindows> m_messages;
    TForm26* m_security = nullptr;
    TForm36* m_format = nullptr;
    TForm51* m_parameters = nullptr;
    TForm5* m_pupilEditor = nullptr;
    TForm38* m_transfer = nullptr;
};

} // namespace tavrel::ui
