// journal: the monthly grade journal's sheet printed or copied to a workbook, and a grade entered
// as a key of the sheet enters it, with the journal's rights.

#include "cli.h"

#include "core/db/database.h"
#include "core/journal/grade_sheet.h"
#include "core/journal/journal_entry.h"
#include "core/records/record_source.h"
#include "core/refs/reference_list.h"
#include "core/text/dates.h"
#include "io/workbook/grade_journal_sheet.h"
#include "io/workbook/xlsx_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrel::cli {
namespace {

const QString kJson = QStringLiteral("json");
const QString kJournalRight = QStringLiteral("goo");
const QString kNewGradeRight = QStringLiteral("go1");

// A whole number option within its bounds; nothing after a usage message.
std::optional<int> numberOption(Context& ctx, const QMap<QString, QString>& args,
                                const QString& name, int low, int high, int fallback)
{
    if (!args.contains(name))
        return fallback;
    bool ok = false;
    const int n = args.value(name).toInt(&ok);
    if (ok && n >= low && n <= high)
        return n;
    ctx.wrongUsage(QStringLiteral("--%1: нужно число от %2 до %3.").arg(name).arg(low).arg(high));
    return std::nullopt;
}

std::optional<journal::SheetRequest> sheetRequest(Context& ctx, const QMap<QString, QString>& args)
{
    const auto year = numberOption(ctx, args, QStringLiteral("year"), 2000, 2100, 0);
    if (!year)
        return std::nullopt;
    const auto month = numberOption(ctx, args, QStringLiteral("month"), 1, 12, 0);
    if (!month)
        return std::nullopt;
    if (*year == 0 || *month == 0) {
        ctx.wrongUsage(QStringLiteral("Укажите --year ГОД и --month МЕСЯЦ."));
        return std::nullopt;
    }
    return journal::SheetRequest{*year, *month, args.value(QStringLiteral("school")),
                                 args.value(QStringLiteral("class")),
                                 args.value(QStringLiteral("subject"))};
}

QJsonObject rowJson(const journal::SheetRow& r, int from, int to)
{
    QJsonObject days;
    for (int day = from; day <= to; ++day)
        if (!r.days[day - 1].isEmpty())
            days.insert(QString::number(day), r.days[day - 1]);
    QJsonObject out{{QStringLiteral("ssil"), r.pupilKey}, {QStringLiteral("scho"), r.school},
                    {QStringLiteral("klass"), r.klass},   {QStringLiteral("fam"), r.surname},
                    {QStringLiteral("ima"), r.firstName}, {QStringLiteral("otch"), r.patronymic},
                    {QStringLiteral("days"), days}};
    if (r.paidUntil.isValid())
        out.insert(QStringLiteral("po"), text::fullDate(r.paidUntil));
    return out;
}

// The names and the days from..to as a table of aligned columns.
void printTable(QTextStream& out, const QList<journal::SheetRow>& rows, int from, int to)
{
    QList<QStringList> table{
        {QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество")}};
    for (int day = from; day <= to; ++day)
        table.front() << QString::number(day);
    for (const journal::SheetRow& r : rows) {
        QStringList line{r.surname, r.firstName, r.patronymic};
        for (int day = from; day <= to; ++day)
            line << r.days[day - 1];
        table << line;
    }
    QList<qsizetype> widths(table.front().size(), 0);
    for (const QStringList& line : table)
        for (qsizetype c = 0; c < line.size(); ++c)
            widths[c] = qMax(widths[c], line[c].size());
    for (const QStringList& line : table) {
        QStringList padded;
        for (qsizetype c = 0; c < line.size(); ++c)
            padded << line[c].leftJustified(widths[c]);
        QString text = padded.join(u' ');
        while (text.endsWith(u' '))
            text.chop(1);
        out << text << '\n';
    }
}

int runSheet(Context& ctx, const QMap<QString, QString>& args)
{
    const auto request = sheetRequest(ctx, args);
    if (!request)
        return WrongUsage;
    if (!args.contains(QStringLiteral("subject")))
        return ctx.wrongUsage(QStringLiteral("Укажите --subject ПРЕДМЕТ."));
    const int days = journal::daysInMonth(request->year, request->month);
    const auto from = numberOption(ctx, args, QStringLiteral("from-day"), 1, days, 1);
    if (!from)
        return WrongUsage;
    const auto to = numberOption(ctx, args, QStringLiteral("to-day"), 1, days, days);
    if (!to)
        return WrongUsage;
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QString error;
    const auto rows = journal::buildSheet(*store, *request, &error);
    if (!rows)
        return ctx.fail(QStringLiteral("Журнал оценок не построен: %1").arg(error));
    if (args.contains(kJson)) {
        QJsonArray out;
        for (const journal::SheetRow& r : *rows)
            out.append(rowJson(r, *from, *to));
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("year"), request->year},
                                             {QStringLiteral("month"), request->month},
                                             {QStringLiteral("subject"), request->subject},
                                             {QStringLiteral("rows"), out}})
                       .toJson(QJsonDocument::Indented);
    } else {
        // "С" after "по" shows no day, as in the window.
        printTable(ctx.out, *rows, *from, *to);
    }
    ctx.out.flush();
    return Done;
}

