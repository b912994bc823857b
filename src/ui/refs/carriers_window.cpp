#include "carriers_window.h"

namespace tavrel::ui {

TForm6::TForm6(AppContext& ctx, QWidget* parent)
    : ReferenceListWindow(ctx, refs::List::Carriers, QStringLiteral(" Операторы связи"),
                          {QStringLiteral("Оператор связи"), QStringLiteral("Настройка")}, parent)
{
    setObjectName(QStringLiteral("Form6"));
    allowEditingInPlace(true);
    addSideButton(QStringLiteral("Добавить"), [this] { addCarrier(); });
    addSideButton(QStringLiteral("Удалить"), [this] { deleteCarrier(); });
}

void TForm6::addCarrier()
{
    appendBlankRow();
}

void TForm6::deleteCarrier()
{
    deleteCurrent(QStringLiteral("Удалить выбранного оператора?"));
}

} // namespace tavrel::ui
