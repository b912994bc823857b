#include "feed_export.h"

#include "core/common/private_files.h"
#include "core/db/database.h"
#include "core/db/work.h"
#include "core/security/secret_store.h"
#include "core/settings/settings.h"
#include "core/sms/outbox_lock.h"
#include "core/text/cp1251.h"
#include "core/text/dates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>

namespace tavrel::rss {
namespace {

const QString kSection = QStringLiteral("rss");
const QString kPreviousFeedName = QStringLiteral("tv.xml");

// The condition every statement over a record table shares: unsent and in the period.
QString periodCondition(QVariantList& values, const db::Database& db, const FeedPeriod& period)
{
    values << false << db.date(period.from) << db.date(period.to);
    return QStringLiteral("Otp = ? AND Data >= ? AND Data <= ?");
}

// The key → short name of every subject; the first row of a name wins, as a search would find it.
std::optional<QHash<QString, QString>> shortSubjectNames(const db::Database& db, QString* error)
{
    QSqlQuery q =
        db.run(QStringLiteral("SELECT Predmet, KratNaz FROM Predmets ORDER BY Schet"), {}, error);
    if (!q.isActive())
        return std::nullopt;
    QHash<QString, QString> names;
    while (q.next())
        if (!q.isNull(0) && !names.contains(q.value(0).toString().toLower()))
            names.insert(q.value(0).toString().toLower(), q.value(1).toString());
    return names;
}

// Calls `entry` with each unsent record row of the pupil in the period, in the order of entry:
// the date, then the asked columns.
template <typename Entry>
bool eachRecord(const db::Database& db, const QString& table, const QString& columns, qint64 pupil,
                const FeedPeriod& period, QString* error, Entry entry)
{
    QVariantList values;
    const QString condition = periodCondition(values, db, period);
    values << pupil;
    QSqlQuery q = db.run(QStringLiteral("SELECT Data, %1 FROM %2 WHERE %3 AND Ssil = ? "
                                        "ORDER BY Schet")
                             .arg(columns, table, condition),
                         values, error);
    if (!q.isActive())
        return false;
    while (q.next())
        entry(text::fullDate(db::Dialect::readDate(q.value(0))), q);
    return true;
}

std::optional<QString> itemText(const db::Database& db, qint64 pupil, const FeedPeriod& period,
                                const QHash<QString, QString>& shortNames, QString* error)
{
    QString text;
    const bool ok =
        eachRecord(db, QStringLiteral("Base"), QStringLiteral("Predmet, Ocenka"), pupil, period,
                   error,
                   [&](const QString& day, const QSqlQuery& q) {
                       const QString subject = q.value(1).toString();
                       // A subject without a short name goes by its full one.
                       const QString shortName = shortNames.value(subject.toLower());
                       text += day + u' ' + (shortName.isEmpty() ? subject : shortName) + u'-' +
                               q.value(2).toString() + u';';
                   }) &&
        eachRecord(db, QStringLiteral("Mess"), QStringLiteral("Mess"), pupil, period, error,
                   [&](const QString& day, const QSqlQuery& q) {
                       text += day + u'-' + q.value(1).toString() + u';';
                   }) &&
        eachRecord(db, QStringLiteral("DZ"), QStringLiteral("DZ"), pupil, period, error,
                   [&](const QString& day, const QSqlQuery& q) {
                       if (!q.isNull(1))
                           text += day + u'-' + q.value(1).toString() + u';';
                   });
    return ok ? std::optional<QString>(text) : std::nullopt;
}

// The value as element text: the characters XML gives a meaning escaped, a character the code
// page lacks as a character reference, line breaks as CR LF.
QString xmlText(const QString& value)
{
    QString out;
    out.reserve(value.size());
    const QString lines =
        QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const char32_t c : lines.toUcs4()) {
        if (c == U'&')
            out += QStringLiteral("&amp;");
        else if (c == U'<')
            out += QStringLiteral("&lt;");
        else if (c == U'>')
            out += QStringLiteral("&gt;");
        else if (c == U'\n')
            out += QStringLiteral("\r\n");
        else if (const QString ch = QString::fromUcs4(&c, 1); text::fitsCp1251(ch))
            out += ch;
        else
            out += QStringLiteral("&#%1;").arg(uint(c));
    }
    return out;
}

void addLine(QByteArray& out, const QString& line)
{
    out += text::toCp1251(line);
    out += "\r\n";
}

void addElement(QByteArray& out, const char* name, const QString& value)
{
    const QString tag = QString::fromLatin1(name);
    addLine(out, QStringLiteral("<%1>%2</%1>").arg(tag, xmlText(value)));
}

QString fileError(const QString& path, const QFileDevice& file)
{
    return QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString());
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !keepNewFilePrivate(file) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, fileError(path, file));
    return true;
}

} // namespace

