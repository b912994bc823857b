#include "swap_dialog.h"

#include "core/common/asker.h"
#include "ui/widgets/ok_cancel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel::ui {

LessonSwapDialog::LessonSwapDialog(Asker& asker, QWidget* parent)
    : QDialog(parent), m_asker(asker), m_first(new QComboBox(this)), m_second(new QComboBox(this))
{
    setObjectName(QStringLiteral("Form30"));
    setWindowTitle(QStringLiteral(" Изменение в расписании"));
    auto* facts = new QFormLayout;
    const char16_t* const captions[] = {u"Класс:", u"День недели:", u"Всего уроков:"};
    for (int i = 0; i < 3; ++i) {
        m_values[i] = new QLabel(this);
        QFont bold = m_values[i]->font();
        bold.setBold(true);
        m_values[i]->setFont(bold);
        facts->addRow(QString::fromUtf16(captions[i]), m_values[i]);
    }
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Поменять местами урок"), this));
    choice->addWidget(m_first);
    choice->addWidget(new QLabel(QStringLiteral("с"), this));
    choice->addWidget(m_second);
    choice->addStretch();
    auto* buttons = makeOkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(facts);
    layout->addLayout(choice);
    layout->addWidget(buttons);
    for (QComboBox* box : {m_first, m_second})
        connect(box, &QComboBox::currentIndexChanged, this, &LessonSwapDialog::numberChanged);
}

void LessonSwapDialog::setUp(const QString& klass, const QString& dayName, int count)
{
    m_values[0]->setText(klass);
    m_values[1]->setText(dayName);
    m_values[2]->setText(QString::number(count));
    m_presetting = true;
    for (QComboBox* box : {m_first, m_second}) {
        box->clear();
        for (int n = 1; n <= count; ++n)
            box->addItem(QString::number(n));
        box->setMaxVisibleItems(count + 1);
    }
    m_presetting = false;
    preset();
}

std::optional<std::pair<int, int>> LessonSwapDialog::choose(const QString& klass,
                                                            const QString& dayName, int count)
{
    setUp(klass, dayName, count);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return std::make_pair(first(), second());
}

int LessonSwapDialog::first() const
{
    return m_first->currentIndex() + 1;
}

int LessonSwapDialog::second() const
{
    return m_second->currentIndex() + 1;
}

QString LessonSwapDialog::labelText(int row) const
{
    return row >= 0 && row < 3 ? m_values[row]->text() : QString();
}

void LessonSwapDialog::preset()
{
    m_presetting = true;
    m_first->setCurrentIndex(0);
    m_second->setCurrentIndex(m_second->count() > 1 ? 1 : 0);
    m_presetting = false;
}

void LessonSwapDialog::numberChanged()
{
    if (m_presetting || second() >= first())
        return;
    m_asker.inform(QStringLiteral("Первое число должно быть меньше второго!"));
    preset();
}

} // namespace tavrel::ui
