#include "rights_binder.h"

#include "ui/app_context.h"

#include <QAction>
#include <QWidget>

namespace tavrel::ui {
namespace {

void setEnabled(QObject* control, bool enabled)
{
    if (auto* action = qobject_cast<QAction*>(control))
        action->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setEnabled(enabled);
}

bool isEnabled(const QObject* control)
{
    if (auto* action = qobject_cast<const QAction*>(control))
        return action->isEnabled();
    if (auto* widget = qobject_cast<const QWidget*>(control))
        return widget->isEnabled();
    return false;
}

} // namespace

void RightsBinder::bind(QObject* control, const QString& rightCode, bool available)
{
    m_entries.append({control, rightCode, available});
    setEnabled(control, available);
}

void RightsBinder::setAvailable(QObject* control, bool available)
{
    for (Entry& e : m_entries)
        if (e.control == control)
            e.available = available;
}

void RightsBinder::apply(const AppContext& ctx)
{
    security::UserStore users(ctx.db);
    apply(security::restrictionsFor(users, ctx.signedInUser));
}

void RightsBinder::apply(const std::optional<security::RightSet>& restrictions)
{
    for (const Entry& e : std::as_const(m_entries)) {
        if (!e.control)
            continue;
        const bool granted =
            !restrictions || e.right.isEmpty() || restrictions->value(e.right, false);
        setEnabled(e.control, e.available && granted);
    }
}

bool RightsBinder::allows(const QObject* control) const
{
    return control && isEnabled(control);
}

} // namespace tavrel::ui