FeedSettings readFeedSettings(const settings::Settings& settings,
                              const security::SecretStore& secrets, QString* error)
{
    FeedSettings feed;
    feed.title = settings.value(kSection, QStringLiteral("title"), QString());
    feed.link = settings.value(kSection, QStringLiteral("link"), QString());
    feed.description = settings.value(kSection, QStringLiteral("desc"), QString());
    feed.host = settings.value(kSection, QStringLiteral("put"), QString());
    feed.user = settings.value(kSection, QStringLiteral("ima"), QString());
    feed.password = security::ftpPassword(secrets, settings, error).value_or(QString());
    feed.activeMode = settings.isOn(kSection, QStringLiteral("active"));
    return feed;
}

bool saveFeedSettings(const settings::Settings& settings, const security::SecretStore& secrets,
                      const FeedSettings& feed, QString* error)
{
    return settings.setValue(kSection, QStringLiteral("title"), feed.title, error) &&
           settings.setValue(kSection, QStringLiteral("link"), feed.link, error) &&
           settings.setValue(kSection, QStringLiteral("desc"), feed.description, error) &&
           settings.setValue(kSection, QStringLiteral("put"), feed.host, error) &&
           settings.setValue(kSection, QStringLiteral("ima"), feed.user, error) &&
           security::storeFtpPassword(secrets, settings, feed.password, error);
}

std::optional<QList<qint64>> pupilsWithUnsentRecords(const db::Database& db,
                                                     const FeedPeriod& period,
                                                     const Recipients& recipients, QString* error)
{
    QStringList statements;
    QVariantList values;
    for (const QString& table :
         {QStringLiteral("Base"), QStringLiteral("Mess"), QStringLiteral("DZ")}) {
        QString sql = QStringLiteral("SELECT DISTINCT Ssil FROM %1 WHERE Ssil IS NOT NULL AND %2")
                          .arg(table, periodCondition(values, db, period));
        if (recipients.kind == Recipients::Class) {
            sql += QStringLiteral(" AND ") +
                   db.dialect().equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?"));
            values << recipients.klass;
        } else if (recipients.kind == Recipients::Pupil) {
            sql += QStringLiteral(" AND Ssil = ?");
            values << recipients.pupil;
        }
        statements << sql;
    }
    QSqlQuery q = db.run(statements.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 1"),
                         values, error);
    if (!q.isActive())
        return std::nullopt;
    QList<qint64> keys;
    while (q.next())
        keys << q.value(0).toLongLong();
    return keys;
}

std::optional<QList<sms::OutgoingRow>> feedItems(const db::Database& db,
                                                 const QList<qint64>& pupils,
                                                 const FeedPeriod& period, QString* error)
{
    const auto shortNames = shortSubjectNames(db, error);
    if (!shortNames)
        return std::nullopt;
    QList<sms::OutgoingRow> rows;
    for (const qint64 key : pupils) {
        QSqlQuery p = db.run(
            QStringLiteral("SELECT Klass, Fam, Ima, Nomer, Pass FROM Ucheniki WHERE Schet = ?"),
            {key}, error);
        if (!p.isActive())
            return std::nullopt;
        // Records left behind by a removed pupil have nobody to go to.
        if (!p.next())
            continue;
        const auto text = itemText(db, key, period, *shortNames, error);
        if (!text)
            return std::nullopt;
        sms::OutgoingRow row;
        row.klass = p.value(0).toString();
        row.surname = p.value(1).toString();
        row.firstName = p.value(2).toString();
        row.address = p.value(3).toString();
        row.text = *text;
        row.shownText = p.value(4).toString();
        rows << row;
    }
    return rows;
}

