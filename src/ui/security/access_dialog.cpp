#include "access_dialog.h"

#include "core/security/user_store.h"
#include "ui/app_context.h"
#include "ui/widgets/ok_cancel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel::ui {

AccessDialog::AccessDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form34"));
    setWindowTitle(QStringLiteral(" Определение доступа"));

    auto* grid = new QGridLayout;
    QHash<QString, QVBoxLayout*> groups;
    auto* others = new QVBoxLayout;
    for (const security::RightDef& r : security::rightDefs()) {
        const QString group = QString::fromUtf16(r.group);
        QVBoxLayout* column = others;
        if (!group.isEmpty()) {
            if (!groups.contains(group)) {
                auto* box = new QGroupBox(group, this);
                groups.insert(group, new QVBoxLayout(box));
                grid->addWidget(box, 0, int(groups.size()) - 1, Qt::AlignTop);
            }
            column = groups.value(group);
        }
        auto* check = new QCheckBox(QString::fromUtf16(r.caption), this);
        check->setObjectName(QLatin1String(r.code));
        m_boxes.insert(QLatin1String(r.code), check);
        column->addWidget(check);
    }
    auto* otherBox = new QGroupBox(this);
    otherBox->setLayout(others);
    grid->addWidget(otherBox, 0, int(groups.size()), Qt::AlignTop);

    auto* all = new QPushButton(QStringLiteral("Выбрать всё"), this);
    auto* flip = new QPushButton(QStringLiteral("Инвертировать"), this);
    auto* none = new QPushButton(QStringLiteral("Убрать всё"), this);
    connect(all, &QPushButton::clicked, this, &AccessDialog::selectAll);
    connect(flip, &QPushButton::clicked, this, &AccessDialog::invert);
    connect(none, &QPushButton::clicked, this, &AccessDialog::clearAll);

    auto* buttons = makeOkCancel(this);

    auto* row = new QHBoxLayout;
    row->addWidget(all);
    row->addWidget(flip);
    row->addWidget(none);
    row->addStretch();
    row->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(row);
}

void AccessDialog::setUser(qint64 key, const security::RightSet& rights)
{
    m_key = key;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setChecked(rights.value(it.key(), false));
}

security::RightSet AccessDialog::checkedRights() const
{
    security::RightSet rights;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        rights.insert(it.key(), it.value()->isChecked());
    return rights;
}

void AccessDialog::selectAll()
{
    for (QCheckBox* b : std::as_const(m_boxes))
        b->setChecked(true);
}

void AccessDialog::invert()
{
    for (QCheckBox* b : std::as_const(m_boxes))
        b->setChecked(!b->isChecked());
}

void AccessDialog::clearAll()
{
    for (QCheckBox* b : std::as_const(m_boxes))
        b->setChecked(false);
}

void AccessDialog::accept()
{
    QString error;
    if (!security::UserStore(m_ctx.db).setRights(m_key, checkedRights(), &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    QDialog::accept();
}

} // namespace tavrel::ui
