#pragma once
// Whole numbers typed by users or read from files: a bad text never throws, it yields the fallback.

#include <QString>

#include <optional>

namespace tavrel::text {

// The whole number in the text (blanks around it allowed), or the fallback.
inline int toIntOr(const QString& text, int fallback = 0)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

inline qint64 toLongOr(const QString& text, qint64 fallback = 0)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

// The whole number in the text (blanks around it allowed), or nothing.
inline std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace tavrel::text
