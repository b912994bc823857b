#pragma once
// TForm56: the new-teacher dialog of the teacher list.

#include "fields_dialog.h"

namespace tavrel::ui {

class TForm56 : public FieldsDialog
{
    Q_OBJECT

public:
    explicit TForm56(QWidget* parent = nullptr);
};

} // namespace tavrel::ui
