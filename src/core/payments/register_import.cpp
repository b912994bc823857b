#include "register_import.h"

#include "paid_period.h"

#include "core/common/asker.h"
#include "core/db/database.h"
#include "core/db/dialect.h"
#include "core/db/prepared.h"
#include "core/db/work.h"
#include "core/settings/settings.h"
#include "core/text/cp1251.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

namespace tavrel::payments {
namespace {

constexpr QChar kTab = u'\t';
const QString kRegistersTable = QStringLiteral("tavrel_imported_registers");

QString kindCode(RegisterKind kind)
{
    return kind == RegisterKind::FreeKassa ? QStringLiteral("kassa") : QStringLiteral("cyberplat");
}

// What a line says before it is matched to a pupil; an empty `problem` when it was read.
struct ReadLine
{
    QDate paidOn;
    QString id;
    std::optional<qint64> amount;
    QString note;
    QString problem;
};

QString problemOf(const QDate& paidOn, const std::optional<qint64>& amount)
{
    if (!paidOn.isValid())
        return QStringLiteral("неверная дата оплаты");
    if (!amount)
        return QStringLiteral("неверная сумма");
    return QString();
}

// Roubles, a point, two digits of kopecks and one character more ("150.00р"): the roubles.
// A text of another shape is not read, rather than read wrong ("150.00" would give 15).
std::optional<qint64> freeKassaRoubles(const QString& text)
{
    const qsizetype n = text.size();
    if (n < 5 || (text[n - 4] != u'.' && text[n - 4] != u',') || !text[n - 3].isDigit() ||
        !text[n - 2].isDigit())
        return std::nullopt;
    return text::wholeNumber(text.first(n - 4));
}

// Field 2: the date with "/" between its parts in its first ten characters; field 3: the ID as it
// stands; field 4: roubles, a point, two digits of kopecks and one character more.
ReadLine readFreeKassa(const QString& line)
{
    ReadLine r;
    const QString dateText = fieldAt(line, kTab, 2).left(10).replace(u'/', u'.');
    r.paidOn = text::parseFullDate(dateText);
    r.id = fieldAt(line, kTab, 3);
    r.amount = freeKassaRoubles(fieldAt(line, kTab, 4));
    r.problem = problemOf(r.paidOn, r.amount);
    if (r.problem.isEmpty())
        r.note = QStringLiteral("Дата оплаты:") + dateText + QStringLiteral(" сумма:") +
                 QString::number(*r.amount);
    return r;
}

// Field 2: the ID with blanks around it; field 3: roubles before the first comma; field 4: the
// date in its first ten characters.
ReadLine readCyberPlat(const QString& line)
{
    ReadLine r;
    r.id = fieldAt(line, kTab, 2).trimmed();
    r.amount = text::wholeNumber(fieldAt(line, kTab, 3).section(u',', 0, 0));
    r.paidOn = text::parseFullDate(fieldAt(line, kTab, 4).left(10));
    r.problem = problemOf(r.paidOn, r.amount);
    if (r.problem.isEmpty())
        r.note = QStringLiteral("Сумма оплаты:") + QString::number(*r.amount);
    return r;
}

struct Period
{
    QDate from;
    QDate to;
};

// The pupils that carry an ID, found by the ID ignoring letter case (the first entered wins when
// several share one), with their periods as they stand.
struct PupilIndex
{
    QHash<QString, qint64> keyById;
    QHash<qint64, Period> periods;
};

std::optional<PupilIndex> loadPupils(const db::Database& db, QString* error)
{
    QSqlQuery q =
        db.run(QStringLiteral(
                   "SELECT Schet, Pass, s, po FROM Ucheniki WHERE Pass IS NOT NULL ORDER BY Schet"),
               {}, error);
    if (!q.isActive())
        return std::nullopt;
    PupilIndex index;
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        const QString id = q.value(1).toString().toLower();
        if (!index.keyById.contains(id))
            index.keyById.insert(id, key);
        index.periods.insert(
            key, {db::Dialect::readDate(q.value(2)), db::Dialect::readDate(q.value(3))});
    }
    return index;
}

// Walks the applied lines in order, from the periods as they stand: a pupil without a start gets
// the payment date and the paid days from there, otherwise the end moves on (an empty end stays
// empty). Returns the number of the first line whose end leaves the calendar, or 0.
int settlePeriods(QList<RegisterLine>& lines, QHash<qint64, Period> periods)
{
    for (RegisterLine& line : lines) {
        if (line.verdict != LineVerdict::Applied)
            continue;
        Period& p = periods[line.pupilKey];
        if (!p.from.isValid()) {
            p.from = line.paidOn;
            p.to = line.paidOn.addDays(line.days);
        } else if (p.to.isValid()) {
            p.to = p.to.addDays(line.days);
        }
        if (p.to.isValid() && !isStorableDate(p.to))
            return line.number;
        line.newFrom = p.from;
        line.newTo = p.to;
    }
    return 0;
}

QString lineRefusal(const RegisterLine& line, int moreRefused)
{
    QString text = QStringLiteral("Строка %1 реестра не прочитана (%2): «%3».")
                       .arg(line.number)
                       .arg(line.reason, line.text);
    if (moreRefused > 0)
        text += QStringLiteral(" Не прочитаны ещё строк: %1.").arg(moreRefused);
    return text + QStringLiteral(" Реестр не загружен, ни одна оплата не внесена.");
}

std::optional<QDate> previousImport(const db::Database& db, const QByteArray& hash)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT loaded FROM tavrel_imported_registers "
                                        "WHERE hash = ? ORDER BY Schet DESC"),
                         {QString::fromLatin1(hash)});
    if (!q.next())
        return std::nullopt;
    return db::Dialect::readDate(q.value(0));
}

