#pragma once
// What the send journal hands to composition: the period, the scope and the day it counts as
// today.

#include <QDate>
#include <QString>

#include <optional>

namespace tavrel::sms {

struct Period
{
    QDate from;
    QDate to;           // read only with `range`
    bool range = false; // the journal's check box "по"

    QDate last() const { return range ? to : from; }
};

struct Scope
{
    enum Kind { All, School, Pupil };

    Kind kind = All;
    QString school;
    QString klass;               // empty: every class of the school (the selector shows "Все")
    std::optional<qint64> pupil; // nothing while no pupil has been picked: then everyone
};

struct CompositionRequest
{
    Period period;
    Scope scope;
    // Paid periods, payment reminders and tomorrow's timetable are counted from this day.
    QDate today = QDate::currentDate();
};

} // namespace tavrel::sms
