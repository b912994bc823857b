// payments: the payment journal's and the paid-services window's operations — the three lists,
// a payment, the extension, the register imports and the total — with the journal's rights.

#include "cli.h"

#include "core/db/database.h"
#include "core/payments/paid_period.h"
#include "core/payments/paid_services.h"
#include "core/payments/payment_journal.h"
#include "core/payments/register_import.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace tavrel::cli {
namespace {

const QString kJson = QStringLiteral("json");
// The payment journal's right and the entry button's.
const QString kJournalRight = QStringLiteral("gp");
const QString kEntryRight = QStringLiteral("gp1");

QString day(const QDate& d)
{
    return d.isValid() ? text::fullDate(d) : QString();
}

std::optional<payments::ServiceList> listNamed(const QString& name)
{
    if (name == u"paid")
        return payments::ServiceList::Paid;
    if (name == u"expired")
        return payments::ServiceList::Expired;
    if (name == u"today")
        return payments::ServiceList::EndsToday;
    return std::nullopt;
}

QJsonObject serviceRowJson(const payments::ServiceRow& r)
{
    return {{QStringLiteral("key"), r.key},         {QStringLiteral("klass"), r.klass},
            {QStringLiteral("fam"), r.surname},     {QStringLiteral("ima"), r.firstName},
            {QStringLiteral("otch"), r.patronymic}, {QStringLiteral("nomer"), r.phone},
            {QStringLiteral("s"), day(r.from)},     {QStringLiteral("po"), day(r.to)},
            {QStringLiteral("otp"), r.sent},        {QStringLiteral("prim"), r.note}};
}

int runList(Context& ctx, const QMap<QString, QString>& args)
{
    const std::optional<payments::ServiceList> list = listNamed(args.value(QStringLiteral("list")));
    if (!list)
        return ctx.wrongUsage(QStringLiteral("Неизвестный список: %1. Укажите paid, expired или "
                                             "today.")
                                  .arg(args.value(QStringLiteral("list"))));
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QString error;
    const auto rows = payments::openServiceList(*store, *list, QDate::currentDate(), &error);
    if (!rows)
        return ctx.fail(QStringLiteral("Список не прочитан: %1").arg(error));
    if (args.contains(kJson)) {
        QJsonArray out;
        for (const payments::ServiceRow& r : *rows)
            out.append(serviceRowJson(r));
        ctx.out << QJsonDocument(
                       QJsonObject{{QStringLiteral("list"), payments::serviceListLabel(*list)},
                                   {QStringLiteral("rows"), out}})
                       .toJson(QJsonDocument::Indented);
        return Done;
    }
    ctx.out << payments::serviceListLabel(*list) << '\n';
    for (const payments::ServiceRow& r : *rows)
        ctx.out << r.klass << '\t' << r.surname << '\t' << r.firstName << '\t' << r.patronymic
                << '\t' << r.phone << '\t' << day(r.from) << '\t' << day(r.to) << '\t' << r.note
                << '\n';
    ctx.out << payments::serviceCountText(int(rows->size())).trimmed() << Qt::endl;
    return Done;
}

// The end of the period: --to as given, else the payment entry's computation from the amount.
std::optional<QDate> paidUntil(Context& ctx, const QMap<QString, QString>& args, const QDate& from,
                               const QString& amount)
{
    if (args.contains(QStringLiteral("to")))
        return dateOption(ctx, args, QStringLiteral("to"));
    const payments::PaidUntil computed = payments::computePaidUntil(
        payments::readFeeTerms(settings::Settings(ctx.dataFolder())), from, amount);
    if (computed.end)
        return computed.end;
    ctx.fail(computed.problem.isEmpty()
                 ? QStringLiteral("Расчёт срока по сумме выключен (флажок «Считать:» в настройке "
                                  "журнала оплаты): укажите --to ДАТА.")
                 : computed.problem + QStringLiteral(": укажите --to ДАТА."));
    return std::nullopt;
}

int runPay(Context& ctx, const QMap<QString, QString>& args)
{
    bool ok = false;
    const qint64 key = args.value(QStringLiteral("pupil")).toLongLong(&ok);
    if (!ok)
        return ctx.wrongUsage(QStringLiteral("Ученик --pupil задаётся номером (ключом) ученика."));
    if (!args.contains(QStringLiteral("from")) || !args.contains(QStringLiteral("amount")))
        return ctx.wrongUsage(QStringLiteral("Укажите --from ДАТА и --amount СУММА."));
    const std::optional<QDate> from = dateOption(ctx, args, QStringLiteral("from"));
    if (!from)
        return WrongUsage;
    if (args.contains(QStringLiteral("to")) && !dateOption(ctx, args, QStringLiteral("to")))
        return WrongUsage;
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QString error;
    const std::optional<payments::JournalRow> row = payments::findJournalRow(*store, key, &error);
    if (!row)
        return ctx.fail(error);
    payments::PaymentEntry entry = payments::entryFor(*row, QDate::currentDate());
    entry.from = *from;
    entry.amount = args.value(QStringLiteral("amount"));
    if (args.contains(QStringLiteral("note")))
        entry.note = args.value(QStringLiteral("note"));
    const std::optional<QDate> to = paidUntil(ctx, args, entry.from, entry.amount);
    if (!to)
        return Failed;
    entry.to = *to;
    if (!payments::storePayment(*store, key, entry, &error))
        return ctx.fail(QStringLiteral("Оплата не внесена: %1").arg(error));
    ctx.out << "Оплата внесена: " << payments::entryCaption(*row) << ", с " << day(entry.from)
            << " по " << day(entry.to) << ", сумма " << entry.amount << Qt::endl;
    return Done;
}

// The journal's list for --school and --class; nothing after a printed failure.
std::optional<QList<payments::JournalRow>> shownRows(Context& ctx, db::Database& store,
                                                     const QMap<QString, QString>& args)
{
    QString error;
    auto rows = payments::loadJournal(
        store, {args.value(QStringLiteral("class")), args.value(QStringLiteral("school")), {}, {}},
        &error);
    if (!rows)
        ctx.fail(QStringLiteral("Журнал оплаты не прочитан: %1").arg(error));
    return rows;
}

int runExtend(Context& ctx, const QMap<QString, QString>& args)
{
    const std::optional<int> days = payments::extensionDays(args.value(QStringLiteral("days")));
    if (!days)
        return ctx.wrongUsage(payments::kExtensionDaysPrompt + QStringLiteral(": --days N."));
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    const auto rows = shownRows(ctx, *store, args);
    if (!rows)
        return Failed;
    QString error;
    const std::optional<int> moved =
        payments::extendPeriods(*store, payments::keysOf(*rows), *days, &error);
    if (!moved)
        return ctx.fail(QStringLiteral("Сроки не продлены: %1").arg(error));
    ctx.out << "Продлено сроков оплаты: " << *moved << " из " << rows->size() << Qt::endl;
    return Done;
}

int runTotal(Context& ctx, const QMap<QString, QString>& args)
{
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    const auto rows = shownRows(ctx, *store, args);
    if (!rows)
        return Failed;
    const qint64 total = payments::totalAmount(*rows);
    if (args.contains(kJson))
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("total"), total},
                                             {QStringLiteral("rows"), rows->size()}})
                       .toJson(QJsonDocument::Indented);
    else
        ctx.out << payments::totalText(total) << Qt::endl;
    return Done;
}

