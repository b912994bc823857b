#pragma once
// A self-signed certificate for 127.0.0.1, made with openssl for one test: the fake servers speak
// TLS with it, and our clients trust it only when it is given to them as their CA file.

#include <QDir>
#include <QProcess>
#include <QString>

namespace tavrel::test {

struct LoopbackCertificate
{
    QString certificate; // PEM, also the CA file that trusts it
    QString key;

    // Writes cert.pem and key.pem into `folder`; false when openssl failed.
    bool make(const QString& folder)
    {
        certificate = QDir(folder).filePath(QStringLiteral("cert.pem"));
        key = QDir(folder).filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                       certificate, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1"});
        return openssl.waitForFinished() && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }
};

} // namespace tavrel::test
