#pragma once
// What every window of the program shares: the store, the settings file, the question
// interface and the signed-in user.

#include "core/common/asker.h"
#include "core/db/database.h"
#include "core/settings/settings.h"

#include <QString>

namespace tavrel::ui {

struct AppContext
{
    db::Database& db;
    settings::Settings settings;
    Asker& asker;
    QString dataFolder;
    // The login chosen at start-up, fixed for the run; empty when no login took place.
    QString signedInUser;
};

} // namespace tavrel::ui
