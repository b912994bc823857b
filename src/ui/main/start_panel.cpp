#include "start_panel.h"

namespace tavrel::ui {

namespace {

QString link(const char* action, const QString& caption)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QLatin1String(action), caption);
}

} // namespace

StartPanel::StartPanel(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("startPanel"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setMargin(24);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setText(
        QStringLiteral("<h2>С чего начать</h2>"
                       "<p>База пока пуста. Три первых шага:</p><ol>"
                       "<li><p>Внесите школу и её классы: «Справочники» → %1, затем %2.</p></li>"
                       "<li><p>Внесите учеников и телефоны родителей: %3.</p></li>"
                       "<li><p>Подключите GSM-модем: «Настройка» → %4 (порт модема и проверка "
                       "связи). Без модема отчёты уходят через шлюз или по почте.</p></li></ol>"
                       "<p>Попробовать программу на примерной школе: <tt style=\"white-space:nowrap\">tavrel --demo</tt>.</p>")
            .arg(link("schools", QStringLiteral("«Школы»")),
                 link("classes", QStringLiteral("«Классы»")),
                 link("registerJournal", QStringLiteral("«Журнал учеников»")),
                 link("modemSettings", QStringLiteral("«GSM»"))));
    connect(this, &QLabel::linkActivated, this, &StartPanel::stepChosen);
}

} // namespace tavrel::ui
