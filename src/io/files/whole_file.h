#pragma once
// Files the user asked for appear whole or not at all: the content goes to a temporary file
// beside the target, which replaces the target only once it is complete. A new file is readable
// by its owner only, as it may hold pupils' personal data; a replaced file keeps its rights.

#include <QIODevice>
#include <QString>

#include <functional>

namespace tavrel::io::files {

// Writes what `produce` puts into the device it is given; `produce` returns an empty text on
// success, else the reason it failed. On failure nothing at `path` changes and `error` gets
// "Не удалось сохранить <what> в файл «<path>»: <reason>." for the user.
bool saveWhole(const QString& path, const QString& what,
               const std::function<QString(QIODevice&)>& produce, QString* error = nullptr);

} // namespace tavrel::io::files
