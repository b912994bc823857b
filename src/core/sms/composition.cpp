#include "composition.h"

#include "composition_data.h"
#include "message_format.h"
#include "outbox.h"
#include "outbox_lock.h"
#include "report_builder.h"

#include "core/db/database.h"

namespace tavrel::sms {
namespace {

// Up to the writing: every selected pupil whose paid period has not ended gets a
// report. Returns false when the callback stopped the run (sozd).
bool composeEach(const RunOptions& options, const CompositionData& data,
                 const QList<qint64>& candidates, const ProgressCallback& progress,
                 QList<OutgoingRow>& rows, int& smsTotal)
{
    const ReportComposer composer(options, data);
    CompositionProgress step{0, int(candidates.size()), 0};
    if (progress && !progress(step))
        return false;
    for (const qint64 key : candidates) {
        const Pupil* pupil = data.pupil(key);
        if (pupil && options.today <= data.paidUntilOf(key)) {
            const PupilReport report = composer.reportFor(*pupil);
            rows += report.rows;
            smsTotal += report.smsCount;
        }
        ++step.done;
        step.smsTotal = smsTotal;
        if (progress && !progress(step))
            return false;
    }
    return true;
}

CompositionResult failed(CompositionResult result, const QString& error)
{
    result.setFailed(error);
    return result;
}

} // namespace

CompositionResult composeReports(db::Database& db, const settings::Settings& settings,
                                 const CompositionRequest& request,
                                 const ProgressCallback& progress)
{
    CompositionResult result;
    // Taken before anything is read, so a refused run changes nothing.
    const OutboxLock lock(db, OutboxWork::Composing);
    if (!lock.held())
        return failed(result, lock.refusal());
    QString error;
    const std::optional<StoredFormat> format = loadFormat(db, &error);
    if (!format)
        return failed(result, error);
    const RunOptions options = readRunOptions(settings, format->effective(), request);

    CompositionData data;
    const int tomorrow =
        options.switches.on(Switch::HomeworkTomorrow) ? request.today.addDays(1).dayOfWeek() : 0;
    if (!data.load(db, request, tomorrow, &error))
        return failed(result, error);
    const QList<qint64> candidates = data.pupilsWithUnsentRecords();
    result.candidates = int(candidates.size());

    QList<OutgoingRow> rows;
    if (!composeEach(options, data, candidates, progress, rows, result.smsTotal)) {
        result.setStopped();
        return result;
    }
    if (!replaceOutbox(db, rows, request.period, &error))
        return failed(result, error);
    result.rows = int(rows.size());
    return result;
}

QString candidatesText(int candidates)
{
    return QStringLiteral("Всего: %1").arg(candidates);
}

QString smsTotalText(int smsTotal)
{
    return QStringLiteral(" Всего СМС %1").arg(smsTotal);
}

} // namespace tavrel::sms
