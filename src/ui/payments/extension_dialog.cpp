#include "extension_dialog.h"

#include "ui/widgets/ok_cancel.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavrel::ui {

ExtensionDialog::ExtensionDialog(QWidget* parent) : QDialog(parent), m_days(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Form53"));
    setWindowTitle(QStringLiteral(" Продлить срок оплаты"));
    setModal(true);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Продлить на"), this));
    row->addWidget(m_days);
    row->addWidget(new QLabel(QStringLiteral("дн."), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(makeOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<QString> ExtensionDialog::ask()
{
    m_days->setFocus();
    m_days->selectAll();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_days->text();
}

} // namespace tavrel::ui
