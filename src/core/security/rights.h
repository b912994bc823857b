#pragma once
// The 41 access rights: their codes (columns of Prav), captions and groups in the access dialog.

#include <QHash>
#include <QString>

#include <span>

namespace tavrel::security {

// The user who has every right whatever that user's row holds.
inline const QString kAdministrator = QStringLiteral("Администратор");

struct RightDef
{
    const char* code;
    const char16_t* caption;
    const char16_t* group; // empty for rights outside the four journal groups
};

// All rights in the order of the access dialog.
std::span<const RightDef> rightDefs();

// A user's rights by code; a code the map lacks counts as not granted.
using RightSet = QHash<QString, bool>;

} // namespace tavrel::security