int runExport(Context& ctx, const QMap<QString, QString>& args)
{
    const auto request = sheetRequest(ctx, args);
    if (!request)
        return WrongUsage;
    const bool allSubjects = args.contains(QStringLiteral("all-subjects"));
    if (allSubjects == args.contains(QStringLiteral("subject")))
        return ctx.wrongUsage(
            QStringLiteral("Укажите либо --subject ПРЕДМЕТ, либо --all-subjects."));
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QString error;
    std::optional<QList<journal::SheetRow>> rows;
    if (allSubjects) {
        const QStringList subjects = refs::names(*store, refs::List::Subjects, &error);
        if (error.isEmpty())
            rows = journal::buildAllSubjectsSheet(*store, *request, subjects, &error);
    } else {
        rows = journal::buildSheet(*store, *request, &error);
    }
    if (!rows)
        return ctx.fail(QStringLiteral("Журнал оценок не построен: %1").arg(error));
    const io::workbook::Workbook book = allSubjects ? io::workbook::allSubjectsWorkbook(*rows)
                                                    : io::workbook::gradeJournalWorkbook(*rows);
    const QString path = args.value(QStringLiteral("file"));
    if (!io::workbook::saveWorkbook(book, path, &error))
        return ctx.fail(error);
    ctx.out << "Записано строк: " << rows->size() << " в " << path << Qt::endl;
    return Done;
}

int runGrade(Context& ctx, const QMap<QString, QString>& args)
{
    bool ok = false;
    const qint64 key = args.value(QStringLiteral("pupil")).toLongLong(&ok);
    if (!ok)
        return ctx.wrongUsage(QStringLiteral("Ученик --pupil задаётся номером (ключом) ученика."));
    for (const char* required : {"date", "subject", "grade"})
        if (!args.contains(QLatin1String(required)))
            return ctx.wrongUsage(
                QStringLiteral("Укажите --date ДАТА, --subject ПРЕДМЕТ и --grade ОЦЕНКА."));
    const std::optional<QDate> date = dateOption(ctx, args, QStringLiteral("date"));
    if (!date)
        return WrongUsage;
    const QString grade = args.value(QStringLiteral("grade"));
    if (!journal::isKeyGrade(grade))
        return ctx.wrongUsage(QStringLiteral("Оценка «%1» не вводится клавишей журнала: допустимы "
                                             "1 … 12, H и HФ (латинская H).")
                                  .arg(grade));
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QString error;
    const std::optional<records::RecordSource> pupil =
        records::loadRecordSource(*store, key, &error);
    if (!pupil)
        return ctx.fail(error.isEmpty() ? QStringLiteral("Нет ученика с номером %1.").arg(key)
                                        : error);
    const auto stored = journal::enterGrade(*store,
                                            {key, pupil->klass, pupil->school, *date,
                                             args.value(QStringLiteral("subject")), grade,
                                             args.value(QStringLiteral("note"))},
                                            &error);
    if (!stored)
        return ctx.fail(QStringLiteral("Оценка не введена: %1").arg(error));
    ctx.out << "Оценка " << grade << " введена: " << pupil->fullName().trimmed() << ", "
            << text::fullDate(*date) << Qt::endl;
    return Done;
}

} // namespace

void registerJournalCommands(QList<Command>& list)
{
    const Option school{QStringLiteral("school"), QStringLiteral("ШКОЛА"),
                        QStringLiteral("школа (иначе все)")};
    const Option klass{QStringLiteral("class"), QStringLiteral("КЛАСС"),
                       QStringLiteral("класс (иначе все)")};
    const Option year{QStringLiteral("year"), QStringLiteral("ГОД"), QStringLiteral("год")};
    const Option month{QStringLiteral("month"), QStringLiteral("МЕСЯЦ"),
                       QStringLiteral("месяц, 1 … 12")};
    const Option subject{QStringLiteral("subject"), QStringLiteral("ПРЕДМЕТ"),
                         QStringLiteral("предмет")};
    // The longer names first: a command is found by its first words.
    list << Command{QStringLiteral("journal export"),
                    QStringLiteral("записать журнал оценок в книгу .xlsx, как «В Excel», или все "
                                   "предметы месяца, как «Выгрузка оценок на сайт»"),
                    {year,
                     month,
                     school,
                     klass,
                     subject,
                     {QStringLiteral("all-subjects"), QString(),
                      QStringLiteral("все предметы списка, строка на ученика и предмет")}},
                    runExport,
                    {{QStringLiteral("file"), QStringLiteral("FILE.xlsx"),
                      QStringLiteral("куда записать книгу")}},
                    {},
                    kJournalRight};
    list << Command{QStringLiteral("journal grade"),
                    QStringLiteral("ввести оценку, как клавиша в журнале оценок"),
                    {{QStringLiteral("pupil"), QStringLiteral("КЛЮЧ"),
                      QStringLiteral("ученик (номер ученика в базе)")},
                     {QStringLiteral("date"), QStringLiteral("ДАТА"), QStringLiteral("число")},
                     subject,
                     {QStringLiteral("grade"), QStringLiteral("ОЦЕНКА"),
                      QStringLiteral("1 … 12, H (пропуск) или HФ")},
                     {QStringLiteral("note"), QStringLiteral("ТЕКСТ"),
                      QStringLiteral("примечание к оценке (иначе нет)")}},
                    runGrade,
                    {},
                    kNewGradeRight,
                    kJournalRight};
    list << Command{
        QStringLiteral("journal"),
        QStringLiteral("журнал оценок за месяц: ученики и оценки по дням"),
        {year,
         month,
         school,
         klass,
         subject,
         {QStringLiteral("from-day"), QStringLiteral("N"), QStringLiteral("показать дни с этого")},
         {QStringLiteral("to-day"), QStringLiteral("N"), QStringLiteral("по этот день")},
         {kJson, QString(), QStringLiteral("вывести один документ JSON")}},
        runSheet,
        {},
        {},
        kJournalRight};
}

} // namespace tavrel::cli
