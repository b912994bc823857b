#pragma once
// TForm55: the new-school dialog of the school list; its head is picked from the teacher list.

#include "fields_dialog.h"

namespace tavrel::ui {

class TForm55 : public FieldsDialog
{
    Q_OBJECT

public:
    // Values: school, type, address, head.
    TForm55(TForm52& teachers, QWidget* parent = nullptr);
};

} // namespace tavrel::ui
