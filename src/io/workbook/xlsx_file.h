#pragma once
// Writing a workbook built in memory as an .xlsx file.

#include <QString>
#include <QStringList>

namespace tavrel::io::workbook {

class Workbook;

// Writes the workbook to `path`. The file appears whole or not at all: a file already there is
// replaced only once the new one is complete. On failure `error` gets a message for the user.
bool saveWorkbook(const Workbook& book, const QString& path, QString* error = nullptr);

// The name a sheet gets in the file. The format refuses the characters []:*?/\, an apostrophe
// at either end, more than 31 characters and two names that differ only in letter case, so
// such characters become "_", a long name is cut and a repeated one gets " (2)", " (3)"...
QString fittedSheetName(const QString& wanted, const QStringList& taken);

} // namespace tavrel::io::workbook
