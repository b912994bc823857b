#pragma once
// Remembered class and school positions of the five journals, with the copy between journals.

#include "settings.h"

namespace tavrel::settings {

enum class Journal { PupilRegister, GradeJournal, PaymentJournal, SendJournal, Timetable };
enum class Selector { Klass, Scho };

// Whether the journal's list of that kind starts with the entry "Все".
bool hasAllEntry(Journal journal, Selector selector);

// The settings section that holds the journal's positions ("gu", "go", "gop", "gotp", "ras").
QString memorySection(Journal journal);

// A position moved between a list with "Все" and one without; "Все" itself becomes 0.
int convertPosition(int position, bool fromHasAll, bool toHasAll);

class WindowMemory
{
public:
    explicit WindowMemory(const Settings& settings) : m_settings(settings) {}

    // The remembered position (from 0); may lie beyond the current list.
    int position(Journal journal, Selector selector) const;

    // Called at every user change of a selector. Writes the journal's own section (the send
    // journal keeps nothing of its own) and, when "Par/gu" is "1", the converted position into
    // every other journal's section.
    bool remember(Journal journal, Selector selector, int position, QString* error = nullptr) const;

private:
    const Settings& m_settings;
};

} // namespace tavrel::settings
