#pragma once
// Report composition: the unsent grades, messages and homework of a period become the parents'
// reports in the outgoing list (table Otch), which each run empties and fills again.

#include "composition_request.h"
#include "core/common/operation_result.h"

#include <QString>

#include <functional>

namespace tavrel::db {
class Database;
}
namespace tavrel::settings {
class Settings;
}

namespace tavrel::sms {

struct CompositionProgress
{
    int done = 0;     // pupils handled so far, skipped ones included
    int total = 0;    // pupils selected
    int smsTotal = 0; // SMS parts of the reports made so far
};

// Called once before the first pupil and after each one; returning false stops the run.
using ProgressCallback = std::function<bool(const CompositionProgress&)>;

// Stopped by the callback or failed: the outgoing list was left as it was.
struct CompositionResult : OperationResult
{
    int candidates = 0;
    int smsTotal = 0;
    int rows = 0;
};

// Selects the pupils, composes each paid-up pupil's report and replaces the
// outgoing list with the new rows in one transaction. A failed or stopped run leaves the
// previous list as it was, and so does a run that finds another workstation composing or
// sending (Obnov).
CompositionResult composeReports(db::Database& db, const settings::Settings& settings,
                                 const CompositionRequest& request,
                                 const ProgressCallback& progress = {});

// The send journal's counter label after a run: "Всего: N".
QString candidatesText(int candidates);
// The status line of the run: " Всего СМС N".
QString smsTotalText(int smsTotal);

} // namespace tavrel::sms
