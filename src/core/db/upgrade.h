#pragma once
// Bringing any older store up to the current tables, columns and indexes.

namespace tavrel::db {

class Database;

// Adds every missing table and every missing column, each on its own, drops the stray column
// "1" of the grade-journal work table, creates the look-up indexes and gives the one-row
// settings tables their row. Silent and idempotent: a step that fails is skipped and the next
// one still runs. Called whenever a store is opened, and after a restore (ProvBase).
void upgradeSchema(Database& db);

} // namespace tavrel::db
