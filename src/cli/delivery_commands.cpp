// send, balance and inbox: the send journal's delivery loop, the gateway's balance and the
// modem's homework requests, for scripts and scheduled sending.

#include "send_journal_commands.h"

#include "core/db/database.h"
#include "core/security/secret_store.h"
#include "core/settings/settings.h"
#include "core/sms/delivery.h"
#include "core/sms/sending_rules.h"
#include "gsm/homework_inbox.h"
#include "gsm/modem_channel.h"
#include "gsm/serial_modem.h"
#include "gsm/status_reports.h"
#include "io/channels/channel_factories.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTimer>

#include <memory>
#include <optional>

namespace tavrel::cli {
namespace {

// The two accepted values of --channel.
const QString kModem = QStringLiteral("modem");
const QString kGateway = QStringLiteral("gateway");

// "--rows 1,3": row numbers of the list as `outbox` prints it, from 1; nothing after a usage
// message.
std::optional<QList<int>> rowNumbers(Context& ctx, const QString& text, qsizetype rowCount)
{
    QList<int> rows;
    // Empty parts are skipped, so "1,,2" is accepted, while a lone "," leaves the list empty and
    // is refused below.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        // Each number is 1-based and checked against the current row count. For example, "6" with
        // 5 rows is rejected and no row is chosen.
        if (!ok || n < 1 || n > rowCount) {
            ctx.wrongUsage(QStringLiteral("Неверный номер строки в --rows: %1 (в списке строк: "
                                          "%2).")
                               .arg(part.trimmed())
                               .arg(rowCount));
            return std::nullopt;
        }
        // The numbers are stored 0-based, keeping the first time each appears. For example,
        // "3,1,3" gives [2, 0].
        if (!rows.contains(n - 1))
            rows << n - 1;
    }
    if (rows.isEmpty()) {
        ctx.wrongUsage(QStringLiteral("Не указаны строки --rows."));
        return std::nullopt;
    }
    return rows;
}

// The modem waits, shortened by --wait for scripts that would rather fail fast.
std::optional<gsm::ModemTimeouts> modemTimeouts(Context& ctx, const QMap<QString, QString>& args)
{
    gsm::ModemTimeouts t;
    // Without --wait, the ModemTimeouts defaults are used unchanged.
    if (!args.contains(QStringLiteral("wait")))
        return t;
    bool ok = false;
    const int seconds = args.value(QStringLiteral("wait")).toInt(&ok);
    if (!ok || seconds < 1 || seconds > 600) {
        ctx.wrongUsage(QStringLiteral("--wait: число секунд от 1 до 600."));
        return std::nullopt;
    }
    // The prompt wait can only get shorter, while the answer wait is set exactly. For example,
    // --wait 10 makes answerMs 10000 and leaves promptMs at no more than 10000.
    t.promptMs = std::min(t.promptMs, seconds * 1000);
    t.answerMs = seconds * 1000;
    return t;
}

// The modem on --port, in PDU mode; null after a printed failure.
std::unique_ptr<gsm::SerialModem> openModem(Context& ctx, const QMap<QString, QString>& args)
{
    const QString port = args.value(QStringLiteral("port"));
    if (port.isEmpty()) {
        ctx.wrongUsage(QStringLiteral("Не указан порт модема: --port УСТРОЙСТВО."));
        return nullptr;
    }
    // --wait is checked before the port is opened, so a bad value fails without touching the
    // device.
    const std::optional<gsm::ModemTimeouts> timeouts = modemTimeouts(ctx, args);
    if (!timeouts)
        return nullptr;
    auto modem = std::make_unique<gsm::SerialModem>();
    // The timeouts go onto the link before open(), so they apply from the first exchange.
    modem->link().setTimeouts(*timeouts);
    QString error;
    if (!modem->open(port, &error)) {
        ctx.fail(gsm::kModemConnectFailed.trimmed() + QStringLiteral(": ") + error);
        return nullptr;
    }
    return modem;
}

// What became of one row. A row that ended the loop says why in its own words: its text may have
// gone out although its mark could not be written.
QString verdict(const sms::SendResult& result)
{
    // A Stopped result that carries a message shows the message alone, without the «не отправлено»
    // prefix. Any other result that was not sent gets that prefix, plus its message in brackets
    // when there is one.
    if (result.outcome == sms::SendOutcome::Sent)
        return sms::kSentMark;
    if (result.outcome == sms::SendOutcome::Stopped && !result.message.isEmpty())
        return result.message;
    return QStringLiteral("не отправлено") +
           (result.message.isEmpty() ? QString() : QStringLiteral(" (") + result.message + u')');
}

QString rowLine(int number, const sms::OutgoingRow& r, const QString& verdict)
{
    // `number` is 1-based, the same as the numbers outbox prints and --rows takes.
    return QStringLiteral("%1. %2 %3 %4 %5: %6")
        .arg(number)
        .arg(r.klass, r.surname, r.firstName, r.address, verdict);
}

QString periodText(const sms::Period& period)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    if (!period.range)
        return period.from.toString(format);
    // A range is shown as two dates joined by an en dash; a single day shows one date.
    return period.from.toString(format) + QStringLiteral("–") + period.to.toString(format);
}

