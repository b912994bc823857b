#pragma once
// tavrel-cli: the program's operations without a display, for scripts and scheduled work.

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::cli {

enum ExitCode { Done = 0, Failed = 1, WrongUsage = 2 };

class Context
{
public:
    Context(QString dataOption, QString dbUrl, std::optional<QString> user, QTextStream& out,
            QTextStream& err);

    QTextStream& out;
    QTextStream& err;

    const QString& dbUrl() const { return m_dbUrl; }
    // The --user login as given (nothing without --user; `--user ""` gives an empty login), and
    // after authorise() the signed-in user (nothing when user control is off).
    const std::optional<QString>& user() const { return m_user; }
    const std::optional<QString>& signedInUser() const { return m_signedInUser; }
    void setSignedInUser(const QString& login) { m_signedInUser = login; }

    // The data folder, resolved and created on first use; empty after a reported failure.
    QString dataFolder();
    // The store, opened and brought up to date on first use; null after a reported failure. When
    // the data folder or the database file is open to other accounts, says so once on `err`.
    db::Database* database();
    // Gives the store up, so that a restore can replace its file.
    void closeDatabase();

    // Prints a message in Russian on standard error and returns Failed.
    int fail(const QString& message);
    // Prints what is wrong with the command line on standard error and returns WrongUsage.
    int wrongUsage(const QString& message);

private:
    QString m_dataOption;
    QString m_dbUrl;
    std::optional<QString> m_user;
    std::optional<QString> m_signedInUser;
    QString m_dataFolder;
    std::unique_ptr<db::Database> m_db;
};

struct Option
{
    QString name;  // without the leading dashes
    QString value; // the placeholder of its value, empty for a switch
    QString help;
};

struct Command
{
    QString name; // one word, or a group and a word ("pdu encode")
    QString summary;
    QList<Option> options;
    // Receives the options of the command, already checked against `options`, and each
    // positional argument under its name.
    std::function<int(Context&, const QMap<QString, QString>&)> run;
    // Arguments given without a name, each required, in this order; `value` is the placeholder
    // that the usage shows. After "--" every argument is positional.
    QList<Option> positionals = {};
    // The access right the command needs, as its button needs it in the program; empty for none.
    QString right = {};
    // The right of the window that holds that button, needed as well; empty for none.
    QString windowRight = {};
};

// A date as commands take it: "dd.mm.yyyy", "today" or "tomorrow"; invalid otherwise.
QDate parseDateArgument(const QString& text, const QDate& today = QDate::currentDate());

// The date option `name` of a command; nothing, after a usage message, when it is not a date.
std::optional<QDate> dateOption(Context& ctx, const QMap<QString, QString>& args,
                                const QString& name);

// Every command, in the order --help lists them.
const QList<Command>& commands();

// Each group of commands adds itself here.
void registerStoreCommands(QList<Command>& list);
void registerPduCommands(QList<Command>& list);
void registerComposeCommands(QList<Command>& list);
void registerDeliveryCommands(QList<Command>& list);
void registerMaintenanceCommands(QList<Command>& list);
void registerRolloverCommands(QList<Command>& list);
void registerPaymentCommands(QList<Command>& list);
void registerJournalCommands(QList<Command>& list);

// With user control on and users present, checks the --user login with the password (from
// `password`, else $TAVREL_PASSWORD, else asked on the terminal) and the command's right.
// Returns Done, or Failed after printing why.
int authorise(Context& ctx, const Command& command, const QString& password = QString());

// Runs the whole command line (without the program name); returns the exit status.
int runCli(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace tavrel::cli
