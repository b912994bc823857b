#pragma once
// What openpyxl reads from a workbook file, as JSON (tests/io/workbook/read_workbook.py), so a
// test compares it with what it wrote. Tests that include this are registered with
// tavrel_reads_workbooks().

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>

namespace tavrel::test {

// The sheets openpyxl found; empty, with its error on the test's output, when the read failed.
inline QJsonArray readWorkbookSheets(const QString& path)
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
