#include "sending_rules.h"

#include "core/settings/settings.h"
#include "core/text/numbers.h"

namespace tavrel::sms {
namespace {

const QString kSection = QStringLiteral("Otp");
const QString kFrom = QStringLiteral("QuietFrom");
const QString kTo = QStringLiteral("QuietTo");
const QString kTimeFormat = QStringLiteral("HH:mm");

QTime readTime(const QString& text)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, kTimeFormat);
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("H:mm"));
    return time;
}

bool isMailRow(const OutgoingRow& row)
{
    return row.address.contains(u'@');
}

} // namespace

bool QuietHours::contains(const QTime& moment) const
{
    if (from == to)
        return false;
    if (from < to)
        return moment >= from && moment < to;
    return moment >= from || moment < to;
}

QString QuietHours::nowText() const
{
    return QStringLiteral("Сейчас ночное время (%1–%2).")
        .arg(from.toString(kTimeFormat), to.toString(kTimeFormat));
}

std::optional<QuietHours> quietHours(const settings::Settings& settings)
{
    const QTime from = readTime(settings.value(kSection, kFrom));
    const QTime to = readTime(settings.value(kSection, kTo));
    if (!from.isValid() || !to.isValid() || from == to)
        return std::nullopt;
    return QuietHours{from, to};
}

void setQuietHours(const settings::Settings& settings, const std::optional<QuietHours>& hours)
{
    settings.setValue(kSection, kFrom, hours ? hours->from.toString(kTimeFormat) : QString());
    settings.setValue(kSection, kTo, hours ? hours->to.toString(kTimeFormat) : QString());
}

QString quietHoursQuestion(const QuietHours& hours)
{
    return hours.nowText() + QStringLiteral(" Отправить всё равно?");
}

QList<OutgoingRow> rowsToSend(const QList<OutgoingRow>& rows, const QList<int>& selection,
                              bool selectedOnly)
{
    QList<OutgoingRow> out;
    for (int i = 0; i < rows.size(); ++i)
        if ((!selectedOnly || selection.contains(i)) && rows[i].waiting())
            out.append(rows[i]);
    return out;
}

QString costPreview(const QList<OutgoingRow>& rows, const settings::Settings& settings)
{
    qint64 sms = 0;
    for (const OutgoingRow& r : rows)
        if (!isMailRow(r))
            sms += r.smsParts.value_or(1);
    QString text = QStringLiteral("%1 сообщений, %2 SMS").arg(rows.size()).arg(sms);
    const std::optional<qint64> price =
        text::wholeNumber(settings.value(QStringLiteral("Opl"), QStringLiteral("os")));
    if (price)
        text += QStringLiteral(", около %1 руб.").arg(sms * *price);
    return text;
}

} // namespace tavrel::sms
