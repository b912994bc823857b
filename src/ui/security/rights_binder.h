#pragma once
// Enables a window's controls by the signed-in user's rights. Every journal window keeps one and
// applies it at each activation; the main window applies its own once after the login.

#include "core/security/user_store.h"

#include <QList>
#include <QPointer>

class QObject;

namespace tavrel::ui {

struct AppContext;

class RightsBinder
{
public:
    // A control (QAction or QWidget) governed by a right; an empty code means no right governs
    // it. A control that is not available yet (its window does not exist) stays disabled.
    void bind(QObject* control, const QString& rightCode, bool available = true);
    void setAvailable(QObject* control, bool available);

    // Sets every control's enabled state. With no one signed in and for "Администратор" every
    // available control is enabled; any other signed-in user gets the rights of that user's row.
    void apply(const AppContext& ctx);
    void apply(const std::optional<security::RightSet>& restrictions);

    // Whether the control may be used now (its enabled state after the last apply()).
    bool allows(const QObject* control) const;

private:
    struct Entry
    {
        QPointer<QObject> control;
        QString right;
        bool available;
    };
    QList<Entry> m_entries;
};

} // namespace tavrel::ui
