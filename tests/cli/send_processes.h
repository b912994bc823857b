#pragma once
// tavrel-cli as a process of its own on a data folder (and a server database when given), for the
// tests where two workstations meet or a sender is killed.

#include "core/sms/school_records.h"
#include "support/test_store.h"

#include <QProcess>
#include <QStringList>

namespace tavrel::test {

struct Finished
{
    int status = -1;
    QString out;
    QString err;
};

class CliProcess
{
public:
    CliProcess(QString folder, QString url) : m_folder(std::move(folder)), m_url(std::move(url)) {}

    QStringList arguments(const QStringList& command) const
    {
        QStringList args{QStringLiteral("--data"), m_folder};
        if (!m_url.isEmpty())
            args << QStringLiteral("--db") << m_url;
        return args + command;
    }
    void start(QProcess& p, const QStringList& command) const
    {
        p.start(QStringLiteral(TAVREL_CLI), arguments(command));
        p.waitForStarted(10000);
    }
    static Finished finish(QProcess& p)
    {
        p.waitForFinished(300000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    Finished run(const QStringList& command) const
    {
        QProcess p;
        start(p, command);
        return finish(p);
    }

private:
    QString m_folder;
    QString m_url;
};

} // namespace tavrel::test
