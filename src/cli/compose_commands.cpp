// compose and outbox: the parents' reports made as the send journal makes them, and the
// outgoing list they wait in.

#include "send_journal_commands.h"

#include "core/db/database.h"
#include "core/settings/settings.h"
#include "core/sms/composition.h"
#include "core/sms/outbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <optional>

namespace tavrel::cli {
namespace {

const QString kJson = QStringLiteral("json");

// The request of the send journal's tool bar; nothing after a usage message.
std::optional<sms::CompositionRequest> requestFrom(Context& ctx, const QMap<QString, QString>& args)
{
    // The --from check comes first so that a missing start date gets its own message; dateOption
    // prints the usage message itself when the text is not a date.
    if (!args.contains(QStringLiteral("from"))) {
        ctx.wrongUsage(QStringLiteral("Не указано начало периода: --from ДАТА."));
        return std::nullopt;
    }
    sms::CompositionRequest r;
    const std::optional<QDate> from = dateOption(ctx, args, QStringLiteral("from"));
    if (!from)
        return std::nullopt;
    r.period.from = *from;
    // Without --to the period is one day: `range` stays false and `to` keeps its default. With
    // --to both dates are taken and `range` is set, like the journal's «по» box.
    if (args.contains(QStringLiteral("to"))) {
        const std::optional<QDate> to = dateOption(ctx, args, QStringLiteral("to"));
        if (!to)
            return std::nullopt;
        r.period.to = *to;
        r.period.range = true;
    }
    // value() gives an empty string both for an absent option and for `--school ""`, so contains()
    // is what tells the two apart.
    const QString school = args.value(QStringLiteral("school"));
    const QString klass = args.value(QStringLiteral("class"));
    const bool hasSchool = args.contains(QStringLiteral("school"));
    const bool hasPupil = args.contains(QStringLiteral("pupil"));
    if (hasSchool && hasPupil) {
        ctx.wrongUsage(QStringLiteral("Укажите либо --school, либо --pupil."));
        return std::nullopt;
    }
    // --class is refused unless --school is given, and an empty --class is refused too. For
    // example, `--school 5 --class ""` is a usage error, not a whole-school request.
    if (args.contains(QStringLiteral("class")) && (!hasSchool || klass.isEmpty())) {
        ctx.wrongUsage(QStringLiteral("Класс --class указывается вместе со школой --school."));
        return std::nullopt;
    }
    if (hasSchool) {
        if (school.isEmpty()) {
            ctx.wrongUsage(QStringLiteral("Не указано название школы --school."));
            return std::nullopt;
        }
        // `klass` is empty here when --class was not given.
        r.scope = {sms::Scope::School, school, klass, std::nullopt};
    }
    if (hasPupil) {
        bool ok = false;
        // Any text that is not a whole number fails toLongLong, for example "12a", and is reported
        // as a usage error.
        const qint64 key = args.value(QStringLiteral("pupil")).toLongLong(&ok);
        if (!ok) {
            ctx.wrongUsage(QStringLiteral("Ученик --pupil задаётся номером (ключом) ученика."));
            return std::nullopt;
        }
        r.scope = {sms::Scope::Pupil, {}, {}, key};
    }
    // With neither --school nor --pupil, the scope keeps the default of CompositionRequest.
    return r;
}

// The keys are the journal's column names. "col" is JSON null when the part count is unknown, not
// 0.
QJsonObject rowJson(const sms::OutgoingRow& r, sms::DeliveryState delivery)
{
    return {{QStringLiteral("klass"), r.klass},
            {QStringLiteral("fam"), r.surname},
            {QStringLiteral("ima"), r.firstName},
            {QStringLiteral("tel"), r.address},
            {QStringLiteral("col"), r.smsParts ? QJsonValue(*r.smsParts) : QJsonValue()},
            {QStringLiteral("tr"), r.transliterated},
            {QStringLiteral("mess"), r.text},
            {QStringLiteral("otp"), r.sentMark},
            {QStringLiteral("status"), r.status},
            {QStringLiteral("delivery"), sms::deliveryStateText(delivery)}};
}

// A row as the journal's columns name it, then its text line by line.
void printRow(QTextStream& out, const sms::OutgoingRow& r, sms::DeliveryState delivery)
{
    out << "Класс: " << r.klass << "  Фамилия: " << r.surname << "  Имя: " << r.firstName
        << "  Телефон: " << r.address
        << "  СМС: " << (r.smsParts ? QString::number(*r.smsParts) : QStringLiteral("-"))
        << "  Транслит: " << (r.transliterated ? "да" : "нет");
    if (!r.sentMark.isEmpty())
        out << "  Отпр: " << r.sentMark;
    if (!r.status.isEmpty())
        out << "  Статус: " << r.status;
    if (delivery != sms::DeliveryState::None)
        out << "  Доставка: " << sms::deliveryStateText(delivery);
    // A copy is edited, so the row is left alone. Each \r in the text becomes a line break on
    // output.
    out << '\n' << QString(r.text).replace(u'\r', u'\n') << "\n\n";
}

// A row with no entry in `delivery` gets None. With the default empty map, every row does.
QJsonArray rowsJson(const QList<sms::OutgoingRow>& rows, const DeliveryStates& delivery = {})
{
    QJsonArray out;
    for (const sms::OutgoingRow& r : rows)
        out.append(rowJson(r, delivery.value(r.key, sms::DeliveryState::None)));
    return out;
}

int runCompose(Context& ctx, const QMap<QString, QString>& args)
{
    // requestFrom has already printed the usage message, so only the exit code is left to return.
    const std::optional<sms::CompositionRequest> request = requestFrom(ctx, args);
    if (!request)
        return WrongUsage;
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    const sms::CompositionResult result =
        sms::composeReports(*store, settings::Settings(ctx.dataFolder()), *request);
    // The failure message from composeReports is appended to the fixed text.
    if (!result.done())
        return ctx.fail(QStringLiteral("Сообщения не сформированы, прежний список отправки "
                                       "сохранён. %1")
                            .arg(result.message));
    // The rows are read back from the store after composing, not taken from `result`, so the
    // output shows what the outbox now holds.
    const std::optional<QList<sms::OutgoingRow>> rows = readOutbox(ctx, *store);
    if (!rows)
        return Failed;
    if (args.contains(kJson)) {
        // A freshly composed list has no delivery states, so rowsJson gets none. "candidates" and
        // "sms" are the totals from this compose run.
        const QJsonObject doc{{QStringLiteral("rows"), rowsJson(*rows)},
                              {QStringLiteral("candidates"), result.candidates},
                              {QStringLiteral("sms"), result.smsTotal}};
        ctx.out << QJsonDocument(doc).toJson(QJsonDocument::Indented);
        return Done;
    }
    for (const sms::OutgoingRow& r : *rows)
        printRow(ctx.out, r, sms::DeliveryState::None);
    ctx.out << sms::candidatesText(result.candidates) << '\n'
            << sms::smsTotalText(result.smsTotal) << Qt::endl;
    return Done;
}

int runOutbox(Context& ctx, const QMap<QString, QString>& args)
{
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    const std::optional<QList<sms::OutgoingRow>> rows = readOutbox(ctx, *store);
    if (!rows)
        return Failed;
    // Both reads print their own failure through ctx.fail, so only the exit code is returned here.
    const std::optional<DeliveryStates> delivery = readDeliveryStates(ctx, *store);
    if (!delivery)
        return Failed;
    if (args.contains(kJson)) {
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("rows"), rowsJson(*rows, *delivery)}})
                       .toJson(QJsonDocument::Indented);
        return Done;
    }
    for (const sms::OutgoingRow& r : *rows)
        printRow(ctx.out, r, delivery->value(r.key, sms::DeliveryState::None));
    ctx.out << "Всего строк: " << rows->size() << Qt::endl;
    return Done;
}

} // namespace

