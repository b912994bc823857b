#include "transfer_dialog.h"

#include "core/pupils/pupil_record.h"
#include "core/refs/reference_list.h"
#include "ui/app_context.h"
#include "ui/widgets/focus_order.h"
#include "ui/widgets/ok_cancel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrel::ui {

TransferDialog::TransferDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form38"));
    setWindowTitle(QStringLiteral(" Перевод в другой класс"));
    m_classes = new QComboBox(this);
    auto* buttons = makeOkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionFor(QStringLiteral("Выберите класс:"), m_classes));
    layout->addWidget(m_classes);
    layout->addWidget(buttons);
}

void TransferDialog::showEvent(QShowEvent* event)
{
    const QStringList classes = refs::names(m_ctx.db, refs::List::Classes);
    m_classes->clear();
    m_classes->addItems(classes);
    m_classes->setMaxVisibleItems(qMax(1, int(classes.size())));
    m_classes->setCurrentIndex(classes.isEmpty() ? -1 : 0);
    QDialog::showEvent(event);
}

bool TransferDialog::transfer(qint64 pupilKey)
{
    m_pupil = pupilKey;
    return exec() == QDialog::Accepted;
}

void TransferDialog::accept()
{
    if (m_classes->currentIndex() < 0) {
        m_ctx.asker.inform(QStringLiteral("Выберите класс."));
        return;
    }
    QString error;
    if (!pupils::transferPupil(m_ctx.db, m_pupil, m_classes->currentText(), &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    QDialog::accept();
}

} // namespace tavrel::ui
