#pragma once
// Reading back a saved workbook with an independent reader: openpyxl, run by Debian's python
// through tests/io/workbook/read_workbook.py. A test that uses it defines WORKBOOK_READER as the
// script's path (see tests/ui/CMakeLists.txt).

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace tavrel::test {

// What openpyxl reads from the file: its sheets; nothing when the read failed.
inline QJsonArray readWorkbook(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(WORKBOOK_READER), path});
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput())[u"sheets"].toArray();
}

} // namespace tavrel::test
