#include "notes_window.h"

#include "ui/app_context.h"

namespace tavrel::ui {

NotesWindow::NotesWindow(AppContext& ctx, QWidget* parent)
    : ReferenceListWindow(ctx, refs::List::Notes, QStringLiteral("Примечания к оценкам"),
                          {QStringLiteral("Примечание")}, parent)
{
    setObjectName(QStringLiteral("Form37"));
    // A double click hands the note back, so editing starts with a key or a second click.
    allowEditingInPlace(false);
    addSideButton(QStringLiteral("Добавить"), [this] { addNote(); });
    addSideButton(QStringLiteral("Удалить"), [this] { deleteNote(); });
}

void NotesWindow::addNote()
{
    if (const auto text = m_ctx.asker.askText(QStringLiteral("Ввод нового примечания"),
                                              QStringLiteral("Примечание:")))
        appendRow({*text});
}

void NotesWindow::deleteNote()
{
    deleteCurrent(QStringLiteral("Удалить выбранное примечание?"));
}

void NotesWindow::okPressed()
{
    // A note still being typed is stored before it is handed back.
    commitEdit();
    if (mode() == 1 && !currentNote().trimmed().isEmpty())
        emit picked(currentNote());
    accept();
}

} // namespace tavrel::ui
