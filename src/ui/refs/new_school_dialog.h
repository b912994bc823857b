#pragma once
// The new-school dialog of the school list; its head is picked from the teacher list (TForm55).

#include "fields_dialog.h"

namespace tavrel::ui {

class NewSchoolDialog : public FieldsDialog
{
    Q_OBJECT

public:
    // Values: school, type, address, head.
    NewSchoolDialog(TeachersWindow& teachers, QWidget* parent = nullptr);
};

} // namespace tavrel::ui
