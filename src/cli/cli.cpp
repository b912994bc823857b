#include "cli.h"

#include "core/common/data_folder.h"
#include "core/common/private_files.h"
#include "core/common/program_version.h"
#include "core/db/database.h"
#include "core/text/dates.h"

#include <QMap>

namespace tavrel::cli {

Context::Context(QString dataOption, QString dbUrl, std::optional<QString> user, QTextStream& out_,
                 QTextStream& err_)
    : out(out_), err(err_), m_dataOption(std::move(dataOption)), m_dbUrl(std::move(dbUrl)),
      m_user(std::move(user))
{
}

QString Context::dataFolder()
{
    if (m_dataFolder.isEmpty()) {
        QString error;
        m_dataFolder = resolveDataFolder(m_dataOption, &error);
        if (m_dataFolder.isEmpty())
            fail(error);
    }
    return m_dataFolder;
}

db::Database* Context::database()
{
    if (!m_db) {
        const QString folder = dataFolder();
        if (folder.isEmpty())
            return nullptr;
        QString error;
        m_db = db::Database::open(folder, m_dbUrl, &error);
        if (!m_db)
            fail(error);
        else if (const QString warning = openToOthersWarning(folder, *m_db); !warning.isEmpty())
            err << warning << Qt::endl;
    }
    return m_db.get();
}

void Context::closeDatabase()
{
    m_db.reset();
}

int Context::fail(const QString& message)
{
    err << message << Qt::endl;
    return Failed;
}

int Context::wrongUsage(const QString& message)
{
    err << message << Qt::endl;
    return WrongUsage;
}

std::optional<QDate> dateOption(Context& ctx, const QMap<QString, QString>& args,
                                const QString& name)
{
    const QDate d = parseDateArgument(args.value(name));
    if (!d.isValid()) {
        ctx.wrongUsage(QStringLiteral("Неверная дата --%1: %2. Пишите дд.мм.гггг, today или "
                                      "tomorrow.")
                           .arg(name, args.value(name)));
        return std::nullopt;
    }
    return d;
}

QDate parseDateArgument(const QString& text, const QDate& today)
{
    const QString t = text.trimmed().toLower();
    if (t == u"today")
        return today;
    if (t == u"tomorrow")
        return today.addDays(1);
    return text::parseFullDate(t);
}

const QList<Command>& commands()
{
    static const QList<Command> list = [] {
        QList<Command> l;
        registerStoreCommands(l);
        registerPduCommands(l);
        registerComposeCommands(l);
        registerDeliveryCommands(l);
        registerMaintenanceCommands(l);
        registerRolloverCommands(l);
        registerPaymentCommands(l);
        registerJournalCommands(l);
        return l;
    }();
    return list;
}

namespace {

const Option kGlobalOptions[] = {
    {QStringLiteral("data"), QStringLiteral("DIR"),
     QStringLiteral("папка данных (иначе $TAVREL_DATA, иначе ~/.local/share/tavrel)")},
    {QStringLiteral("db"), QStringLiteral("URL"),
     QStringLiteral(
         "база PostgreSQL вместо встроенной, postgresql://пользователь@сервер:порт/база; "
         "пароль берётся из PGPASSWORD или ~/.pgpass")},
    {QStringLiteral("user"), QStringLiteral("LOGIN"),
     QStringLiteral("пользователь, когда включён контроль пользователей; пароль читается из "
                    "$TAVREL_PASSWORD или спрашивается")},
};

QString helpLine(const QString& head, const QString& help)
{
    return head.leftJustified(22) + u' ' + help;
}

QString optionLine(const Option& o)
{
    QString head = QStringLiteral("  --") + o.name;
    if (!o.value.isEmpty())
        head += u' ' + o.value;
    return helpLine(head, o.help);
}

void printUsage(QTextStream& s)
{
    s << "Использование: tavrel-cli [--data DIR] [--db URL] [--user LOGIN] КОМАНДА [ПАРАМЕТРЫ]\n\n"
      << "Общие параметры:\n";
    for (const Option& o : kGlobalOptions)
        s << optionLine(o) << '\n';
    s << "  --help                 эта справка; КОМАНДА --help: справка по команде\n"
      << "  --version              версия программы\n\n"
      << "Команды:\n";
    for (const Command& c : commands())
        s << "  " << c.name.leftJustified(20) << ' ' << c.summary << '\n';
    s << "\nДаты пишутся дд.мм.гггг; вместо даты можно написать today или tomorrow.\n"
      << "Код выхода: 0 выполнено, 1 ошибка, 2 неверный вызов.\n";
    s.flush();
}

void printCommandUsage(const Command& c, QTextStream& s)
{
    s << "Использование: tavrel-cli [общие параметры] " << c.name;
    for (const Option& o : c.options)
        s << " [--" << o.name << (o.value.isEmpty() ? QString() : u' ' + o.value) << ']';
    for (const Option& p : c.positionals)
        s << ' ' << p.value;
    s << "\n\n" << c.summary << '\n';
    if (!c.options.isEmpty()) {
        s << "\nПараметры:\n";
        for (const Option& o : c.options)
            s << optionLine(o) << '\n';
    }
    if (!c.positionals.isEmpty()) {
        s << "\nАргументы (после -- всё считается аргументом):\n";
        for (const Option& p : c.positionals)
            s << helpLine(QStringLiteral("  ") + p.value, p.help) << '\n';
    }
    s.flush();
}

// The command whose name's words stand at args[i]; i is moved past them.
const Command* findCommand(const QStringList& args, qsizetype& i)
{
    for (const Command& c : commands()) {
        const QStringList words = c.name.split(u' ');
        if (args.mid(i, words.size()) == words) {
            i += words.size();
            return &c;
        }
    }
    return nullptr;
}

const Option* findOption(const QList<Option>& options, const QString& name)
{
    for (const Option& o : options)
        if (o.name == name)
            return &o;
    return nullptr;
}

// Reads "--name value", "--name=value" and switches from args[i]; advances i.
// Returns false with a message for an unknown option or a missing value.
bool takeOption(const QStringList& args, qsizetype& i, const QList<Option>& known,
                QMap<QString, QString>& into, QString* error)
{
    QString name = args[i].mid(2);
    QString value;
    const qsizetype eq = name.indexOf(u'=');
    const bool inlineValue = eq >= 0;
    if (inlineValue) {
        value = name.mid(eq + 1);
        name.truncate(eq);
    }
    const Option* o = findOption(known, name);
    if (!o) {
        *error = QStringLiteral("Неизвестный параметр: --%1").arg(name);
        return false;
    }
    if (!o->value.isEmpty() && !inlineValue) {
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("Для параметра --%1 не указано значение").arg(name);
            return false;
        }
        value = args[++i];
    } else if (o->value.isEmpty()) {
        if (inlineValue) {
            *error = QStringLiteral("Параметр --%1 не принимает значения").arg(name);
            return false;
        }
        value = QStringLiteral("1");
    }
    into.insert(name, value);
    ++i;
    return true;
}

// Reads the command's options and positional arguments from args[i] on; stops at --help and
// sets `help`. Returns false with a message for anything that does not fit the command.
bool takeCommandArguments(const QStringList& args, qsizetype i, const Command& command,
                          QMap<QString, QString>& into, bool* help, QString* error)
{
    qsizetype positional = 0;
    bool optionsEnded = false;
    while (i < args.size()) {
        const bool isOption = !optionsEnded && args[i].startsWith(QStringLiteral("--"));
        if (isOption && args[i] == u"--help") {
            *help = true;
            return true;
        }
        if (isOption && args[i] == u"--") {
            optionsEnded = true;
            ++i;
        } else if (isOption) {
            if (!takeOption(args, i, command.options, into, error))
                return false;
        } else if (positional < command.positionals.size()) {
            into.insert(command.positionals[positional++].name, args[i++]);
        } else {
            *error = QStringLiteral("Лишний аргумент: %1").arg(args[i]);
            return false;
        }
    }
    if (positional < command.positionals.size()) {
        *error = QStringLiteral("Не указан аргумент %1").arg(command.positionals[positional].value);
        return false;
    }
    return true;
}

int usageError(const QString& message, const Command* command, QTextStream& err)
{
    err << message << "\n\n";
    if (command)
        printCommandUsage(*command, err);
    else
        printUsage(err);
    return WrongUsage;
}

} // namespace

