#include "sending_pupil_picker.h"

#include "core/refs/reference_list.h"
#include "ui/app_context.h"

#include <QComboBox>

namespace tavrel::ui {

SendingPupilPicker::SendingPupilPicker(AppContext& ctx, QWidget* parent)
    : PupilPickerWindow(ctx, QStringLiteral("Выбор ученика"),
                        {QStringLiteral("Класс"), QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                         QStringLiteral("Отчество"), QStringLiteral("Телефон"),
                         QStringLiteral("Оператор связи")},
                        parent),
      m_class(addSelector(QStringLiteral("Класс:")))
{
    setObjectName(QStringLiteral("Form14"));
    connect(m_class, &QComboBox::currentIndexChanged, this, &SendingPupilPicker::refresh);
}

void SendingPupilPicker::prepare()
{
    fillSelector(m_class, refs::names(m_ctx.db, refs::List::Classes));
}

void SendingPupilPicker::refresh()
{
    QString error;
    showPupils(refs::pupilsByClass(m_ctx.db, choice(m_class), &error), error);
}

QStringList SendingPupilPicker::cells(const refs::PupilPick& pupil) const
{
    return {pupil.klass,      pupil.surname, pupil.firstName,
            pupil.patronymic, pupil.phone,   pupil.carrier};
}

QString SendingPupilPicker::pick(int mode)
{
    setMode(mode);
    QString line;
    const QMetaObject::Connection c = connect(this, &SendingPupilPicker::picked, this,
                                              [&line](const QString& text) { line = text; });
    exec();
    disconnect(c);
    return line;
}

QString SendingPupilPicker::currentLine() const
{
    const auto pupil = currentPupil();
    return pupil ? refs::pupilLine(*pupil) : QString();
}

void SendingPupilPicker::okPressed()
{
    if ((m_mode == 1 || m_mode == 3) && currentPupil())
        emit picked(currentLine());
    accept();
}

} // namespace tavrel::ui
