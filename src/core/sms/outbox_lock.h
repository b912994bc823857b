#pragma once
// Who works on the outgoing list: composing replaces it and sending walks it, so only one
// workstation or process may do either at a time. On PostgreSQL the lock is a session-level
// advisory lock, gone with a crashed connection; on SQLite a lock file next to the database,
// taken over when the process that left it is gone.

#include <QString>

#include <memory>

class QLockFile;

namespace tavrel::db {
class Database;
}

namespace tavrel::sms {

enum class OutboxWork { Composing, Sending };

// This computer and program, as another workstation's message names them.
QString workstationName();

class OutboxLock
{
public:
    OutboxLock(db::Database& db, OutboxWork work);
    ~OutboxLock();
    OutboxLock(const OutboxLock&) = delete;
    OutboxLock& operator=(const OutboxLock&) = delete;

    bool held() const { return m_held; }
    // Why the lock was not taken: "Список отправки сейчас формирует рабочее место …", or the
    // engine's message.
    const QString& refusal() const { return m_refusal; }

private:
    bool takeAdvisoryLock();
    bool takeLockFile();
    void sayWhoHoldsIt();
    void announce(OutboxWork work);

    db::Database& m_db;
    std::unique_ptr<QLockFile> m_file;
    bool m_held = false;
    bool m_advisory = false;
    QString m_refusal;
};

} // namespace tavrel::sms
