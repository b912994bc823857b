#pragma once
// The frame of the small entry dialogs of the reference lists (new class, new school, new
// teacher, subject editor): captioned fields, an optional teacher label with a pick button,
// "OK" and "Отмена". The fields keep their contents between uses.

#include "core/refs/reference_list.h"

#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrel::ui {

class TeachersWindow;

class FieldsDialog : public QDialog
{
    Q_OBJECT

public:
    QLineEdit* field(int index) const { return m_fields.value(index); }
    // The teacher label: "-" until a teacher is picked.
    QLabel* teacherLabel() const { return m_teacher; }
    QPushButton* pickButton() const { return m_pick; }

    // The field texts in order, the teacher (empty while the label reads "-") in its place.
    QStringList values() const;

protected:
    FieldsDialog(const QString& caption, QWidget* parent);

    void addField(const QString& caption);
    // The label and its pick button, which opens the teacher list in `mode`.
    void addTeacher(const QString& caption, TeachersWindow& teachers, int mode);
    // Each field, and the teacher in its place, writes the list's column of that position: the
    // fields hold at most what those columns hold.
    void limitToList(refs::List list);
    void finish();

    void showEvent(QShowEvent* event) override;

private:
    QFormLayout* m_form;
    QList<QLineEdit*> m_fields;
    QLabel* m_teacher = nullptr;
    QPushButton* m_pick = nullptr;
    int m_teacherPosition = -1;
};

} // namespace tavrel::ui
