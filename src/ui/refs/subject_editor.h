#pragma once
// The subject editor of the subject list, for a new subject (mode 0) or the current
// one (mode 1) (TForm50).

#include "fields_dialog.h"

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel {
class Asker;
}

namespace tavrel::ui {

class SubjectEditor : public FieldsDialog
{
    Q_OBJECT

public:
    SubjectEditor(db::Database& db, Asker& asker, QWidget* parent = nullptr);

    // Mode 0 empties both fields; mode 1 edits the row of `key` and shows its values.
    void setMode(int mode, qint64 key = 0, const QString& subject = {},
                 const QString& shortName = {});
    int mode() const { return m_mode; }

    // The key of the row the last OK stored.
    std::optional<qint64> storedKey() const { return m_stored; }

    // Stores the fields; the editor closes whether or not they could be stored.
    void accept() override;

private:
    db::Database& m_db;
    Asker& m_asker;
    int m_mode = 0;
    qint64 m_key = 0;
    std::optional<qint64> m_stored;
};

} // namespace tavrel::ui
