#pragma once
// "Просмотр сообщений": the printed message list of the message view (TForm19).

#include "core/messages/message_store.h"
#include "ui/print/banded_report.h"

namespace tavrel::ui::print {

BandedReport messageReport(const QString& pupilName, const QDate& from, const QDate& to,
                           const QList<messages::MessageRow>& rows,
                           const QDateTime& printedAt = QDateTime::currentDateTime());

} // namespace tavrel::ui::print
