#pragma once
// A server script from tests/fakes run for one test: started with /usr/bin/python3 (the Debian
// modules belong to it), its port read from its first line, stopped when the object goes.

#include <QProcess>
#include <QtTest>

namespace tavrel::test {

class FakeServer
{
public:
    ~FakeServer() { stop(); }

    // Starts tests/fakes/<script> with the arguments; false when it did not report a port.
    bool start(const QString& script, const QStringList& arguments)
    {
        const QString path = QStringLiteral(TAVREL_TEST_DATA "/../fakes/") + script;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{path} + arguments);
        if (!m_process.waitForStarted())
            return false;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return false;
        m_port = m_process.readLine().trimmed().toInt();
        return m_port > 0;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace tavrel::test
