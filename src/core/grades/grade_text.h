#pragma once
// The grade text of `Base.Ocenka`: a first grade, an optional minus, and optionally "/" with a
// second grade and its own minus.

#include <QString>
#include <QStringList>

namespace tavrel::grades {

// "12" … "1" and "H" (a Latin capital letter: an absence from the lesson).
QStringList firstGrades();
// "12" … "1" and, at kNoSecondGrade, "Hет" (a Latin H before Cyrillic letters): no second grade.
QStringList secondGrades();
inline constexpr int kNoSecondGrade = 12;

struct GradeChoice
{
    QString first;
    bool firstMinus = false;
    // The second list's text and its position in secondGrades(); -1 for a text typed into it.
    QString second;
    int secondPosition = kNoSecondGrade;
    bool secondMinus = false;
};

// "5", "4-", "5/4", "5-/4-" …
QString composeGrade(const GradeChoice& choice);

} // namespace tavrel::grades
