#pragma once
// Delivery reports from the modem into the store: those it announces unsolicited ("+CDS") as
// they come, and those it keeps and lists when asked.

#include <QObject>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::gsm {

class ModemLink;

// Stores the PDU when it is an SMS-STATUS-REPORT. True when it was one and was stored; false
// for any other PDU, and false with `error` set when the store failed.
bool storeIfStatusReport(db::Database& db, const QString& pdu, QString* error = nullptr);

class StatusReportCollector : public QObject
{
    Q_OBJECT

public:
    // Listens to the link for as long as both live.
    StatusReportCollector(ModemLink& link, db::Database& db, QObject* parent = nullptr);

    // Lists the modem's messages now and stores the reports among them: how many, or nothing
    // with the reason when the modem cannot be asked ("Проверить статус").
    std::optional<int> collectNow(QString* error);

signals:
    // A report was stored; the views that show delivery states may read them again.
    void reportStored();
    // A report could not be stored.
    void storeFailed(const QString& error);

private:
    void take(const QString& pdu);

    ModemLink& m_link;
    db::Database& m_db;
};

} // namespace tavrel::gsm
