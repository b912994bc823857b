#pragma once
// The class and school selectors the journals share: filled from the reference lists, with
// "Все" first where the journal has it, and placed where the journal's memory says.

#include "core/settings/window_memory.h"

class QComboBox;

namespace tavrel::ui {

struct AppContext;

struct JournalSelectors
{
    QComboBox* klass = nullptr;
    QComboBox* school = nullptr;
};

// Refills both selectors. A remembered position past the end of a list (after classes or
// schools were deleted) falls back to the first entry. `trimmed` cuts the blanks around names.
void fillJournalSelectors(const AppContext& ctx, settings::Journal journal,
                          const JournalSelectors& selectors, bool trimmed = false);

// A user's choice: remembered for the journal (and copied to the others where the settings ask
// for it); a failure to write is shown.
void rememberJournalSelector(const AppContext& ctx, settings::Journal journal, bool isClass,
                             int position);

} // namespace tavrel::ui
