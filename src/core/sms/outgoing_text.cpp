#include "outgoing_text.h"

#include "report_builder.h"

#include "core/db/database.h"

#include <QSqlQuery>

namespace tavrel::sms {

std::optional<OutgoingRow> loadOutgoingRow(const db::Database& db, qint64 key, QString* error)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT Schet, klass, fam, ima, tel, mess, pass, otp, Col, "
                                        "tr, Status FROM Otch WHERE Schet = ?"),
                         {key}, error);
    if (!q.next())
        return std::nullopt;
    OutgoingRow row;
    row.key = q.value(0).toLongLong();
    row.klass = q.value(1).toString();
    row.surname = q.value(2).toString();
    row.firstName = q.value(3).toString();
    row.address = q.value(4).toString();
    row.text = q.value(5).toString();
    row.shownText = q.value(6).toString();
    row.sentMark = q.value(7).toString();
    bool isNumber = false;
    const int col = q.value(8).toString().trimmed().toInt(&isNumber);
    if (isNumber)
        row.smsParts = col;
    row.transliterated = q.value(9).toBool();
    row.status = q.value(10).toString();
    return row;
}

int editedSmsParts(const QString& text, bool transliterated)
{
    return smsParts(text.size(), transliterated);
}

bool replaceOutgoingText(db::Database& db, qint64 key, const QString& text, int parts,
                         QString* error)
{
    return db
        .run(QStringLiteral("UPDATE Otch SET mess = ?, pass = ?, Col = ? WHERE Schet = ?"),
             {text, text.left(kShownLength), QString::number(parts), key}, error)
        .isActive();
}

} // namespace tavrel::sms
