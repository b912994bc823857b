#include "subjects_window.h"

#include "subject_editor.h"

#include "core/refs/subjects.h"
#include "ui/app_context.h"

namespace tavrel::ui {
namespace {
const QString kFilter = QStringLiteral("csv (*.csv)");
}

SubjectsWindow::SubjectsWindow(AppContext& ctx, QWidget* parent)
    : ReferenceListWindow(ctx, refs::List::Subjects, QStringLiteral(" Предметы"),
                          {QStringLiteral("Предмет"), QStringLiteral("Краткое название")}, parent),
      m_editor(new SubjectEditor(ctx.db, ctx.asker, this))
{
    setObjectName(QStringLiteral("Form7"));
    addSideButton(QStringLiteral("Добавить"), [this] { addSubject(); });
    addSideButton(QStringLiteral("Удалить"), [this] { deleteSubject(); });
    addSideButton(QStringLiteral("Изменить"), [this] { editSubject(); });
    addSideButton(QStringLiteral("Из файла"), [this] { loadFromFile(); });
    addSideButton(QStringLiteral("В файл"), [this] { saveToFile(); });
}

void SubjectsWindow::runEditor()
{
    m_editor->exec();
    reload();
    if (const auto key = m_editor->storedKey())
        selectKey(*key);
}

void SubjectsWindow::addSubject()
{
    m_editor->setMode(0);
    runEditor();
}

void SubjectsWindow::editSubject()
{
    const auto row = currentRow();
    if (!row)
        return;
    m_editor->setMode(1, row->key, row->values.value(0), row->values.value(1));
    runEditor();
}

void SubjectsWindow::deleteSubject()
{
    deleteCurrent(QStringLiteral("Удалить выбранный предмет?"));
}

void SubjectsWindow::loadFromFile()
{
    // An empty list has nothing to lose, so it is filled without the question.
    if (rowCount() > 0 && !m_ctx.asker.confirm(QStringLiteral(
                              "Загрузка нового списка предметов, старый будет удалён")))
        return;
    const QString path = m_ctx.asker.openFilePath(kFilter);
    if (path.isEmpty())
        return;
    QString message;
    const bool done = refs::loadSubjectFile(m_ctx.db, path, &message);
    reload();
    m_ctx.asker.inform(done ? QStringLiteral("Выполнено!") : message);
}

void SubjectsWindow::saveToFile()
{
    const QString path = m_ctx.asker.saveFilePath(QStringLiteral("предметы.csv"), kFilter);
    if (path.isEmpty())
        return;
    QString message;
    m_ctx.asker.inform(
        refs::saveSubjectFile(m_ctx.db, path, &message) ? QStringLiteral("Сохранено!") : message);
}

void SubjectsWindow::okPressed()
{
    if ((mode() == 1 || mode() == 2) && currentRow())
        emit picked(currentSubject());
    accept();
}

} // namespace tavrel::ui