int runCli(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QList<Option> globals(std::begin(kGlobalOptions), std::end(kGlobalOptions));
    QMap<QString, QString> global;
    qsizetype i = 0;
    QString error;
    while (i < args.size() && args[i].startsWith(QStringLiteral("--"))) {
        if (args[i] == u"--help") {
            printUsage(out);
            return Done;
        }
        if (args[i] == u"--version") {
            out << "tavrel-cli " << programVersion() << '\n';
            out.flush();
            return Done;
        }
        if (!takeOption(args, i, globals, global, &error))
            return usageError(error, nullptr, err);
    }
    if (i >= args.size())
        return usageError(QStringLiteral("Не указана команда."), nullptr, err);

    const Command* command = findCommand(args, i);
    if (!command)
        return usageError(QStringLiteral("Неизвестная команда: %1").arg(args[i]), nullptr, err);

    QMap<QString, QString> own;
    bool help = false;
    if (!takeCommandArguments(args, i, *command, own, &help, &error))
        return usageError(error, command, err);
    if (help) {
        printCommandUsage(*command, out);
        return Done;
    }

    const auto user = global.constFind(QStringLiteral("user"));
    Context context(global.value(QStringLiteral("data")), global.value(QStringLiteral("db")),
                    user == global.cend() ? std::nullopt : std::optional<QString>(*user), out, err);
    const int status =
        authorise(context, *command) == Done ? command->run(context, own) : int(Failed);
    out.flush();
    err.flush();
    return status;
}

} // namespace tavrel::cli
