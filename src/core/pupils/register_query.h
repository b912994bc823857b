#pragma once
// The statements behind the pupil register's list: by class and school, and the three searches.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavrel::db {
class Dialect;
}

namespace tavrel::pupils {

struct Statement
{
    QString sql;
    QVariantList values;
    QString countSql; // the number of rows the statement lists, with the same values
};

// An empty class or school stands for "Все"; names match regardless of letter case. With
// `paidOnly`, only pupils paid up to `today` or later are listed; pupils without a paid-until date
// are left out then.
struct RegisterFilter
{
    QString klass;
    QString school;
    bool paidOnly = false;
    QDate today;
};

enum class SearchField { Surname, Id, Phone };

// The register's columns, in grid order, after the hidden key `Schet` in column 0.
const QStringList& registerColumns();
// Their titles, in the same order (without the key).
const QStringList& registerTitles();

Statement registerStatement(const db::Dialect& dialect, const RegisterFilter& filter);

// Surname and ID match anywhere, the telephone at the start of the main number; letter case is
// ignored. An empty text lists every pupil whose column holds something.
Statement searchStatement(const db::Dialect& dialect, SearchField field, const QString& text);

} // namespace tavrel::pupils
