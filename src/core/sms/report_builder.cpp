#include "report_builder.h"

#include "transliteration.h"

#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"

#include <QtNumeric>

namespace tavrel::sms {
namespace {

const QString kSecond = QStringLiteral("Второй");
const QString kThird = QStringLiteral("Третий");

constexpr int kUcs2Part = 70;
constexpr int kLatinPart = 160;

using text::wholeNumber;

int partsFor(qsizetype length, int partSize)
{
    return int((length + partSize - 1) / partSize);
}

// The steps of one report, in the order they append to the text.
class ReportBuilder
{
public:
    ReportBuilder(const RunOptions& o, const CompositionData& data, const ReportComposer& composer,
                  const Pupil& pupil)
        : m_o(o), m_f(o.format), m_data(data), m_composer(composer), m_pupil(pupil),
          m_records(data.records(pupil.key))
    {
    }

    PupilReport build()
    {
        header();
        nameLine();
        periodLine();
        reminders();
        const std::optional<QString> tariff = m_data.tariffOf(m_pupil.phoneText());
        if (tariff == kSecond || tariff == kThird)
            gradeBlock();
        messageBlock();
        if (tariff == kThird && !m_o.switches.on(Switch::NoHomework))
            homeworkBlock();
        lengthAndTransliteration();
        balanceLine();
        addressRows();
        return m_report;
    }

private:
    bool on(Flag f) const { return m_f.on(f); }
    bool on(Switch s) const { return m_o.switches.on(s); }

    QString date(const QDate& d) const { return m_composer.chosenDate(d); }

    QString transliteratedWhenAsked(const QString& s) const
    {
        return m_f.transliterate ? transliterate(s) : s;
    }

    void header()
    {
        if (!m_f.header.isEmpty())
            m_text = m_f.header + kCR;
    }

    void nameLine()
    {
        if (on(Flag::ClassName))
            m_text += m_pupil.klass + u' ';
        if (on(Flag::SurnameInitial))
            m_text += m_pupil.surname.left(1) + u' ';
        else if (on(Flag::Surname))
            m_text += m_pupil.surname + u' ';
        if (on(Flag::FirstNameInitial))
            m_text += m_pupil.firstName.left(1);
        else if (on(Flag::FirstName))
            m_text += m_pupil.firstName;
        if (on(Flag::PatronymicInitial))
            m_text += m_pupil.patronymic.left(1);
        else if (on(Flag::Patronymic))
            m_text += u' ' + m_pupil.patronymic;
        const bool anyName = on(Flag::SurnameInitial) || on(Flag::Surname) ||
                             on(Flag::FirstNameInitial) || on(Flag::FirstName) ||
                             on(Flag::PatronymicInitial) || on(Flag::Patronymic);
        // Brothers and sisters share a number: their parents tell the reports apart by name.
        if (anyName)
            m_text += kCR;
        else if (m_data.sharesMainNumber(m_pupil.phoneText()))
            m_text += m_pupil.firstName + kCR;
    }

    void periodLine()
    {
        if (on(Switch::NoDates) || !on(Flag::PeriodFirst))
            return;
        QString period = date(m_o.period.from);
        if (m_o.period.range)
            period += u'-' + date(m_o.period.to) + u';';
        if (!m_text.isEmpty() && !m_text.endsWith(kCR))
            m_text += kCR;
        m_text += period + kCR;
    }

    void reminders()
    {
        const Reminders& r = m_o.reminders;
        for (const QString& item : r.days.split(u',')) {
            const std::optional<qint64> days = wholeNumber(item);
            if (!days || !r.on || m_data.paidUntilOf(m_pupil.key) != m_o.today.addDays(*days))
                continue;
            QString reminder = r.text;
            if (r.withDate && m_pupil.paidUntil.isValid())
                reminder += u' ' + text::fullDate(m_pupil.paidUntil);
            if (r.withId && m_pupil.personalId)
                reminder += kCR + r.idLabel + u' ' + *m_pupil.personalId;
            m_text += transliteratedWhenAsked(reminder) + kCR;
        }
    }

