#pragma once
// The new-teacher dialog of the teacher list (TForm56).

#include "fields_dialog.h"

namespace tavrel::ui {

class NewTeacherDialog : public FieldsDialog
{
    Q_OBJECT

public:
    explicit NewTeacherDialog(QWidget* parent = nullptr);
};

} // namespace tavrel::ui
