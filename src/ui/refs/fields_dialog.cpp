#include "fields_dialog.h"

#include "dialog_frame.h"
#include "teachers_window.h"
#include "ui/widgets/ok_cancel.h"
#include "ui/widgets/text_limits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel::ui {

FieldsDialog::FieldsDialog(const QString& caption, QWidget* parent)
    : QDialog(parent), m_form(new QFormLayout)
{
    setUpToolDialog(this, caption);
}

void FieldsDialog::addField(const QString& caption)
{
    auto* edit = new QLineEdit(this);
    m_form->addRow(caption, edit);
    m_fields << edit;
}

void FieldsDialog::addTeacher(const QString& caption, TeachersWindow& teachers, int mode)
{
    m_teacher = new QLabel(QStringLiteral("-"), this);
    m_pick = new QPushButton(QStringLiteral("…"), this);
    m_pick->setAutoDefault(false);
    m_pick->setFixedWidth(m_pick->sizeHint().height() * 3 / 2);
    connect(m_pick, &QPushButton::clicked, this, [this, &teachers, mode] {
        pickFrom(teachers, mode, [this](const QString& name) { m_teacher->setText(name); });
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_teacher, 1);
    row->addWidget(m_pick);
    m_form->addRow(caption, row);
    m_teacherPosition = int(m_fields.size());
}

void FieldsDialog::limitToList(refs::List list)
{
    const QStringList columns = refs::columns(list);
    for (int i = 0; i < m_fields.size(); ++i) {
        const int column = m_teacher && i >= m_teacherPosition ? i + 1 : i;
        limitToColumn(m_fields[i], refs::table(list), columns.value(column));
    }
}

void FieldsDialog::finish()
{
    auto* buttons = makeOkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(buttons);
    resize(380, sizeHint().height());
}

QStringList FieldsDialog::values() const
{
    QStringList out;
    for (const QLineEdit* f : m_fields)
        out << f->text();
    if (m_teacher) {
        const QString name = m_teacher->text();
        out.insert(m_teacherPosition, name == u"-" ? QString() : name);
    }
    return out;
}

void FieldsDialog::showEvent(QShowEvent* event)
{
    centreOnScreen(this);
    QDialog::showEvent(event);
    if (!m_fields.isEmpty())
        m_fields.first()->setFocus();
}

} // namespace tavrel::ui