    void gradeBlock()
    {
        const QList<Grade>& grades = m_records.grades;
        if (grades.isEmpty())
            return;
        m_gradesMark = true;
        const auto group = [](const Grade& g) { return std::pair(g.date, g.subjectRank); };
        for (qsizetype i = 0; i < grades.size(); ++i) {
            if (i == 0 || group(grades[i]) != group(grades[i - 1]))
                groupHead(grades[i]);
            gradeItem(grades[i]);
            if (i + 1 == grades.size() || group(grades[i + 1]) != group(grades[i]))
                m_text.back() = kCR; // the ";" of the group's last grade
        }
    }

    // Pieces are appended one by one: a report holds dozens of grades, and each joined
    // temporary would be made and thrown away per grade.
    void groupHead(const Grade& g)
    {
        if (!on(Switch::NoDates) && !on(Flag::PeriodFirst)) {
            m_text += date(g.date);
            m_text += u' ';
        }
        m_text += m_data.reportSubjectName(g.subject, on(Flag::ShortSubjectNames));
        m_text += u'-';
    }

    void gradeItem(const Grade& g)
    {
        if (on(Flag::PeriodFirst) && !on(Switch::NoDates)) {
            m_text += date(g.date);
            m_text += u' ';
        }
        m_text += g.grade;
        if (!g.note.isEmpty()) {
            m_text += u'(';
            m_text += QStringView(g.note).trimmed();
            m_text += u')';
        }
        m_text += u';';
    }

    void messageBlock()
    {
        const QList<Message>& messages = m_records.messages;
        if (messages.isEmpty())
            return;
        m_messagesMark = true;
        QString list;
        for (const Message& m : messages)
            list += (on(Flag::MessageDates) ? date(m.date) + u'-' : QString()) + m.text + u';';
        list.chop(1);
        if (!on(Flag::MessagesSeparate)) {
            m_text += list;
            return;
        }
        // The messages go as a row of their own, whether or not reports go to telephones.
        m_messagesMark = false;
        list = transliteratedWhenAsked(list);
        m_report.rows.append(ownRow(list, list.left(kShownLength)));
    }

    void homeworkBlock()
    {
        const QList<Homework>& homework = m_records.homework;
        if (homework.isEmpty())
            return;
        m_homeworkMark = true;
        QString block = QStringLiteral("ДЗ");
        if (!on(Switch::NoDates))
            block += u' ' + date(homework.front().date);
        for (const Homework& h : homework) {
            if (on(Switch::HomeworkTomorrow) && !m_data.inTomorrowsTimetable(m_pupil, h.subject))
                continue;
            if (h.text && h.subject)
                block += kCR + h.subject->trimmed();
            if (h.text && !h.text->isEmpty())
                block += u'-' + *h.text;
        }
        placeHomework(block);
    }

    void placeHomework(QString block)
    {
        if (!on(Switch::HomeworkSeparate)) {
            if (on(Switch::HomeworkFirst))
                m_text = block + m_text;
            else if (m_text.endsWith(kCR) || m_text.isEmpty())
                m_text += block;
            else
                m_text += kCR + block;
            return;
        }
        if (block.isEmpty() || !on(Switch::ToPhone))
            return;
        m_homeworkMark = false;
        block = transliteratedWhenAsked(block);
        const QString mess = m_pupil.klass + u' ' + block;
        // A long block is shown from its start, without the class; either way the shown text
        // must fit its column.
        const QString shown = block.size() <= kShownLength ? mess : block;
        m_report.rows.append(ownRow(mess, shown.left(kShownLength)));
    }

    void lengthAndTransliteration()
    {
        m_untransliterated = m_text;
        const bool translit =
            m_f.transliterate || (on(Switch::TranslitLong) && m_text.size() > kUcs2Part);
        if (translit) {
            m_text = transliterate(m_text);
            m_transliterated = true;
        }
        m_report.smsCount = partsFor(m_text.size(), translit ? kLatinPart : kUcs2Part);
    }

    void balanceLine()
    {
        if (!on(Switch::ShowBalance))
            return;
        if (!m_text.endsWith(kCR))
            m_text += kCR;
        if (const std::optional<qint64> rest =
                balanceAfter(m_pupil.balance, m_report.smsCount, m_o.price))
            m_text += QStringLiteral("Ост.") + QString::number(*rest);
    }

