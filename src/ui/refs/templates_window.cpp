#include "templates_window.h"

#include "ui/app_context.h"

namespace tavrel::ui {

TemplatesWindow::TemplatesWindow(AppContext& ctx, QWidget* parent)
    : ReferenceListWindow(ctx, refs::List::Templates, QStringLiteral("Шаблоны сообщений"),
                          {QStringLiteral("Шаблоны сообщений")}, parent)
{
    setObjectName(QStringLiteral("Form39"));
    addSideButton(QStringLiteral("Добавить"), [this] { addTemplate(); });
    addSideButton(QStringLiteral("Удалить"), [this] { deleteTemplate(); });
}

void TemplatesWindow::addTemplate()
{
    if (const auto text =
            m_ctx.asker.askText(QStringLiteral("Ввод нового шаблона"), QStringLiteral("Шаблон:")))
        appendRow({*text});
}

void TemplatesWindow::deleteTemplate()
{
    deleteCurrent(QStringLiteral("Удалить выбранный шаблон?"));
}

void TemplatesWindow::okPressed()
{
    if (mode() == 1 && currentRow())
        emit picked(currentTemplate().trimmed());
    accept();
}

void TemplatesWindow::doubleClicked()
{
    if (mode() == 1)
        okPressed();
}

} // namespace tavrel::ui
