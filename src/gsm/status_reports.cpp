#include "status_reports.h"

#include "modem_link.h"
#include "sms_pdu.h"

#include "core/sms/delivery_reports.h"

namespace tavrel::gsm {

bool storeIfStatusReport(db::Database& db, const QString& pdu, QString* error)
{
    SmsPdu sms;
    sms.setPdu(pdu);
    const std::optional<sms::DeliveryReport> report = sms.statusReport();
    return report && sms::storeDeliveryReport(db, *report, error);
}

StatusReportCollector::StatusReportCollector(ModemLink& link, db::Database& db, QObject* parent)
    : QObject(parent), m_link(link), m_db(db)
{
    connect(&link, &ModemLink::statusReportReceived, this, &StatusReportCollector::take);
    connect(&link, &ModemLink::messageListed, this, &StatusReportCollector::take);
}

void StatusReportCollector::take(const QString& pdu)
{
    QString error;
    if (storeIfStatusReport(m_db, pdu, &error))
        emit reportStored();
    else if (!error.isEmpty())
        emit storeFailed(error);
}

std::optional<int> StatusReportCollector::collectNow(QString* error)
{
    int stored = 0;
    QString storeError;
    const auto count = connect(this, &StatusReportCollector::reportStored, this, [&] { ++stored; });
    const auto failure = connect(this, &StatusReportCollector::storeFailed, this,
                                 [&](const QString& why) { storeError = why; });
    // The listing hands every message to messageListed, which stores the reports.
    const bool listed = m_link.listInbox(nullptr, error);
    disconnect(count);
    disconnect(failure);
    if (!listed)
        return std::nullopt;
    if (!storeError.isEmpty()) {
        if (error)
            *error = storeError;
        return std::nullopt;
    }
    return stored;
}

} // namespace tavrel::gsm
