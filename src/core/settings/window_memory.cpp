#include "window_memory.h"

#include "core/text/numbers.h"

#include <array>

namespace tavrel::settings {
namespace {

constexpr std::array kJournals = {Journal::PupilRegister, Journal::GradeJournal,
                                  Journal::PaymentJournal, Journal::SendJournal,
                                  Journal::Timetable};

QString keyOf(Selector selector)
{
    return selector == Selector::Klass ? QStringLiteral("klass") : QStringLiteral("scho");
}

} // namespace

bool hasAllEntry(Journal journal, Selector selector)
{
    switch (journal) {
    case Journal::SendJournal:
        return selector == Selector::Klass;
    case Journal::Timetable:
        return false;
    default:
        return true;
    }
}

QString memorySection(Journal journal)
{
    switch (journal) {
    case Journal::PupilRegister:
        return QStringLiteral("gu");
    case Journal::GradeJournal:
        return QStringLiteral("go");
    case Journal::PaymentJournal:
        return QStringLiteral("gop");
    case Journal::SendJournal:
        return QStringLiteral("gotp");
    case Journal::Timetable:
        return QStringLiteral("ras");
    }
    return {};
}

int convertPosition(int position, bool fromHasAll, bool toHasAll)
{
    if (fromHasAll == toHasAll)
        return position;
    if (fromHasAll)
        return position > 0 ? position - 1 : 0;
    return position + 1;
}

int WindowMemory::position(Journal journal, Selector selector) const
{
    return text::toIntOr(m_settings.value(memorySection(journal), keyOf(selector)), 0);
}

bool WindowMemory::remember(Journal journal, Selector selector, int position, QString* error) const
{
    const QString key = keyOf(selector);
    bool ok = true;
    if (journal != Journal::SendJournal)
        ok = m_settings.setValue(memorySection(journal), key, QString::number(position), error);
    if (!ok || journal == Journal::SendJournal ||
        !m_settings.isOn(QStringLiteral("Par"), QStringLiteral("gu")))
        return ok;
    const bool fromHasAll = hasAllEntry(journal, selector);
    for (const Journal other : kJournals) {
        if (other == journal)
            continue;
        const int converted = convertPosition(position, fromHasAll, hasAllEntry(other, selector));
        ok =
            ok && m_settings.setValue(memorySection(other), key, QString::number(converted), error);
    }
    return ok;
}

} // namespace tavrel::settings
