#pragma once
// A journal's class and school selectors and its three searches (surname, ID, telephone): a
// choice in a selector is remembered for the journal (and copied to the others where the
// settings ask for it); typing in a search sets both selectors to "Все" without remembering
// that. The window lays the controls out and loads its list on the two signals.

#include "core/pupils/register_query.h"
#include "core/settings/window_memory.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QWidget;

namespace tavrel::ui {

struct AppContext;

class JournalFilters : public QObject
{
    Q_OBJECT

public:
    // The controls are made as children of `parent`; `trimmed` cuts the blanks around names.
    JournalFilters(const AppContext& ctx, settings::Journal journal, bool trimmed, QWidget* parent);

    QComboBox* schoolBox() const { return m_school; }
    QComboBox* classBox() const { return m_class; }
    QLineEdit* searchField(pupils::SearchField field) const;

    // Refills both selectors from the reference lists and puts them where the journal's memory
    // says; the search texts are cleared, the selectors having taken over. Signals nothing.
    void refill();
    // The selectors' texts; empty for "Все".
    QString chosenClass() const;
    QString chosenSchool() const;
    // Before a search by `field`: both selectors to "Все" (not remembered), the other searches
    // emptied. Typing does this itself.
    void prepareSearch(pupils::SearchField field);

signals:
    // The user chose a class or a school; the choice is remembered already.
    void selectorsChosen();
    // The user typed in a search; both selectors show "Все" already and the other searches are
    // empty.
    void searchTyped(pupils::SearchField field, const QString& text);

private:
    void selectorChanged(bool isClass, int position);
    void clearSearches(const QLineEdit* except = nullptr);

    const AppContext& m_ctx;
    settings::Journal m_journal;
    bool m_trimmed;
    QComboBox* m_school;
    QComboBox* m_class;
    QLineEdit* m_searchSurname;
    QLineEdit* m_searchId;
    QLineEdit* m_searchPhone;
    bool m_filling = false;
};

} // namespace tavrel::ui
