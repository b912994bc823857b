#pragma once
// A window test's surroundings: a fresh store, its data folder's settings, a scripted Asker and
// the AppContext the windows take.

#include "scripted_asker.h"
#include "test_store.h"

#include "ui/app_context.h"

#include <QtTest>

#include <memory>

namespace tavrel::test {

struct UiFixture
{
    TestStore store;
    std::unique_ptr<db::Database> db;
    ScriptedAsker asker;
    std::unique_ptr<ui::AppContext> ctx;

    // Opens the store and makes the context. A test that may run on PostgreSQL ends itself when
    // this returns false: the test was skipped (no server configured) or has failed.
    bool open(const std::optional<QString>& signedInUser = std::nullopt)
    {
        QString error;
        db = store.open(&error);
        if (!db && store.isPostgres() && qEnvironmentVariableIsEmpty("TAVREL_TEST_PG")) {
            QTest::qSkip("TAVREL_TEST_PG is not set; scripts/test starts a server and sets it",
                         __FILE__, __LINE__);
            return false;
        }
        if (!db) {
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
            return false;
        }
        ctx.reset(new ui::AppContext{*db, settings::Settings(store.folder()), asker, store.folder(),
                                     signedInUser});
        return true;
    }
};

} // namespace tavrel::test