void planLine(RegisterPlan& plan, RegisterLine& line, qint64 dayPrice, const PupilIndex& pupils)
{
    if (line.text.trimmed().isEmpty()) {
        line.verdict = LineVerdict::Blank;
        line.reason = QStringLiteral("пустая строка");
        return;
    }
    const ReadLine read =
        plan.kind == RegisterKind::FreeKassa ? readFreeKassa(line.text) : readCyberPlat(line.text);
    line.paidOn = read.paidOn;
    line.id = read.id;
    line.note = read.note;
    if (!read.problem.isEmpty()) {
        line.verdict =
            plan.kind == RegisterKind::FreeKassa ? LineVerdict::Refused : LineVerdict::Unreadable;
        line.reason = read.problem;
        return;
    }
    line.amount = *read.amount;
    line.days = line.amount / dayPrice;
    const auto found = pupils.keyById.constFind(line.id.toLower());
    if (found == pupils.keyById.constEnd()) {
        line.verdict = LineVerdict::UnknownId;
        line.reason = QStringLiteral("нет ученика с ID «%1»").arg(line.id);
        return;
    }
    line.pupilKey = *found;
}

QList<QString> splitLines(const QByteArray& content)
{
    QList<QString> lines = text::fromCp1251(content).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line break that ends the last line
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

} // namespace

QString registerKindName(RegisterKind kind)
{
    return kind == RegisterKind::FreeKassa ? QStringLiteral("Свободная касса")
                                           : QStringLiteral("CyberPlat");
}

QString fieldAt(const QString& text, QChar separator, int n)
{
    if (n < 1)
        return QString();
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0)
            return QString();
        start = at + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

int RegisterPlan::appliedCount() const
{
    return int(std::count_if(lines.begin(), lines.end(), [](const RegisterLine& l) {
        return l.verdict == LineVerdict::Applied;
    }));
}

int RegisterPlan::skippedCount() const
{
    return int(std::count_if(lines.begin(), lines.end(), [](const RegisterLine& l) {
        return l.verdict == LineVerdict::UnknownId || l.verdict == LineVerdict::Unreadable ||
               l.verdict == LineVerdict::Blank;
    }));
}

RegisterPlan planRegister(const db::Database& db, const settings::Settings& settings,
                          RegisterKind kind, const QByteArray& content, const QString& fileName)
{
    RegisterPlan plan;
    plan.kind = kind;
    plan.fileName = fileName;
    plan.hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();

    // With the default fee of 100 a month, three roubles buy one day.
    const qint64 dayPrice =
        text::toLongOr(settings.value(QStringLiteral("Opl"), QStringLiteral("Month"))) / 30;
    if (dayPrice <= 0) {
        plan.refusal =
            kFeeTooSmall + QStringLiteral(" (меньше 30 руб. в месяц). Реестр не загружен.");
        return plan;
    }
    QString error;
    const std::optional<PupilIndex> pupils = loadPupils(db, &error);
    if (!pupils) {
        plan.refusal = error;
        return plan;
    }
    const QList<QString> texts = splitLines(content);
    plan.lines.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        RegisterLine line;
        line.number = i + 1;
        line.text = texts[i];
        planLine(plan, line, dayPrice, *pupils);
        plan.lines << line;
    }

    const RegisterLine* firstRefused = nullptr;
    int refused = 0;
    for (const RegisterLine& l : plan.lines)
        if (l.verdict == LineVerdict::Refused && refused++ == 0)
            firstRefused = &l;
    if (firstRefused) {
        plan.refusal = lineRefusal(*firstRefused, refused - 1);
        return plan;
    }
    if (const int beyond = settlePeriods(plan.lines, pupils->periods)) {
        RegisterLine& line = plan.lines[beyond - 1];
        line.verdict = LineVerdict::Refused;
        line.reason = QStringLiteral("срок оплаты выходит за пределы календаря");
        plan.refusal = lineRefusal(line, 0);
        return plan;
    }
    plan.importedBefore = previousImport(db, plan.hash);
    return plan;
}

