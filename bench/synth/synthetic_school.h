#pragma once
// A synthetic school (or a district of them) for benchmarks: deterministic from a seed, filled
// through the same core writers the program uses.

#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::synth {

struct SchoolSize
{
    int schools = 1;
    int classesPerSchool = 11;
    int pupils = 300;        // in all schools together
    int days = 42;           // calendar days of records, ending on `lastDay`
    int gradesPerPupil = 30; // spread over the school days of the span
    int messagesPerPupil = 2;
    int homeworkPerPupil = 4;
};

// "small" (tests), "school" (one school) and "district" (20 schools, 20,000 pupils, about
// 1,000,000 grade rows); nothing for an unknown name.
std::optional<SchoolSize> namedSize(const QString& name);

struct Counts
{
    qint64 pupils = 0;
    qint64 grades = 0;
    qint64 messages = 0;
    qint64 homework = 0;
    qint64 lessons = 0;
};

// Fills an empty store. Returns false with a message when a write fails; nothing is kept then.
bool generate(db::Database& db, const SchoolSize& size, quint64 seed, Counts* counts,
              QString* error);

} // namespace tavrel::synth
