#pragma once
// Runs tavrel-fake-modem for one test: starts it with its options, reads the pseudo-terminal's
// path from its first line of output, and ends it when the test is done.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavrel::test {

class FakeModemProcess
{
public:
    ~FakeModemProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // False with the reason when the simulator did not start or printed no path.
    bool start(const QStringList& options, QString* error)
    {
        m_process.start(QStringLiteral(TAVREL_FAKE_MODEM), options);
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000)) {
            *error = QStringLiteral("tavrel-fake-modem: ") + m_process.errorString() +
                     QString::fromLocal8Bit(m_process.readAllStandardError());
            return false;
        }
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        if (m_path.isEmpty())
            *error = QStringLiteral("tavrel-fake-modem printed no terminal path");
        return !m_path.isEmpty();
    }

    const QString& path() const { return m_path; }

private:
    QProcess m_process;
    QString m_path;
};

} // namespace tavrel::test
