#include "outbox_lock.h"

#include "core/db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

namespace tavrel::sms {
namespace {

// The advisory lock's key: "tavrel" in ASCII, so other programs on one server do not collide.
constexpr qint64 kAdvisoryKey = 0x746176726566;

constexpr int kHolderNameAttempts = 20;
constexpr int kHolderNamePauseMs = 50;

const QString kComposing = QStringLiteral("compose");
const QString kSending = QStringLiteral("send");

bool onPostgres(const db::Database& db)
{
    return db.dialect().name() != QStringLiteral("sqlite");
}

} // namespace

QString workstationName()
{
    const QString program = QCoreApplication::applicationName();
    const QString host = QSysInfo::machineHostName();
    return program.isEmpty() ? host : QStringLiteral("%1 (%2)").arg(host, program);
}

OutboxLock::OutboxLock(db::Database& db, OutboxWork work) : m_db(db)
{
    m_held = onPostgres(db) ? takeAdvisoryLock() : takeLockFile();
    if (m_held)
        announce(work);
}

OutboxLock::~OutboxLock()
{
    if (!m_held)
        return;
    m_db.run(QStringLiteral("UPDATE tavrel_outbox SET busy_workstation = NULL, busy_with = NULL"));
    if (m_advisory)
        m_db.run(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kAdvisoryKey});
    if (m_file)
        m_file->unlock();
}

bool OutboxLock::takeAdvisoryLock()
{
    QSqlQuery q =
        m_db.run(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {kAdvisoryKey}, &m_refusal);
    if (!q.isActive() || !q.next())
        return false;
    m_advisory = q.value(0).toBool();
    if (!m_advisory)
        sayWhoHoldsIt();
    return m_advisory;
}

bool OutboxLock::takeLockFile()
{
    const QString path =
        QFileInfo(m_db.location()).absoluteDir().filePath(QStringLiteral("tavrel-outbox.lock"));
    m_file = std::make_unique<QLockFile>(path);
    // A sending run may take hours: the lock is stale only when the process that took it is
    // gone, never by its age.
    m_file->setStaleLockTime(0);
    if (m_file->tryLock(0))
        return true;
    if (m_file->error() == QLockFile::LockFailedError) {
        sayWhoHoldsIt();
    } else {
        m_refusal =
            QStringLiteral("Не удалось занять список отправки: нет доступа к файлу %1.").arg(path);
    }
    m_file.reset();
    return false;
}

// The holder writes its name just after taking the lock; a moment is allowed for that.
void OutboxLock::sayWhoHoldsIt()
{
    QString who;
    QString what;
    for (int attempt = 0; attempt < kHolderNameAttempts && who.isEmpty(); ++attempt) {
        if (attempt > 0)
            QThread::msleep(kHolderNamePauseMs);
        QSqlQuery q =
            m_db.run(QStringLiteral("SELECT busy_workstation, busy_with FROM tavrel_outbox"), {},
                     &m_refusal);
        if (q.isActive() && q.next()) {
            who = q.value(0).toString();
            what = q.value(1).toString();
        }
    }
    if (who.isEmpty())
        who = QStringLiteral("другое");
    const QString doing = what == kComposing ? QStringLiteral("формирует")
                          : what == kSending ? QStringLiteral("отправляет")
                                             : QStringLiteral("формирует (отправляет)");
    m_refusal = QStringLiteral("Список отправки сейчас %1 рабочее место %2").arg(doing, who);
}

// Written for the message the other side gets; the lock itself does not depend on it.
void OutboxLock::announce(OutboxWork work)
{
    const QVariantList values{workstationName(),
                              work == OutboxWork::Composing ? kComposing : kSending};
    QSqlQuery q = m_db.run(
        QStringLiteral("UPDATE tavrel_outbox SET busy_workstation = ?, busy_with = ?"), values);
    if (q.isActive() && q.numRowsAffected() == 0)
        m_db.run(QStringLiteral("INSERT INTO tavrel_outbox (generation, busy_workstation, "
                                "busy_with) VALUES (0, ?, ?)"),
                 values);
}

} // namespace tavrel::sms