// --from/--to as given; else the period the list was composed for; else today. Nothing after a
// printed failure, with *exitCode set.
std::optional<sms::Period> markingPeriod(Context& ctx, const QMap<QString, QString>& args,
                                         const db::Database& store, int* exitCode)
{
    *exitCode = WrongUsage;
    // *exitCode starts at WrongUsage because a bad date has already printed a usage message
    // through dateOption. Only a failed store read below switches it to Failed.
    const bool given = args.contains(QStringLiteral("from")) || args.contains(QStringLiteral("to"));
    if (!given) {
        QString error;
        const std::optional<sms::Period> composed = sms::composedPeriod(store, &error);
        // A failure is recognised by a non-empty error. A missing period with no error means none
        // was recorded, and then today is used as a single day.
        if (!error.isEmpty()) {
            *exitCode = ctx.fail(error);
            return std::nullopt;
        }
        return composed ? *composed : sms::Period{QDate::currentDate(), {}, false};
    }
    // With only --to given, the period starts today.
    const std::optional<QDate> from = args.contains(QStringLiteral("from"))
                                          ? dateOption(ctx, args, QStringLiteral("from"))
                                          : QDate::currentDate();
    const std::optional<QDate> to =
        args.contains(QStringLiteral("to")) ? dateOption(ctx, args, QStringLiteral("to")) : QDate();
    if (!from || !to)
        return std::nullopt;
    // `to` is an invalid QDate when --to is absent, which makes the period a single day.
    return sms::Period{*from, *to, to->isValid()};
}

// The SMS channel named by --channel; null after a printed failure.
std::unique_ptr<sms::DeliveryChannel>
openSmsChannel(Context& ctx, const QMap<QString, QString>& args, db::Database& store,
               const settings::Settings& settings, const security::SecretStore& secrets,
               std::unique_ptr<gsm::SerialModem>& modem)
{
    // The modem is handed back through `modem` so the caller keeps it alive for as long as the
    // ModemChannel uses its link.
    if (args.value(QStringLiteral("channel")) == kModem) {
        modem = openModem(ctx, args);
        if (!modem)
            return nullptr;
        return std::make_unique<gsm::ModemChannel>(modem->link(), store);
    }
    io::Opened<io::GatewayChannel> gateway =
        io::openGatewayChannel(settings, secrets, [&ctx](const std::optional<QString>& balance) {
            ctx.out << io::gatewayStatusText(balance).trimmed() << Qt::endl;
        });
    if (!gateway.object) {
        ctx.fail(gateway.message);
        return nullptr;
    }
    // A gateway that opens but also carries a message gets that message as a warning on standard
    // error, and sending goes on.
    if (!gateway.message.isEmpty())
        ctx.err << gateway.message << Qt::endl;
    return std::move(gateway.object);
}

