#pragma once
// The data folder: the database file, the settings file, archives and exports live there.

#include <QString>

namespace tavrel {

// The folder given on the command line, else $TAVREL_DATA, else the user's application data
// folder. The folder is created when missing, open to its owner only; an empty result and a
// message mean it could not be.
QString resolveDataFolder(const QString& fromCommandLine, QString* error = nullptr);

} // namespace tavrel
