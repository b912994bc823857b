#include "main_window.h"

#include "core/db/database.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace tavrel::ui {

namespace {
struct PanelSpec
{
    int width;
    const char16_t* initialText;
};
constexpr PanelSpec kPanels[TForm1::kPanelCount] = {
    {200, u""}, {200, u" Модем не подключен"}, {300, u""}, {50, u""}};
} // namespace

TForm1::TForm1(db::Database& db, QString dataFolder, QWidget* parent)
    : QMainWindow(parent), m_db(db), m_dataFolder(std::move(dataFolder))
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral(" Таврел для родителей 4.1"));
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel(QString::fromUtf16(kPanels[i].initialText), this);
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setMinimumWidth(kPanels[i].width);
        // The last panel stretches over whatever width is left, as the last status panel does.
        statusBar()->addWidget(label, i + 1 == kPanelCount ? 1 : 0);
        m_panels[i] = label;
    }
    resize(1000, 700);
    ColZap();
}

QString TForm1::panelText(int panel) const
{
    return panel >= 0 && panel < kPanelCount ? m_panels[panel]->text() : QString();
}

void TForm1::setPanelText(int panel, const QString& text)
{
    if (panel >= 0 && panel < kPanelCount)
        m_panels[panel]->setText(text);
}

void TForm1::ColZap()
{
    const auto count = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Ucheniki"));
    setPanelText(2, QStringLiteral(" Всего в базе: %1").arg(count ? count->toLongLong() : 0));
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ColZap();
    QMainWindow::changeEvent(event);
}

} // namespace tavrel::ui