int runSend(Context& ctx, const QMap<QString, QString>& args)
{
    const QString channel = args.value(QStringLiteral("channel"));
    const bool dryRun = args.contains(QStringLiteral("dry-run"));
    // --dry-run needs no channel, since it stops before any channel is opened.
    if (channel != kModem && channel != kGateway && !dryRun)
        return ctx.wrongUsage(QStringLiteral("Укажите канал: --channel modem --port УСТРОЙСТВО "
                                             "или --channel gateway."));
    if (channel == kGateway && args.contains(QStringLiteral("port")))
        return ctx.wrongUsage(QStringLiteral("--port нужен только для --channel modem."));

    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    int exitCode = Done;
    const std::optional<sms::Period> period = markingPeriod(ctx, args, *store, &exitCode);
    if (!period)
        return exitCode;
    QString error;
    // Read before the rows: a list replaced in between stops the run at its first row.
    const std::optional<qint64> generation = sms::outboxGeneration(*store, &error);
    if (!generation)
        return ctx.fail(error);
    const std::optional<QList<sms::OutgoingRow>> rows = readOutbox(ctx, *store);
    if (!rows)
        return Failed;

    sms::DeliveryRequest request;
    request.rows = *rows;
    request.marking = *period;
    request.generation = *generation;
    request.resendUncertain = args.contains(QStringLiteral("resend-uncertain"));
    // --rows is checked against the rows just read, so the numbers refer to this list.
    if (args.contains(QStringLiteral("rows"))) {
        const std::optional<QList<int>> chosen =
            rowNumbers(ctx, args.value(QStringLiteral("rows")), rows->size());
        if (!chosen)
            return WrongUsage;
        request.selection = *chosen;
        request.selectedOnly = true;
    }

    const settings::Settings settings(ctx.dataFolder());
    ctx.out << QStringLiteral("Период: %1").arg(periodText(*period)) << Qt::endl;
    // The period and the cost of the rows that would go are printed before the dry-run exit, so
    // --dry-run shows exactly these two lines.
    ctx.out << sms::costPreview(sms::rowsToSend(*rows, request.selection, request.selectedOnly),
                                settings)
            << Qt::endl;
    if (dryRun)
        return Done;
    // Quiet hours only apply when the settings define them. If the current time falls inside them,
    // sending does not start unless --ignore-quiet-hours is given.
    const std::optional<sms::QuietHours> quiet = sms::quietHours(settings);
    if (quiet && quiet->contains(QTime::currentTime()) &&
        !args.contains(QStringLiteral("ignore-quiet-hours")))
        return ctx.fail(quiet->nowText() +
                        QStringLiteral(" Отправка не начата; чтобы отправить всё равно, укажите "
                                       "--ignore-quiet-hours."));

    const security::SecretStore secrets(ctx.dataFolder());
    std::unique_ptr<gsm::SerialModem> modem;
    const std::unique_ptr<sms::DeliveryChannel> smsChannel =
        openSmsChannel(ctx, args, *store, settings, secrets, modem);
    // openModem prints a usage message when --port is missing, so that case exits with WrongUsage.
    // Every other channel failure exits with Failed.
    if (!smsChannel)
        return channel == kModem && args.value(QStringLiteral("port")).isEmpty() ? WrongUsage
                                                                                 : Failed;

    // The mail channel is opened by a factory only when deliver calls it, and any message from
    // opening it goes to standard error.
    const sms::DeliveryChannels channels{smsChannel.get(),
                                         [&]() -> std::unique_ptr<sms::DeliveryChannel> {
                                             io::Opened<io::MailChannel> mail =
                                                 io::openMailChannel(*store, settings, secrets);
                                             if (!mail.message.isEmpty())
                                                 ctx.err << mail.message << Qt::endl;
                                             return std::move(mail.object);
                                         },
                                         channel};
    sms::DeliveryHooks hooks;
    // Each row's line is printed as soon as the row is handled, numbered the way outbox numbers
    // it.
    hooks.afterRow = [&](int index, const sms::OutgoingRow& row, const sms::SendResult& result) {
        ctx.out << rowLine(index + 1, row, verdict(result)) << Qt::endl;
    };
    hooks.skippedRow = [&](int index, const sms::OutgoingRow& row, const QString& why) {
        ctx.out << rowLine(index + 1, row, why) << Qt::endl;
    };
    const sms::DeliveryResult result = sms::deliver(*store, settings, request, channels, hooks);
    // The count of rows that may have gone out before a failure is printed before the outcome,
    // whatever that outcome is.
    if (result.uncertain > 0)
        ctx.out << QStringLiteral("Не известно, отправлены ли перед сбоем: %1 (отправить ещё раз: "
                                  "--resend-uncertain).")
                       .arg(result.uncertain)
                << Qt::endl;
    // A failed run reports its end text on standard error. Otherwise the end text goes to standard
    // output, but any row that was not sent still makes the exit status Failed.
    if (result.outcome == sms::DeliveryResult::Failed)
        return ctx.fail(sms::deliveryEndText(result));
    ctx.out << sms::deliveryEndText(result) << Qt::endl;
    if (result.failed > 0)
        return ctx.fail(QStringLiteral("Не отправлено строк: %1.").arg(result.failed));
    return Done;
}

