#pragma once
// How a long operation (composition, delivery, an import or an export) ended.

#include <QString>

namespace tavrel {

struct OperationResult
{
    enum Outcome {
        Done,    // ran to the end
        Stopped, // the user stopped it
        Failed,  // it could not go on; `message` says why
    };

    Outcome outcome = Done;
    QString message;

    bool done() const { return outcome == Done; }
    void setStopped() { outcome = Stopped; }
    void setFailed(const QString& why)
    {
        outcome = Failed;
        message = why;
    }
};

} // namespace tavrel
