#pragma once
// TForm57: the new-class dialog of the class list; its class teacher is picked from the teacher
// list.

#include "fields_dialog.h"

namespace tavrel::ui {

class TForm57 : public FieldsDialog
{
    Q_OBJECT

public:
    // Values: class, profile, class teacher, further information.
    TForm57(TForm52& teachers, QWidget* parent = nullptr);
};

} // namespace tavrel::ui
