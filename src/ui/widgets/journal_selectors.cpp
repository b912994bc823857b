#include "journal_selectors.h"

#include "core/refs/reference_list.h"
#include "ui/app_context.h"

#include <QComboBox>

namespace tavrel::ui {

using settings::Selector;

void fillJournalSelectors(const AppContext& ctx, settings::Journal journal,
                          const JournalSelectors& selectors, bool trimmed)
{
    const settings::WindowMemory memory(ctx.settings);
    const std::tuple<QComboBox*, refs::List, Selector> boxes[] = {
        {selectors.school, refs::List::Schools, Selector::Scho},
        {selectors.klass, refs::List::Classes, Selector::Klass}};
    for (const auto& [box, list, selector] : boxes) {
        box->clear();
        if (settings::hasAllEntry(journal, selector))
            box->addItem(QStringLiteral("Все"));
        for (const QString& name : refs::names(ctx.db, list))
            box->addItem(trimmed ? name.trimmed() : name);
        const int pos = memory.position(journal, selector);
        box->setCurrentIndex(pos >= 0 && pos < box->count() ? pos : 0);
    }
}

void rememberJournalSelector(const AppContext& ctx, settings::Journal journal, bool isClass,
                             int position)
{
    QString error;
    if (!settings::WindowMemory(ctx.settings)
             .remember(journal, isClass ? Selector::Klass : Selector::Scho, position, &error))
        ctx.asker.inform(error);
}

} // namespace tavrel::ui
