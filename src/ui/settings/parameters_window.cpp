#include "parameters_window.h"

#include "ui/app_context.h"
#include "ui/widgets/ok_cancel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

const QString kSection = QStringLiteral("Par");

// In the order of the window, from the top.
constexpr std::pair<const char*, const char16_t*> kSwitches[] = {
    {"topl", u"Выгружать только оплативших"},
    {"gu", u"Открывать школу и класс во всех окнах"},
    {"ex", u"Импорт ексель - не загружать повторы оценок"},
    {"neo", u"Скрыть в журналах неоплативших"},
    {"so", u"Не выгружать в ексель сроки оплаты"},
    {"tpi", u"Не выгружать в ексель примечания, тарифы, ID"},
    {"itpi", u"Не загружать в ексель примечания, тарифы, ID"},
    {"srop", u"Не загружать в ексель сроки оплаты"},
    {"su", u"Не выгружать в ексель список учеников"},
};

} // namespace

ParametersWindow::ParametersWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form51"));
    setWindowTitle(QStringLiteral(" Параметры"));
    auto* layout = new QVBoxLayout(this);
    for (const auto& [key, caption] : kSwitches) {
        auto* box = new QCheckBox(QString::fromUtf16(caption), this);
        box->setObjectName(QLatin1String(key));
        m_boxes.insert(QLatin1String(key), box);
        m_order << QLatin1String(key);
        layout->addWidget(box);
    }
    auto* buttons = makeOkCancel(this);
    layout->addWidget(buttons);
}

void ParametersWindow::showEvent(QShowEvent* event)
{
    for (const QString& key : std::as_const(m_order))
        m_boxes[key]->setChecked(m_ctx.settings.isOn(kSection, key));
    QDialog::showEvent(event);
}

void ParametersWindow::accept()
{
    QString error;
    for (const QString& key : std::as_const(m_order)) {
        if (!m_ctx.settings.setOn(kSection, key, m_boxes[key]->isChecked(), &error)) {
            m_ctx.asker.inform(error);
            return;
        }
    }
    QDialog::accept();
}

} // namespace tavrel::ui
