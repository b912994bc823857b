#include "sending_pupil_picker.h"

#include "core/refs/reference_list.h"
#include "ui/app_context.h"

#include <QComboBox>

namespace tavrel::ui {

TForm14::TForm14(AppContext& ctx, QWidget* parent)
    : PupilPickerWindow(ctx, QStringLiteral("Выбор ученика"),
                        {QStringLiteral("Класс"), QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                         QStringLiteral("Отчество"), QStringLiteral("Телефон"),
                         QStringLiteral("Оператор связи")},
                        parent),
      m_class(addSelector(QStringLiteral("Класс:")))
{
    setObjectName(QStringLiteral("Form14"));
    connect(m_class, &QComboBox::currentIndexChanged, this, &TForm14::refresh);
}

void TForm14::prepare()
{
    fillSelector(m_class, refs::names(m_ctx.db, refs::List::Classes));
}

void TForm14::refresh()
{
    QString error;
    showPupils(refs::pupilsByClass(m_ctx.db, choice(m_class), &error), error);
}

QStringList TForm14::cells(const refs::PupilPick& pupil) const
{
    return {pupil.klass, pupil.fam, pupil.ima, pupil.otch, pupil.nomer, pupil.carrier};
}

QString TForm14::currentLine() const
{
    const auto pupil = currentPupil();
    return pupil ? refs::pupilLine(*pupil) : QString();
}

void TForm14::okPressed()
{
    if ((m_mode == 1 || m_mode == 3) && currentPupil())
        emit picked(currentLine());
    accept();
}

} // namespace tavrel::ui
