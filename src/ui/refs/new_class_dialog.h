#pragma once
// The new-class dialog of the class list; its class teacher is picked from the teacher
// list (TForm57).

#include "fields_dialog.h"

namespace tavrel::ui {

class NewClassDialog : public FieldsDialog
{
    Q_OBJECT

public:
    // Values: class, profile, class teacher, further information.
    NewClassDialog(TeachersWindow& teachers, QWidget* parent = nullptr);
};

} // namespace tavrel::ui