int runBalance(Context& ctx, const QMap<QString, QString>&)
{
    // balance needs only the data folder for its settings and secrets; it never opens the
    // database.
    const QString folder = ctx.dataFolder();
    if (folder.isEmpty())
        return Failed;
    // The failure prefix is the status text shown when there is no balance, followed by the
    // reason.
    const QString failed = io::gatewayStatusText(std::nullopt).trimmed() + QStringLiteral(": ");
    const io::Opened<io::GatewayClient> client =
        io::openGatewayClient(settings::Settings(folder), security::SecretStore(folder));
    if (!client.object)
        return ctx.fail(failed + client.message);
    if (!client.message.isEmpty())
        ctx.err << client.message << Qt::endl;
    QString error;
    const std::optional<QString> balance = client.object->creditBalance(&error);
    if (!balance)
        return ctx.fail(failed + error);
    ctx.out << io::gatewayStatusText(balance).trimmed() << Qt::endl;
    return Done;
}

// Lets the event loop turn for `ms`, so a listing's answer can arrive.
void pause(int ms)
{
    // A local event loop, not a sleep, so that queued signals such as the collector's are still
    // delivered while waiting.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// "--seconds N": a whole number of seconds, at least `least`; nothing after a usage message.
std::optional<int> secondsOption(Context& ctx, const QMap<QString, QString>& args, int fallback,
                                 int least)
{
    // Without --seconds the caller's fallback is used; a given value must be a whole number of at
    // least `least`.
    if (!args.contains(QStringLiteral("seconds")))
        return fallback;
    bool ok = false;
    const int seconds = args.value(QStringLiteral("seconds")).toInt(&ok);
    if (!ok || seconds < least) {
        ctx.wrongUsage(QStringLiteral("--seconds: целое число секунд, не меньше %1.").arg(least));
        return std::nullopt;
    }
    return seconds;
}

// The store and the modem a modem command works with; the exit status after a printed failure.
struct ModemSession
{
    // Null when the database could not be opened; `modem` is then left empty.
    db::Database* store = nullptr;
    std::unique_ptr<gsm::SerialModem> modem;
    // Done when both opened; otherwise the exit code to return, with the failure already printed.
    int failure = Done;
};

ModemSession openModemSession(Context& ctx, const QMap<QString, QString>& args)
{
    ModemSession s;
    s.store = ctx.database();
    if (!s.store) {
        s.failure = Failed;
        return s;
    }
    s.modem = openModem(ctx, args);
    // The same rule as send: a missing --port is WrongUsage, while any other failure to open the
    // modem is Failed.
    if (!s.modem)
        s.failure = args.value(QStringLiteral("port")).isEmpty() ? WrongUsage : Failed;
    return s;
}

int runInbox(Context& ctx, const QMap<QString, QString>& args)
{
    // The default is one listing; the minimum is 1.
    const std::optional<int> asked = secondsOption(ctx, args, 1, 1);
    if (!asked)
        return WrongUsage;
    const int seconds = *asked;
    ModemSession session = openModemSession(ctx, args);
    if (session.failure != Done)
        return session.failure;
    db::Database* store = session.store;
    gsm::SerialModem* modem = session.modem.get();
    QElapsedTimer clock;
    clock.start();
    // One listing a second, as the main window's timer asks, for as long as asked.
    for (int poll = 0; poll < seconds; ++poll) {
        QStringList pdus;
        QString error;
        // A failed listing ends the command at once, with no more polls.
        if (!modem->link().listInbox(&pdus, &error))
            return ctx.fail(error);
        for (const QString& pdu : pdus) {
            // A failure shows up as a non-empty error. A missing answer with no error means the
            // message gave no reply, and it is passed over.
            const std::optional<gsm::HomeworkAnswer> answer =
                gsm::answerRequest(*store, pdu, QDate::currentDate(), &error);
            if (!error.isEmpty())
                return ctx.fail(error);
            if (answer)
                ctx.out << QString(answer->text).replace(u'\r', u'\n') << "\n\n" << Qt::flush;
        }
        // The pause is measured from the start of the run, not from the end of the last poll, so
        // polls keep a one-second spacing. For example, if poll 0 took 300 ms, the pause is 700
        // ms. A poll that overran, or the last poll, gets no pause.
        const qint64 next = (poll + 1) * 1000LL - clock.elapsed();
        if (poll + 1 < seconds && next > 0)
            pause(int(next));
    }
    return Done;
}

// Asks the modem for the delivery reports it keeps, listens for announced ones for a while, and
// shows what became of every row that went out through the modem.
int runStatus(Context& ctx, const QMap<QString, QString>& args)
{
    // The default is 0 extra seconds, and 0 is allowed, so only the stored reports are fetched.
    const std::optional<int> seconds = secondsOption(ctx, args, 0, 0);
    if (!seconds)
        return WrongUsage;
    ModemSession session = openModemSession(ctx, args);
    if (session.failure != Done)
        return session.failure;
    db::Database* store = session.store;
    gsm::StatusReportCollector collector(session.modem->link(), *store);
    QString error;
    int received = 0;
    // Both handlers fire during collectNow and during the pause below. `error` is shared with
    // collectNow's own failure text.
    QObject::connect(&collector, &gsm::StatusReportCollector::reportStored, [&] { ++received; });
    QObject::connect(&collector, &gsm::StatusReportCollector::storeFailed,
                     [&](const QString& why) { error = why; });
    if (!collector.collectNow(&error))
        return ctx.fail(QStringLiteral("Отчёты о доставке не получены: ") + error);
    if (*seconds > 0)
        pause(*seconds * 1000);
    // Checked after the wait, so a storing failure reported while listening also fails the
    // command.
    if (!error.isEmpty())
        return ctx.fail(QStringLiteral("Отчёт о доставке не сохранён: ") + error);

    // The states are only read when the rows were, and either read prints its own failure. A
    // failed rows read leaves `states` empty, so the check below covers both reads.
    const std::optional<QList<sms::OutgoingRow>> rows = readOutbox(ctx, *store);
    const std::optional<DeliveryStates> states =
        rows ? readDeliveryStates(ctx, *store) : std::nullopt;
    if (!states)
        return Failed;
    QJsonArray json;
    for (int i = 0; i < rows->size(); ++i) {
        const sms::OutgoingRow& r = rows->at(i);
        const sms::DeliveryState state = states->value(r.key, sms::DeliveryState::None);
        // Only rows with a recorded delivery state are listed.
        if (state == sms::DeliveryState::None)
            continue;
        // The JSON array is built in both modes but printed only with --json. Without it, each row
        // is printed as text as it goes.
        json.append(QJsonObject{{QStringLiteral("row"), i + 1},
                                {QStringLiteral("tel"), r.address},
                                {QStringLiteral("delivery"), sms::deliveryStateText(state)}});
        if (!args.contains(QStringLiteral("json")))
            ctx.out << rowLine(i + 1, r, sms::deliveryStateText(state)) << '\n';
    }
    if (args.contains(QStringLiteral("json"))) {
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("received"), received},
                                             {QStringLiteral("rows"), json}})
                       .toJson(QJsonDocument::Indented);
        return Done;
    }
    ctx.out << QStringLiteral("Получено отчётов о доставке: %1").arg(received) << Qt::endl;
    return Done;
}

} // namespace

