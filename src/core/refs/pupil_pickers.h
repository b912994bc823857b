#pragma once
// The pupil lists of the two pupil pickers: one for the record editor, filtered by class and
// school, and one for the send journal and the RSS export, filtered by class.

#include <QString>

#include <optional>
#include <vector>

namespace tavrel::db {
class Database;
}

namespace tavrel::refs {

struct PupilPick
{
    qint64 key = 0; // Ucheniki.Schet
    QString klass, surname, firstName, patronymic, phone, carrier;
};

// A filter left empty means "Все". Pupils in surname order.
std::optional<std::vector<PupilPick>> pupilsByClassAndSchool(const db::Database& db,
                                                             const std::optional<QString>& klass,
                                                             const std::optional<QString>& school,
                                                             QString* error = nullptr);

// Pupils in class order and, within a class, in surname order.
std::optional<std::vector<PupilPick>> pupilsByClass(const db::Database& db,
                                                    const std::optional<QString>& klass,
                                                    QString* error = nullptr);

// Class, surname, first name and patronymic joined by single blanks. Each part is trimmed and an
// empty part left out, so a pupil without a patronymic gets no trailing or double blank.
QString pupilLine(const PupilPick& pupil);

} // namespace tavrel::refs