QString repeatQuestion(const QDate& importedOn)
{
    return QStringLiteral("Этот реестр уже загружен %1. Загрузить ещё раз?")
        .arg(text::fullDate(importedOn));
}

bool applyRegister(db::Database& db, const RegisterPlan& plan, const QDate& today, QString* error)
{
    if (!plan.canApply())
        return fail(error, plan.refusal);
    db::Transaction tx(db);
    if (!tx.isOpen())
        return fail(error, tx.error());
    // The periods are worked out again inside the unit: another workstation may have changed a
    // pupil since the register was read.
    const std::optional<PupilIndex> pupils = loadPupils(db, error);
    if (!pupils)
        return false;
    QList<RegisterLine> lines = plan.lines;
    if (const int beyond = settlePeriods(lines, pupils->periods))
        return fail(error, QStringLiteral("Строка %1 реестра: срок оплаты выходит за пределы "
                                          "календаря. Реестр не загружен.")
                               .arg(beyond));
    const bool withAmount = plan.kind == RegisterKind::FreeKassa;
    db::Prepared update(db, withAmount ? QStringLiteral("UPDATE Ucheniki SET s = ?, po = ?, "
                                                        "prim = ?, summa = ? WHERE Schet = ?")
                                       : QStringLiteral("UPDATE Ucheniki SET s = ?, po = ?, "
                                                        "prim = ? WHERE Schet = ?"));
    int applied = 0;
    for (const RegisterLine& line : lines) {
        if (line.verdict != LineVerdict::Applied)
            continue;
        QVariantList values = {line.newFrom, line.newTo, line.note};
        if (withAmount)
            values << QString::number(line.amount);
        values << line.pupilKey;
        if (!update.run(values, error))
            return false;
        ++applied;
    }
    if (applied > 0) {
        const QString file = QFileInfo(plan.fileName).fileName().left(255);
        if (!db.run(QStringLiteral("INSERT INTO tavrel_imported_registers "
                                   "(hash, kind, file, loaded, lines) VALUES (?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(plan.hash), kindCode(plan.kind), file, db.date(today),
                     applied},
                    error)
                 .isActive())
            return false;
    }
    return tx.commit(error);
}

QString importSummary(const RegisterPlan& plan)
{
    int unknown = 0;
    int unreadable = 0;
    int blank = 0;
    for (const RegisterLine& l : plan.lines) {
        unknown += l.verdict == LineVerdict::UnknownId;
        unreadable += l.verdict == LineVerdict::Unreadable;
        blank += l.verdict == LineVerdict::Blank;
    }
    QString text = kImportDone + QStringLiteral("\nВнесено оплат: %1.").arg(plan.appliedCount());
    if (plan.skippedCount() == 0)
        return text;
    QStringList why;
    if (unknown)
        why << QStringLiteral("ID не найден: %1").arg(unknown);
    if (unreadable)
        why << QStringLiteral("не прочитано: %1").arg(unreadable);
    if (blank)
        why << QStringLiteral("пустых: %1").arg(blank);
    return text + QStringLiteral("\nПропущено строк: %1 (%2).")
                      .arg(plan.skippedCount())
                      .arg(why.join(QStringLiteral(", ")));
}

ImportOutcome importRegisterFile(db::Database& db, const settings::Settings& settings,
                                 RegisterKind kind, const QString& path, Asker& asker,
                                 const QDate& today)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {
            false,
            QStringLiteral("Не удалось открыть файл реестра %1: %2").arg(path, file.errorString())};
    const RegisterPlan plan = planRegister(db, settings, kind, file.readAll(), path);
    if (!plan.canApply())
        return {false, plan.refusal};
    if (plan.importedBefore && !asker.confirm(repeatQuestion(*plan.importedBefore)))
        return {false, QString()};
    QString error;
    if (!applyRegister(db, plan, today, &error))
        return {false, error};
    return {true, importSummary(plan)};
}

} // namespace tavrel::payments
