#include "format_window.h"

#include "ui/app_context.h"
#include "ui/widgets/ok_cancel.h"
#include "ui/widgets/text_limits.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

using sms::Flag;
using sms::Switch;

// The switches of section Otp, as the window shows them from the top.
constexpr std::pair<Switch, const char16_t*> kSendSwitches[] = {
    {Switch::ToPhone, u"Отправлять на телефон"},
    {Switch::ToEmail, u"Отправлять на E-mail"},
    {Switch::HomeworkSeparate, u"ДЗ в отдельное смс"},
    {Switch::HomeworkFirst, u"ДЗ вначале"},
    {Switch::NoHomework, u"Не отправлять ДЗ"},
    {Switch::HomeworkTomorrow, u"ДЗ на завтра"},
    {Switch::NoDates, u"Без даты"},
    {Switch::TranslitLong, u"Если больше одной смс переводить в транслит"},
    {Switch::ShowBalance, u"Показывать остаток"},
};

// "включать" and "первая буква" of each name part.
struct NamePart
{
    const char16_t* caption;
    Flag whole;
    Flag firstLetter;
};
constexpr NamePart kNameParts[] = {
    {u"Фамилия:", Flag::Surname, Flag::SurnameInitial},
    {u"Имя:", Flag::FirstName, Flag::FirstNameInitial},
    {u"Отчество:", Flag::Patronymic, Flag::PatronymicInitial},
};

} // namespace

FormatWindow::FormatWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form36"));
    setWindowTitle(QStringLiteral("Формат СМС-сообщения"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    m_header = new QLineEdit(this);
    m_header->setObjectName(QStringLiteral("Zag"));
    limitToColumn(m_header, QStringLiteral("ForSms"), QStringLiteral("Zag"));
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(new QLabel(QStringLiteral("Заголовок:"), this));
    headerRow->addWidget(m_header, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(buildNameGroup());
    left->addWidget(buildDateGroup());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(buildMessageGroup());
    right->addWidget(buildSendGroup());
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto* buttons = makeOkCancel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headerRow);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QCheckBox* FormatWindow::addFlag(Flag f, const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(sms::flagColumn(f));
    m_flags[int(f)] = box;
    return box;
}

QWidget* FormatWindow::buildNameGroup()
{
    auto* group = new QGroupBox(QStringLiteral("ФИО вначале"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(addFlag(Flag::ClassName, QStringLiteral("Класс")), 0, 0, 1, 3);
    int row = 1;
    for (const NamePart& part : kNameParts) {
        grid->addWidget(new QLabel(QString::fromUtf16(part.caption), group), row, 0);
        grid->addWidget(addFlag(part.whole, QStringLiteral("включать")), row, 1);
        grid->addWidget(addFlag(part.firstLetter, QStringLiteral("первая буква")), row, 2);
        ++row;
    }
    return group;
}

QWidget* FormatWindow::buildDateGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Дата оценок"), this);
    auto* box = new QVBoxLayout(group);
    m_periodFirst = new QRadioButton(QStringLiteral("Период вначале"), group);
    m_periodFirst->setObjectName(QStringLiteral("DatBas"));
    m_datePerGrade = new QRadioButton(QStringLiteral("Дата у каждой оценки"), group);
    m_datePerGrade->setChecked(true);
    box->addWidget(m_periodFirst);
    box->addWidget(m_datePerGrade);
    box->addWidget(addFlag(Flag::ShortDates, QStringLiteral("Краткий формат даты")));
    box->addWidget(addFlag(Flag::WithYear, QStringLiteral("Год")));
    return group;
}

QWidget* FormatWindow::buildMessageGroup()
{
    auto* group = new QGroupBox(this);
    auto* box = new QVBoxLayout(group);
    box->addWidget(addFlag(Flag::MessageDates, QStringLiteral("Добавлять дату к сообщению")));
    box->addWidget(addFlag(Flag::ShortSubjectNames, QStringLiteral("Краткое название предметов")));
    box->addWidget(addFlag(Flag::MessagesSeparate, QStringLiteral("Сообщения в отдельное смс")));
    m_trans = new QCheckBox(QStringLiteral("Транслит"), group);
    m_trans->setObjectName(QStringLiteral("trans"));
    box->addWidget(m_trans);
    return group;
}

QWidget* FormatWindow::buildSendGroup()
{
    auto* group = new QGroupBox(this);
    auto* box = new QVBoxLayout(group);
    for (const auto& [s, caption] : kSendSwitches) {
        auto* check = new QCheckBox(QString::fromUtf16(caption), group);
        check->setObjectName(sms::switchKey(s));
        m_switches[int(s)] = check;
        box->addWidget(check);
    }
    return group;
}

void FormatWindow::showEvent(QShowEvent* event)
{
    onActivated();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void FormatWindow::onActivated()
{
    const sms::SendSwitches switches = sms::readSwitches(m_ctx.settings);
    for (int i = 0; i < sms::kSwitchCount; ++i)
        m_switches[i]->setChecked(switches.values[i]);
    QString error;
    const std::optional<sms::StoredFormat> stored = sms::loadFormat(m_ctx.db, &error);
    if (!stored) {
        m_ctx.asker.inform(error);
        return;
    }
    showStored(*stored);
}

void FormatWindow::showStored(const sms::StoredFormat& stored)
{
    if (stored.header)
        m_header->setText(*stored.header);
    for (int i = 0; i < sms::kFlagCount; ++i) {
        if (!stored.flags[i])
            continue;
        if (Flag(i) == Flag::PeriodFirst)
            (*stored.flags[i] ? m_periodFirst : m_datePerGrade)->setChecked(true);
        else
            m_flags[i]->setChecked(*stored.flags[i]);
    }
    if (stored.transliterate)
        m_trans->setChecked(*stored.transliterate);
}

sms::MessageFormat FormatWindow::chosenFormat() const
{
    sms::MessageFormat f;
    f.header = m_header->text();
    for (int i = 0; i < sms::kFlagCount; ++i)
        f.flags[i] =
            Flag(i) == Flag::PeriodFirst ? m_periodFirst->isChecked() : m_flags[i]->isChecked();
    f.transliterate = m_trans->isChecked();
    return f;
}

void FormatWindow::accept()
{
    sms::SendSwitches switches;
    for (int i = 0; i < sms::kSwitchCount; ++i)
        switches.values[i] = m_switches[i]->isChecked();
    QString error;
    if (!sms::writeSwitches(m_ctx.settings, switches, &error) ||
        !sms::saveFormat(m_ctx.db, chosenFormat(), &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    QDialog::accept();
}

} // namespace tavrel::ui
