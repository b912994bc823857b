#pragma once
// Where the user's guide stands beside the program.

#include <QString>

namespace tavrel::ui {

// The guide's first page for a program started from `programFolder`: the installed guide
// (<prefix>/share/doc/tavrel/guide) or, in a build tree, the one built beside the programs.
// Empty when there is none.
QString findGuide(const QString& programFolder);

} // namespace tavrel::ui
