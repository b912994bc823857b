#include "focus_order.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>

#include <algorithm>

namespace tavrel::ui {

void setTabChain(std::initializer_list<QWidget*> widgets)
{
    QList<QWidget*> chain;
    for (QWidget* w : widgets) {
        auto* box = qobject_cast<QDialogButtonBox*>(w);
        if (!box) {
            chain << w;
            continue;
        }
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(), [box](QWidget* a, QWidget* b) {
            return box->layout()->indexOf(a) < box->layout()->indexOf(b);
        });
        for (QAbstractButton* b : buttons)
            chain << b;
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QLabel* captionFor(const QString& text, QWidget* field)
{
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    return label;
}

} // namespace tavrel::ui
