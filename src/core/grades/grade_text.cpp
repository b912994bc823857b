#include "grade_text.h"

namespace tavrel::grades {
namespace {

QStringList numbers()
{
    QStringList out;
    for (int n = 12; n >= 1; --n)
        out << QString::number(n);
    return out;
}

} // namespace

QStringList firstGrades()
{
    return numbers() << QStringLiteral("H");
}

QStringList secondGrades()
{
    return numbers() << QStringLiteral("Hет");
}

QString composeGrade(const GradeChoice& choice)
{
    QString text = choice.first;
    if (choice.firstMinus)
        text += u'-';
    // A second list emptied by hand means no second grade, not a dangling "/".
    const bool hasSecond = choice.secondPosition < kNoSecondGrade && !choice.second.isEmpty();
    if (hasSecond) {
        text += u'/' + choice.second;
        if (choice.secondMinus)
            text += u'-';
    }
    return text;
}

} // namespace tavrel::grades
