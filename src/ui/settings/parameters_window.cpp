#include "parameters_window.h"

#include "core/sms/sending_rules.h"
#include "ui/app_context.h"
#include "ui/widgets/ok_cancel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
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
    layout->addWidget(quietHoursBox());
    auto* buttons = makeOkCancel(this);
    layout->addWidget(buttons);
}

// Quiet hours: off unless the group is checked; 22:00 to 08:00 is offered.
QGroupBox* ParametersWindow::quietHoursBox()
{
    m_quiet = new QGroupBox(QStringLiteral("Не отправлять сообщения в ночное время"), this);
    m_quiet->setCheckable(true);
    auto* row = new QHBoxLayout(m_quiet);
    m_quietFrom = new QTimeEdit(QTime(22, 0), m_quiet);
    m_quietTo = new QTimeEdit(QTime(8, 0), m_quiet);
    for (QTimeEdit* edit : {m_quietFrom, m_quietTo})
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
    row->addWidget(new QLabel(QStringLiteral("с"), m_quiet));
    row->addWidget(m_quietFrom);
    row->addWidget(new QLabel(QStringLiteral("до"), m_quiet));
    row->addWidget(m_quietTo);
    row->addStretch();
    return m_quiet;
}

void ParametersWindow::showEvent(QShowEvent* event)
{
    const std::optional<sms::QuietHours> quiet = sms::quietHours(m_ctx.settings);
    m_quiet->setChecked(quiet.has_value());
    if (quiet) {
        m_quietFrom->setTime(quiet->from);
        m_quietTo->setTime(quiet->to);
    }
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
    if (m_quiet->isChecked() && m_quietFrom->time() == m_quietTo->time()) {
        m_ctx.asker.inform(QStringLiteral("Ночное время должно начинаться и кончаться в разное "
                                          "время."));
        return;
    }
    sms::setQuietHours(m_ctx.settings, m_quiet->isChecked()
                                           ? std::optional<sms::QuietHours>(sms::QuietHours{
                                                 m_quietFrom->time(), m_quietTo->time()})
                                           : std::nullopt);
    QDialog::accept();
}

} // namespace tavrel::ui