QString lineReport(const payments::RegisterLine& l, bool refused)
{
    using payments::LineVerdict;
    const QString head = QStringLiteral("Строка %1: ").arg(l.number);
    switch (l.verdict) {
    case LineVerdict::Applied:
        return head +
               (refused ? QStringLiteral("не внесена (реестр отклонён) — ")
                        : QStringLiteral("внесена — ")) +
               QStringLiteral("ID %1, %2 руб., %3 дн., с %4 по %5")
                   .arg(l.id)
                   .arg(l.amount)
                   .arg(l.days)
                   .arg(day(l.newFrom), l.newTo.isValid() ? day(l.newTo) : QStringLiteral("-"));
    case LineVerdict::Refused:
        return head + QStringLiteral("не прочитана, реестр отклонён (%1)").arg(l.reason);
    case LineVerdict::UnknownId:
    case LineVerdict::Unreadable:
    case LineVerdict::Blank:
        break;
    }
    return head + QStringLiteral("пропущена (%1)").arg(l.reason);
}

int runImport(Context& ctx, const QMap<QString, QString>& args)
{
    const bool kassa = args.contains(QStringLiteral("kassa"));
    if (kassa == args.contains(QStringLiteral("cyberplat")))
        return ctx.wrongUsage(QStringLiteral("Укажите один реестр: --kassa ФАЙЛ или --cyberplat "
                                             "ФАЙЛ."));
    const auto kind = kassa ? payments::RegisterKind::FreeKassa : payments::RegisterKind::CyberPlat;
    const QString path = args.value(kassa ? QStringLiteral("kassa") : QStringLiteral("cyberplat"));
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ctx.fail(
            QStringLiteral("Не удалось открыть файл реестра %1: %2").arg(path, file.errorString()));
    const payments::RegisterPlan plan = payments::planRegister(
        *store, settings::Settings(ctx.dataFolder()), kind, file.readAll(), path);
    for (const payments::RegisterLine& l : plan.lines)
        ctx.out << lineReport(l, !plan.canApply()) << '\n';
    ctx.out.flush();
    if (!plan.canApply())
        return ctx.fail(plan.refusal);
    if (args.contains(QStringLiteral("dry-run"))) {
        ctx.out << "Проверка окончена, реестр не загружен (--dry-run)." << Qt::endl;
        return Done;
    }
    if (plan.importedBefore && !args.contains(QStringLiteral("again")))
        return ctx.fail(QStringLiteral("Этот реестр уже загружен %1. Чтобы загрузить его ещё раз, "
                                       "добавьте --again.")
                            .arg(day(*plan.importedBefore)));
    QString error;
    if (!payments::applyRegister(*store, plan, QDate::currentDate(), &error))
        return ctx.fail(QStringLiteral("Реестр не загружен: %1").arg(error));
    ctx.out << payments::importSummary(plan) << Qt::endl;
    return Done;
}

} // namespace

