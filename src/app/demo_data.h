#pragma once
// The example data a newcomer opens with `tavrel --demo`: a folder of its own, apart from the
// school's real data, holding one example school.

#include <QString>

namespace tavrel::db {
class Database;
}

namespace tavrel::app {

// Added to the main window's title while the example data is open.
inline const QString kDemoTitleSuffix = QStringLiteral(" — пример данных");

// The example data folder: the given one, else "tavrel-demo" beside the usual data folder.
// $TAVREL_DATA is never used, as it names real data. Created when missing; empty with a message
// when it cannot be.
QString resolveDemoFolder(const QString& fromCommandLine, QString* error);

// Fills a store without pupils with one example school; a store that has pupils is left as it
// is, so the example keeps what the user changed in it. False with a message when writing fails.
bool fillDemoStore(db::Database& db, QString* error);

} // namespace tavrel::app
