#pragma once
// python-gammu, an independent decoder, reading the PDUs we produced: what tests compare our
// encoder's work against. The fake modem's log gives the PDUs a run handed to the modem.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QtDebug>

namespace tavrel::test {

// Number, text, concatenation flag, reference, parts and part number of each PDU, in order.
// Debian's python3-gammu belongs to /usr/bin/python3, whatever python3 comes first on PATH.
inline QJsonArray decodeWithGammu(const QStringList& pdus)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(TAVREL_TEST_DATA "/../gsm/gammu_decode.py")} + pdus);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning().noquote() << "python-gammu failed:" << p.readAllStandardError();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The PDUs tavrel-fake-modem logged with --log, one per line.
inline QStringList loggedPdus(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace tavrel::test
