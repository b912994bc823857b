#pragma once
// What every window of the program shares: the store, the settings file, the question
// interface and the signed-in user.

#include "core/common/asker.h"
#include "core/db/database.h"
#include "core/settings/settings.h"

#include <QString>

#include <optional>

namespace tavrel::ui {

struct AppContext
{
    db::Database& db;
    settings::Settings settings;
    Asker& asker;
    QString dataFolder;
    // The login chosen at start-up, fixed for the run; nothing when no login took place. A login
    // that took place is a user whose rights apply, even one whose login is empty.
    std::optional<QString> signedInUser;
};

} // namespace tavrel::ui
