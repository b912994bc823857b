#pragma once
// Payment registers of the two outside payment systems (Razb, RazbGor): text
// files in Windows-1251, one payment per line, fields separated by tabs. Each payment sets or
// extends the period of the pupil whose ID it carries and records itself in the note.
//
// A register is applied whole or not at all: it is read and checked first (planRegister), then
// written in one transaction together with a record of the import (applyRegister), so a file
// that fails half way never leaves half its payments behind to be paid twice on the next try.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel {
class Asker;
}
namespace tavrel::db {
class Database;
}
namespace tavrel::settings {
class Settings;
}

namespace tavrel::payments {

enum class RegisterKind {
    FreeKassa, // "Свободная касса": date, ID, amount in fields 2, 3, 4; writes summa too
    CyberPlat, // the second system: ID, amount, date in fields 2, 3, 4; unreadable lines skipped
};

// "Свободная касса" or "CyberPlat", as the tool buttons name them.
QString registerKindName(RegisterKind kind);

// The open dialog's filter and proposed name.
inline const QString kRegisterFileFilter = QStringLiteral("txt (*.txt)");
inline const QString kRegisterFileName = QStringLiteral("Файлы реестра");
// The message of a completed import, followed by the counts.
inline const QString kImportDone = QStringLiteral("Выполнено!");

// The n-th field (from 1) of the text (GetWord): what lies between the (n-1)-th and the
// n-th separator, the last field running to the end; empty when the text has fewer fields.
// Any length: a separator is found wherever it stands.
QString fieldAt(const QString& text, QChar separator, int n);

enum class LineVerdict {
    Applied,    // the payment goes to a pupil
    UnknownId,  // no pupil carries the ID: skipped
    Unreadable, // CyberPlat only: date or amount cannot be read, skipped
    Blank,      // an empty line: skipped
    Refused, // Свободная касса: date or amount cannot be read; the whole register is refused
};

struct RegisterLine
{
    int number = 0; // from 1
    QString text;
    LineVerdict verdict = LineVerdict::Applied;
    QString reason; // in Russian, for every verdict but Applied
    QDate paidOn;
    QString id;
    qint64 amount = 0; // A, whole roubles
    qint64 days = 0;   // A div (Month div 30)
    // For an applied line: the pupil and the period and note after this line (a pupil paying
    // twice in one register is extended twice).
    qint64 pupilKey = 0;
    QDate newFrom;
    QDate newTo;
    QString note;
};

struct RegisterPlan
{
    RegisterKind kind = RegisterKind::FreeKassa;
    QByteArray hash; // SHA-256 of the file's bytes, hexadecimal
    QString fileName;
    QList<RegisterLine> lines;
    // Why nothing may be applied (a refused line, a fee too small); empty when the plan can be.
    QString refusal;
    // When a register of the same content was applied before: the day of that import.
    std::optional<QDate> importedBefore;

    bool canApply() const { return refusal.isEmpty(); }
    int appliedCount() const;
    int skippedCount() const;
};

// Reads and checks the whole register against the store and `Opl`/`Month`; writes nothing.
RegisterPlan planRegister(const db::Database& db, const settings::Settings& settings,
                          RegisterKind kind, const QByteArray& content,
                          const QString& fileName = QString());

// "Этот реестр уже загружен dd.mm.yyyy. Загрузить ещё раз?"
QString repeatQuestion(const QDate& importedOn);

// Writes every applied line of a plan that can be applied, and the record of the import
// (tavrel_imported_registers), in one transaction. False with a message in Russian, nothing
// written, on refusal or failure.
bool applyRegister(db::Database& db, const RegisterPlan& plan, const QDate& today,
                   QString* error = nullptr);

// "Выполнено!" with the numbers of applied and skipped lines.
QString importSummary(const RegisterPlan& plan);

struct ImportOutcome
{
    bool applied = false;
    QString message; // for the user: the summary, the refusal, or empty when the user declined
};

// The import button's whole path after the file was chosen: reads the file, plans, asks the
// repeat question through the asker when the content was imported before, applies.
ImportOutcome importRegisterFile(db::Database& db, const settings::Settings& settings,
                                 RegisterKind kind, const QString& path, Asker& asker,
                                 const QDate& today = QDate::currentDate());

} // namespace tavrel::payments
