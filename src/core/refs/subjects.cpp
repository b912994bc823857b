#include "subjects.h"

#include "reference_list.h"

#include "core/db/database.h"
#include "core/db/work.h"
#include "core/text/cp1251.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace tavrel::refs {
namespace {

const QString kUnchanged = QStringLiteral(" Список предметов не изменён.");

// Why a value cannot be written as it is, or nothing when it can.
std::optional<QString> unwritable(const QString& value, bool isName)
{
    if (value.contains(u'\r') || value.contains(u'\n'))
        return QStringLiteral("в тексте есть перевод строки");
    if (isName && value.contains(u';'))
        return QStringLiteral("в названии есть знак «;»");
    if (!text::fitsCp1251(value))
        return QStringLiteral("в тексте есть знаки, которых нет в кодировке Windows-1251");
    return std::nullopt;
}

} // namespace

std::optional<qint64> saveSubject(db::Database& db, std::optional<qint64> key,
                                  const Subject& subject, QString* message)
{
    if (subject.name.trimmed().isEmpty() || subject.shortName.trimmed().isEmpty()) {
        fail(message, QStringLiteral("Введите, пожалуйста, всё"));
        return std::nullopt;
    }
    if (!key)
        return append(db, List::Subjects, {subject.name, subject.shortName}, message);
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        fail(message, tx.error());
        return std::nullopt;
    }
    if (setValue(db, List::Subjects, *key, 0, subject.name, message) &&
        setValue(db, List::Subjects, *key, 1, subject.shortName, message) && tx.commit(message))
        return key;
    return std::nullopt;
}

QList<Subject> parseSubjectFile(const QByteArray& bytes)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QList<Subject> out;
    for (const QString& line : text::fromCp1251(bytes).split(lineEnd, Qt::SkipEmptyParts)) {
        const qsizetype semicolon = line.indexOf(u';');
        if (semicolon < 0)
            out.append({QStringLiteral(""), line});
        else
            out.append({line.left(semicolon), line.mid(semicolon + 1)});
    }
    return out;
}

std::optional<QByteArray> formatSubjectFile(const QList<Subject>& subjects, QString* message)
{
    QByteArray out;
    for (const Subject& s : subjects) {
        const auto why =
            unwritable(s.name, true).value_or(unwritable(s.shortName, false).value_or(QString()));
        if (!why.isEmpty()) {
            fail(message,
                 QStringLiteral("Предмет «%1» нельзя записать в файл: %2.").arg(s.name, why));
            return std::nullopt;
        }
        out += text::toCp1251(s.name + u';' + s.shortName);
        out += "\r\n";
    }
    return out;
}

bool loadSubjectFile(db::Database& db, const QString& path, QString* message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(message,
                    QStringLiteral("Не удалось открыть файл %1: %2.%3")
                        .arg(QDir::toNativeSeparators(path), file.errorString(), kUnchanged));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return fail(message,
                    QStringLiteral("Не удалось прочитать файл %1: %2.%3")
                        .arg(QDir::toNativeSeparators(path), file.errorString(), kUnchanged));
    }
    const QList<Subject> subjects = parseSubjectFile(bytes);
    if (subjects.isEmpty()) {
        return fail(message, QStringLiteral("В файле %1 нет ни одного предмета.%2")
                                 .arg(QDir::toNativeSeparators(path), kUnchanged));
    }
    db::Transaction tx(db);
    QString why;
    if (!tx.isOpen() || !db.run(QStringLiteral("DELETE FROM Predmets"), {}, &why).isActive()) {
        return fail(message, QStringLiteral("Не удалось очистить список предметов: %1")
                                 .arg(tx.isOpen() ? why : tx.error()));
    }
    for (const Subject& s : subjects) {
        if (!append(db, List::Subjects, {s.name, s.shortName}, &why)) {
            fail(message,
                 QStringLiteral("Строка «%1;%2»: %3%4").arg(s.name, s.shortName, why, kUnchanged));
            return false;
        }
    }
    if (!tx.commit(&why)) {
        return fail(message, QStringLiteral("Не удалось загрузить список предметов: %1").arg(why));
    }
    return true;
}

bool saveSubjectFile(const db::Database& db, const QString& path, QString* message)
{
    QString why;
    const auto rows = load(db, List::Subjects, &why);
    if (!rows) {
        return fail(message, QStringLiteral("Не удалось прочитать список предметов: %1").arg(why));
    }
    QList<Subject> subjects;
    for (const Row& r : *rows)
        subjects.append({r.values.value(0), r.values.value(1)});
    const auto bytes = formatSubjectFile(subjects, message);
    if (!bytes)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        return fail(message, QStringLiteral("Не удалось записать файл %1: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return true;
}

} // namespace tavrel::refs