// balance and inbox set no access right, while send and status need the send journal's right.
// `port` and `wait` are shared by every command that uses the modem.
void registerDeliveryCommands(QList<Command>& list)
{
    const Option port{QStringLiteral("port"), QStringLiteral("УСТРОЙСТВО"),
                      QStringLiteral("последовательный порт модема, например /dev/ttyUSB0")};
    const Option wait{QStringLiteral("wait"), QStringLiteral("СЕКУНДЫ"),
                      QStringLiteral("сколько ждать ответа модема (по умолчанию 30 с "
                                     "приглашения и 60 с ответа)")};
    list << Command{
        QStringLiteral("send"),
        QStringLiteral("отправить ожидающие строки списка отправки, как кнопка «Отправить» "
                       "журнала отправки; адреса e-mail - почтой"),
        {{QStringLiteral("channel"), QStringLiteral("modem|gateway"),
          QStringLiteral("канал отправки СМС: модем или интернет-шлюз")},
         port,
         wait,
         {QStringLiteral("rows"), QStringLiteral("I,J,…"),
          QStringLiteral("только эти строки списка (номера, как их выводит outbox), как "
                         "«Отправить выбранным»")},
         {QStringLiteral("from"), QStringLiteral("ДАТА"),
          QStringLiteral("начало периода, записи которого отмечаются отправленными (по "
                         "умолчанию период, за который список сформирован)")},
         {QStringLiteral("to"), QStringLiteral("ДАТА"),
          QStringLiteral("конец этого периода (флажок «по»)")},
         {QStringLiteral("resend-uncertain"), QString(),
          QStringLiteral("отправить ещё раз строки, которые могли уйти перед сбоем")},
         {QStringLiteral("ignore-quiet-hours"), QString(),
          QStringLiteral("отправлять и в ночное время (Otp/QuietFrom - Otp/QuietTo)")},
         {QStringLiteral("dry-run"), QString(),
          QStringLiteral("только показать, сколько сообщений и SMS уйдёт и во что обойдётся")}},
        runSend,
        {},
        kSendJournalRight};
    list << Command{QStringLiteral("balance"),
                    QStringLiteral("показать баланс счёта интернет-шлюза СМС"),
                    {},
                    runBalance};
    list << Command{QStringLiteral("inbox"),
                    QStringLiteral("принимать запросы «ДЗ» через модем и выводить ответы"),
                    {port,
                     wait,
                     {QStringLiteral("seconds"), QStringLiteral("N"),
                      QStringLiteral("сколько секунд опрашивать модем, раз в секунду (по "
                                     "умолчанию 1)")}},
                    runInbox};
    list << Command{
        QStringLiteral("status"),
        QStringLiteral("получить от модема отчёты о доставке и показать, что стало со "
                       "строками, отправленными через модем (столбец «Доставка»)"),
        {port,
         wait,
         {QStringLiteral("seconds"), QStringLiteral("N"),
          QStringLiteral("сколько секунд ещё ждать отчётов, которые модем присылает "
                         "сам (по умолчанию 0)")},
         {QStringLiteral("json"), QString(), QStringLiteral("вывести один документ JSON")}},
        runStatus,
        {},
        kSendJournalRight};
}

} // namespace tavrel::cli