std::optional<QList<sms::OutgoingRow>> rebuildFeedOutbox(db::Database& db, const FeedPeriod& period,
                                                         const Recipients& recipients,
                                                         QString* error)
{
    // The feed's rows replace the send journal's list, so this is composing like any other: a
    // workstation sending that list meanwhile must not have it changed under it.
    const sms::OutboxLock lock(db, sms::OutboxWork::Composing);
    if (!lock.held()) {
        fail(error, lock.refusal());
        return std::nullopt;
    }
    const auto pupils = pupilsWithUnsentRecords(db, period, recipients, error);
    if (!pupils)
        return std::nullopt;
    const auto rows = feedItems(db, *pupils, period, error);
    if (!rows || !sms::replaceOutbox(db, *rows, sms::Period{period.from, period.to, true}, error))
        return std::nullopt;
    return rows;
}

QByteArray olderItems(const QByteArray& previousFeed)
{
    QList<QByteArray> lines = previousFeed.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // what follows the last line break
    QByteArray out;
    bool inItems = false;
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!inItems && line != "<item>")
            continue;
        if (line == "</channel>")
            break;
        inItems = true;
        out += line;
        out += "\r\n";
    }
    return out;
}

QByteArray feedBytes(const FeedSettings& channel, const QList<sms::OutgoingRow>& items,
                     const QByteArray& previousFeed, const QDate& today)
{
    const QString day = text::fullDate(today);
    QByteArray out;
    addLine(out, QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"));
    addLine(out, QStringLiteral("<rss version=\"2.0\">"));
    addLine(out, QStringLiteral("<channel>"));
    addElement(out, "title", channel.title);
    addElement(out, "link", channel.link);
    addElement(out, "description", channel.description);
    addElement(out, "lastBuildDate", day);
    for (const sms::OutgoingRow& item : items) {
        addLine(out, QStringLiteral("<item>"));
        addElement(out, "title", item.firstName);
        addElement(out, "link", item.shownText);
        addElement(out, "description", item.text);
        addElement(out, "author", item.address + item.shownText);
        addElement(out, "pubDate", day);
        addLine(out, QStringLiteral("</item>"));
    }
    out += olderItems(previousFeed);
    addLine(out, QStringLiteral("</channel>"));
    addLine(out, QStringLiteral("</rss>"));
    return out;
}

QString previousFeedPath(const QString& feedPath)
{
    return QFileInfo(feedPath).absoluteDir().filePath(kPreviousFeedName);
}

OperationResult exportFeed(db::Database& db, const FeedSettings& channel, const FeedExport& request,
                           const FeedTransfers& transfers)
{
    OperationResult result;
    const QString previousPath = previousFeedPath(request.path);
    if (const QString why = transfers.fetch(QFileInfo(request.path).fileName(), previousPath);
        !why.isEmpty()) {
        result.setFailed(why);
        return result;
    }
    QFile previous(previousPath);
    if (!previous.open(QIODevice::ReadOnly)) {
        result.setFailed(QStringLiteral("Не удалось прочитать файл %1: %2")
                             .arg(previousPath, previous.errorString()));
        return result;
    }
    const QByteArray older = previous.readAll();
    QString error;
    const auto items = rebuildFeedOutbox(db, request.period, request.recipients, &error);
    if (!items ||
        !writeFile(request.path, feedBytes(channel, *items, older, request.today), &error)) {
        result.setFailed(error);
        return result;
    }
    if (request.upload) {
        if (const QString why = transfers.upload(request.path); !why.isEmpty())
            result.setFailed(QString::fromUtf8(kUploadFailed) + u'\n' + why);
    }
    return result;
}

} // namespace tavrel::rss