    void addressRows()
    {
        if (!m_gradesMark && !m_messagesMark && !m_homeworkMark)
            return;
        if (on(Switch::ToPhone)) {
            addReportRow(m_pupil.phoneText());
            for (const QString& extra : {m_pupil.phone2, m_pupil.phone3})
                if (!extra.isEmpty())
                    addReportRow(extra);
        }
        if (on(Switch::ToEmail) && !m_pupil.email.isEmpty()) {
            OutgoingRow row = ownRow(m_untransliterated, m_untransliterated.left(kShownLength));
            row.address = m_pupil.email;
            m_report.rows.append(row);
        }
    }

    void addReportRow(const QString& number)
    {
        OutgoingRow row = ownRow(m_text, m_text.left(kShownLength));
        row.address = number;
        row.smsParts = m_report.smsCount;
        row.transliterated = m_transliterated;
        m_report.rows.append(row);
    }

    // A waiting row to the main number.
    OutgoingRow ownRow(const QString& mess, const QString& shown) const
    {
        OutgoingRow row;
        row.klass = m_pupil.klass;
        row.surname = m_pupil.surname;
        row.firstName = m_pupil.firstName;
        row.address = m_pupil.phoneText();
        row.text = mess;
        row.shownText = shown;
        return row;
    }

    const RunOptions& m_o;
    const MessageFormat& m_f;
    const CompositionData& m_data;
    const ReportComposer& m_composer;
    const Pupil& m_pupil;
    const PupilRecords& m_records;

    QString m_text;
    QString m_untransliterated;
    bool m_gradesMark = false;
    bool m_messagesMark = false;
    bool m_homeworkMark = false;
    bool m_transliterated = false;
    PupilReport m_report;
};

} // namespace

Reminders readReminders(const settings::Settings& s)
{
    const QString section = QStringLiteral("Opl");
    Reminders r;
    r.on = s.isOn(section, QStringLiteral("Otp"));
    r.days = s.value(section, QStringLiteral("Za"));
    r.text = s.value(section, QStringLiteral("Mess"));
    r.withDate = s.isOn(section, QStringLiteral("Dat"));
    r.withId = s.isOn(section, QStringLiteral("id"));
    r.idLabel = s.value(section, QStringLiteral("idMess"));
    return r;
}

RunOptions readRunOptions(const settings::Settings& settings, const MessageFormat& format,
                          const CompositionRequest& request)
{
    RunOptions o;
    o.switches = readSwitches(settings);
    o.format = format;
    o.reminders = readReminders(settings);
    o.price = settings.value(QStringLiteral("Opl"), QStringLiteral("os"));
    o.period = request.period;
    o.today = request.today;
    return o;
}

PupilReport ReportComposer::reportFor(const Pupil& pupil) const
{
    return ReportBuilder(m_options, m_data, *this, pupil).build();
}

QString ReportComposer::chosenDate(const QDate& day) const
{
    auto it = m_dates.constFind(day.toJulianDay());
    if (it != m_dates.cend())
        return *it;
    const MessageFormat& f = m_options.format;
    const QString text = !f.on(Flag::WithYear)    ? text::dayMonth(day)
                         : f.on(Flag::ShortDates) ? text::shortYearDate(day)
                                                  : text::fullDate(day);
    return *m_dates.insert(day.toJulianDay(), text);
}

int smsParts(qsizetype length, bool transliterated)
{
    return partsFor(length, transliterated ? kLatinPart : kUcs2Part);
}

std::optional<qint64> balanceAfter(const QString& balance, qint64 parts, const QString& price)
{
    const std::optional<qint64> b = wholeNumber(balance);
    const std::optional<qint64> p = wholeNumber(price);
    qint64 cost = 0;
    qint64 rest = 0;
    // A number too large to count with is as good as no number.
    if (!b || !p || qMulOverflow(*p, parts, &cost) || qSubOverflow(*b, cost, &rest))
        return std::nullopt;
    return rest;
}

} // namespace tavrel::sms