// Declared outside the anonymous namespace so that send and status can use it as well. It turns a
// load failure into a printed message and returns nothing, and the caller then returns Failed.
std::optional<QList<sms::OutgoingRow>> readOutbox(Context& ctx, const db::Database& db)
{
    QString error;
    std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(db, &error);
    if (!rows)
        ctx.fail(QStringLiteral("Не удалось прочитать список отправки: %1").arg(error));
    return rows;
}

std::optional<DeliveryStates> readDeliveryStates(Context& ctx, const db::Database& db)
{
    QString error;
    std::optional<DeliveryStates> states = sms::deliveryStates(db, &error);
    if (!states)
        ctx.fail(QStringLiteral("Не удалось прочитать отчёты о доставке: %1").arg(error));
    return states;
}

// Both commands need the send journal's right and take no positional arguments; one `json` switch
// is shared between them.
void registerComposeCommands(QList<Command>& list)
{
    const Option json{kJson, QString(), QStringLiteral("вывести один документ JSON")};
    list << Command{
        QStringLiteral("compose"),
        QStringLiteral("сформировать сообщения родителям в список отправки, как журнал отправки; "
                       "прежний список заменяется"),
        {{QStringLiteral("from"), QStringLiteral("ДАТА"), QStringLiteral("начало периода")},
         {QStringLiteral("to"), QStringLiteral("ДАТА"),
          QStringLiteral("конец периода (флажок «по»); без него период - один день")},
         {QStringLiteral("school"), QStringLiteral("ШКОЛА"),
          QStringLiteral("только записи этой школы (иначе всем)")},
         {QStringLiteral("class"), QStringLiteral("КЛАСС"),
          QStringLiteral("вместе с --school: только этого класса")},
         {QStringLiteral("pupil"), QStringLiteral("КЛЮЧ"),
          QStringLiteral("только этому ученику (номер ученика в базе)")},
         json},
        runCompose,
        {},
        kSendJournalRight};
    list << Command{QStringLiteral("outbox"),
                    QStringLiteral("показать список отправки в порядке журнала: класс, фамилия"),
                    {json},
                    runOutbox,
                    {},
                    kSendJournalRight};
}

} // namespace tavrel::cli
