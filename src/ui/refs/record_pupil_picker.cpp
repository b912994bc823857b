#include "record_pupil_picker.h"

#include "core/refs/reference_list.h"
#include "ui/app_context.h"

#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavrel::ui {

RecordPupilPicker::RecordPupilPicker(AppContext& ctx, QWidget* parent)
    : PupilPickerWindow(
          ctx, QStringLiteral(" Выбор ученика"),
          {QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество")}, parent),
      m_school(addSelector(QStringLiteral("Школа:"))),
      m_class(addSelector(QStringLiteral("Класс:"))), m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("Form54"));
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(m_count, 1);
    layout()->addWidget(status);
    for (QComboBox* selector : {m_school, m_class})
        connect(selector, &QComboBox::currentIndexChanged, this, &RecordPupilPicker::refresh);
}

void RecordPupilPicker::prepare()
{
    fillSelector(m_school, refs::names(m_ctx.db, refs::List::Schools));
    fillSelector(m_class, refs::names(m_ctx.db, refs::List::Classes));
}

void RecordPupilPicker::refresh()
{
    QString error;
    showPupils(refs::pupilsByClassAndSchool(m_ctx.db, choice(m_class), choice(m_school), &error),
               error);
    m_count->setText(QStringLiteral("Всего: %1").arg(rowCount()));
    // The record editor hides the grid while the list loads.
    grid()->setVisible(true);
}

QString RecordPupilPicker::statusText() const
{
    return m_count->text();
}

QStringList RecordPupilPicker::cells(const refs::PupilPick& pupil) const
{
    return {pupil.surname, pupil.firstName, pupil.patronymic};
}

} // namespace tavrel::ui