void registerPaymentCommands(QList<Command>& list)
{
    const Option json{kJson, QString(), QStringLiteral("вывести один документ JSON")};
    const Option school{QStringLiteral("school"), QStringLiteral("ШКОЛА"),
                        QStringLiteral("только ученики этой школы (иначе все)")};
    const Option klass{QStringLiteral("class"), QStringLiteral("КЛАСС"),
                       QStringLiteral("только ученики этого класса (иначе все)")};
    list << Command{QStringLiteral("payments list"),
                    QStringLiteral("список окна «Оплата услуг»: paid - оплачено, expired - срок "
                                   "истёк, today - срок истекает сегодня; отметки списка "
                                   "снимаются, как при открытии окна"),
                    {json},
                    runList,
                    {{QStringLiteral("list"), QStringLiteral("paid|expired|today"),
                      QStringLiteral("какой список показать")}}};
    list << Command{
        QStringLiteral("payments pay"),
        QStringLiteral("ввести оплату ученику, как окно «Ввод оплаты»: срок по дату "
                       "рассчитывается по сумме и настройке журнала оплаты, или задаётся --to"),
        {{QStringLiteral("pupil"), QStringLiteral("КЛЮЧ"),
          QStringLiteral("ученик (номер ученика в базе)")},
         {QStringLiteral("from"), QStringLiteral("ДАТА"), QStringLiteral("оплачено с даты")},
         {QStringLiteral("amount"), QStringLiteral("СУММА"), QStringLiteral("сумма, руб.")},
         {QStringLiteral("to"), QStringLiteral("ДАТА"),
          QStringLiteral("оплачено по дату (иначе рассчитывается по сумме)")},
         {QStringLiteral("note"), QStringLiteral("ТЕКСТ"),
          QStringLiteral("примечание (иначе прежнее примечание ученика)")}},
        runPay,
        {},
        kEntryRight,
        kJournalRight};
    list << Command{
        QStringLiteral("payments extend"),
        QStringLiteral("продлить срок оплаты всем ученикам списка журнала оплаты на "
                       "N дней; пустой срок остаётся пустым"),
        {{QStringLiteral("days"), QStringLiteral("N"), QStringLiteral("на сколько дней продлить")},
         school,
         klass},
        runExtend,
        {},
        kJournalRight};
    list << Command{
        QStringLiteral("payments import"),
        QStringLiteral("загрузить реестр платежей целиком или не загружать ничего; по строке "
                       "вывода на каждую строку реестра"),
        {{QStringLiteral("kassa"), QStringLiteral("ФАЙЛ"),
          QStringLiteral("реестр Свободной кассы (Windows-1251, поля через табуляцию)")},
         {QStringLiteral("cyberplat"), QStringLiteral("ФАЙЛ"),
          QStringLiteral("реестр системы CyberPlat")},
         {QStringLiteral("dry-run"), QString(),
          QStringLiteral("только проверить и показать, ничего не записывать")},
         {QStringLiteral("again"), QString(),
          QStringLiteral("загрузить, даже если этот реестр уже загружался")}},
        runImport,
        {},
        kJournalRight};
    list << Command{QStringLiteral("payments total"),
                    QStringLiteral("итог сумм оплаты по списку журнала оплаты"),
                    {school, klass, json},
                    runTotal,
                    {},
                    kJournalRight};
}

} // namespace tavrel::cli
