#include "subject_editor.h"

#include "core/common/asker.h"
#include "core/refs/subjects.h"

#include <QLineEdit>

namespace tavrel::ui {

SubjectEditor::SubjectEditor(db::Database& db, Asker& asker, QWidget* parent)
    : FieldsDialog(QStringLiteral(" Справочник предметов"), parent), m_db(db), m_asker(asker)
{
    setObjectName(QStringLiteral("Form50"));
    addField(QStringLiteral("Предмет:"));
    addField(QStringLiteral("Краткое название"));
    limitToList(refs::List::Subjects);
    finish();
}

void SubjectEditor::setMode(int mode, qint64 key, const QString& subject, const QString& shortName)
{
    m_mode = mode;
    m_key = key;
    field(0)->setText(mode == 0 ? QString() : subject);
    field(1)->setText(mode == 0 ? QString() : shortName);
}

void SubjectEditor::accept()
{
    QString message;
    const std::optional<qint64> key = m_mode == 0 ? std::nullopt : std::optional<qint64>(m_key);
    m_stored = refs::saveSubject(m_db, key, {field(0)->text(), field(1)->text()}, &message);
    if (!m_stored)
        m_asker.inform(message);
    FieldsDialog::accept();
}

} // namespace tavrel::ui
