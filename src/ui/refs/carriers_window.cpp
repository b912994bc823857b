#include "carriers_window.h"

namespace tavrel::ui {

CarriersWindow::CarriersWindow(AppContext& ctx, QWidget* parent)
    : ReferenceListWindow(ctx, refs::List::Carriers, QStringLiteral(" Операторы связи"),
                          {QStringLiteral("Оператор связи"), QStringLiteral("Настройка")}, parent)
{
    setObjectName(QStringLiteral("Form6"));
    allowEditingInPlace(true);
    addSideButton(QStringLiteral("Добавить"), [this] { addCarrier(); });
    addSideButton(QStringLiteral("Удалить"), [this] { deleteCarrier(); });
}

void CarriersWindow::addCarrier()
{
    appendBlankRow();
}

void CarriersWindow::deleteCarrier()
{
    deleteCurrent(QStringLiteral("Удалить выбранного оператора?"));
}

} // namespace tavrel::ui
