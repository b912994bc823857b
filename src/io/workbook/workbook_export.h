#pragma once
// Handing a finished workbook to the user: saved where the user chooses, then opened with the
// desktop's spreadsheet program.

#include <QString>

namespace tavrel {
class Asker;
}

namespace tavrel::io::workbook {

class Workbook;

// Asks where to save the workbook (offering `suggestedName`), saves it there and asks the
// desktop to open it. A failed save is explained and the choice offered again, so the built
// workbook is not lost. Returns the saved path, or an empty one when the user gave up.
QString exportWorkbook(const Workbook& book, Asker& asker, const QString& suggestedName);

} // namespace tavrel::io::workbook
