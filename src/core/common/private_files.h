#pragma once
// Names, parents' telephone numbers and grades of minors are personal data: the data folder and
// the files the program writes with them are for the owner's account alone. Rights that the
// owner gave an existing folder or file are kept; a wider setting may be on purpose.

#include <QFileDevice>
#include <QString>

class QSaveFile;

namespace tavrel::db {
class Database;
}

namespace tavrel {

inline constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder with any missing parents; the folder itself, when it is made here, is open
// to its owner only (0700).
bool makePrivateFolder(const QString& path);

// Creates an empty file open to its owner only (0600) unless the file is there already.
bool makePrivateFile(const QString& path, QString* error = nullptr);

// To be called right after open(), before anything is written: a file that does not exist yet
// is written with rights for its owner only; an existing one keeps its rights.
bool keepNewFilePrivate(QSaveFile& file);

// The warning shown once at start when the data folder or the database file with its journal
// files are open to other accounts of the computer; empty when they are not. Nothing is changed.
// A PostgreSQL store keeps its data on its server and is not looked at.
QString openToOthersWarning(const QString& dataFolder, const db::Database& db);

} // namespace tavrel
