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

    // Call from a test function (it may QSKIP/QVERIFY): opens the store and makes the context.
    void open(const QString& signedInUser = QString())
    {
        db = store.open();
        QVERIFY(db);
        ctx.reset(new ui::AppContext{*db, settings::Settings(store.folder()), asker, store.folder(),
                                     signedInUser});
    }
};

} // namespace tavrel::test
