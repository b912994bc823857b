#pragma once
// The mobile carrier list, edited in place in its grid (TForm6).

#include "reference_list_window.h"

namespace tavrel::ui {

class CarriersWindow : public ReferenceListWindow
{
    Q_OBJECT

public:
    explicit CarriersWindow(AppContext& ctx, QWidget* parent = nullptr);

    void addCarrier(); // an empty row to fill in place; stored once something is typed
    void deleteCarrier();
};

} // namespace tavrel::ui
