#pragma once
// TForm6: the mobile carrier list, edited in place in its grid.

#include "reference_list_window.h"

namespace tavrel::ui {

class TForm6 : public ReferenceListWindow
{
    Q_OBJECT

public:
    explicit TForm6(AppContext& ctx, QWidget* parent = nullptr);

    void addCarrier(); // an empty row to fill in place; stored once something is typed
    void deleteCarrier();
};

} // namespace tavrel::ui
