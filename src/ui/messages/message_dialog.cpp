#include "message_dialog.h"

#include "core/messages/message_store.h"
#include "core/messages/message_text.h"
#include "core/refs/reference_list.h"
#include "core/schedule/timetable_text.h"
#include "core/sms/report_builder.h"
#include "ui/app_context.h"
#include "ui/refs/reference_windows.h"
#include "ui/refs/templates_window.h"
#include "ui/widgets/focus_order.h"
#include "ui/widgets/ok_cancel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

using messages::Addressee;

const QString kNoText = QStringLiteral("Не ввели текст сообщения!");

QString chosenText(const QComboBox* box)
{
    return box->currentIndex() >= 0 ? box->currentText() : QString();
}

} // namespace

MessageDialog::MessageDialog(AppContext& ctx, ReferenceWindows& refs, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_refs(refs), m_pupilLabel(new QLabel(this)),
      m_klass(new QComboBox(this)), m_scho(new QComboBox(this)), m_count(new QLabel(this)),
      m_date(new QDateEdit(QDate::currentDate(), this)), m_weekday(new QComboBox(this)),
      m_text(new QPlainTextEdit(this)), m_characters(new QLabel(this)), m_sms(new QLabel(this))
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral(" Ввод сообщения"));
    QFont bold = m_pupilLabel->font();
    bold.setBold(true);
    m_pupilLabel->setFont(bold);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_weekday->addItems({QStringLiteral("Понедельник"), QStringLiteral("Вторник"),
                         QStringLiteral("Среда"), QStringLiteral("Четверг"),
                         QStringLiteral("Пятница"), QStringLiteral("Суббота")});
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the text for the next control: a report has no use for tab characters.
    m_text->setTabChangesFocus(true);
    m_klass->setMinimumContentsLength(6);
    m_scho->setMinimumContentsLength(12);

    auto* group = new QButtonGroup(this);
    for (const char16_t* caption : {u"Ученик", u"Класс", u"Всем", u"Выбранным"}) {
        auto* b = new QRadioButton(QString::fromUtf16(caption), this);
        group->addButton(b);
        m_choices << b;
        connect(b, &QRadioButton::toggled, this, &MessageDialog::recipientsChanged);
    }
    m_choices.front()->setChecked(true);

    auto* recipients = new QGridLayout;
    recipients->addWidget(m_choices[0], 0, 0);
    recipients->addWidget(m_pupilLabel, 0, 1, 1, 4);
    recipients->addWidget(m_choices[1], 1, 0);
    recipients->addWidget(m_klass, 1, 1);
    recipients->addWidget(captionFor(QStringLiteral("школы"), m_scho), 1, 2);
    recipients->addWidget(m_scho, 1, 3);
    recipients->addWidget(m_choices[2], 2, 0);
    recipients->addWidget(m_choices[3], 3, 0);
    recipients->addWidget(m_count, 3, 1);
    recipients->setColumnStretch(4, 1);

    auto* templateButton = new QPushButton(QStringLiteral("Выбрать шаблон"), this);
    auto* timetableButton = new QPushButton(QStringLiteral("Расписание"), this);
    connect(templateButton, &QPushButton::clicked, this, &MessageDialog::pickTemplate);
    connect(timetableButton, &QPushButton::clicked, this, &MessageDialog::insertTimetable);
    auto* day = new QHBoxLayout;
    day->addWidget(captionFor(QStringLiteral("Число:"), m_date));
    day->addWidget(m_date);
    day->addSpacing(12);
    day->addWidget(captionFor(QStringLiteral("День недели"), m_weekday));
    day->addWidget(m_weekday);
    day->addWidget(timetableButton);
    day->addStretch();
    day->addWidget(templateButton);

    auto* buttons = makeOkCancel(this);
    setTabChain({m_choices[0], m_choices[1], m_klass, m_scho, m_choices[2], m_choices[3], m_date,
                 m_weekday, timetableButton, templateButton, m_text, buttons});

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(m_characters, 1);
    status->addWidget(m_sms, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(recipients);
    layout->addLayout(day);
    layout->addWidget(captionFor(QStringLiteral("Сообщение:"), m_text));
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    layout->addWidget(status);
    resize(560, 420);

    connect(m_text, &QPlainTextEdit::textChanged, this, &MessageDialog::textChanged);
    recipientsChanged();
    textChanged();
}

QRadioButton* MessageDialog::recipientButton(Recipients r) const
{
    return m_choices.at(int(r));
}

MessageDialog::Recipients MessageDialog::recipients() const
{
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i]->isChecked())
            return Recipients(i);
    return Recipients::Pupil;
}

void MessageDialog::setRecipients(Recipients r)
{
    recipientButton(r)->setChecked(true);
}

void MessageDialog::recipientsChanged()
{
    const Recipients r = recipients();
    m_klass->setEnabled(r == Recipients::Class);
    m_scho->setEnabled(r == Recipients::Class);
    m_pupilLabel->setEnabled(r == Recipients::Pupil);
}

void MessageDialog::textChanged()
{
    const int length = messages::typedLength(m_text->toPlainText());
    m_characters->setText(messages::charactersPanel(length));
    m_sms->setText(messages::smsPanel(sms::smsParts(length, false)));
}

QString MessageDialog::charactersText() const
{
    return m_characters->text();
}

QString MessageDialog::smsText() const
{
    return m_sms->text();
}

QString MessageDialog::messageText() const
{
    return messages::storedText(m_text->toPlainText());
}

// The dialog's selectors have no "Все": the opener's position minus one is the same entry, and
// "Все" leaves no entry chosen.
void MessageDialog::fillSelector(QComboBox* box, int list, int openerPosition)
{
    box->clear();
    box->addItems(refs::names(m_ctx.db, refs::List(list)));
    const int position = openerPosition - 1;
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

void MessageDialog::prepare(Mode mode, const Opening& opening)
{
    m_mode = mode;
    m_opening = opening;
    m_text->clear();
    m_text->setFocus();
    m_pupilLabel->setText(opening.pupil.fullName());
    m_date->setDate(opening.date);
    m_count->setText(QStringLiteral("(%1)").arg(opening.selected.size()));
    QRadioButton* selected = recipientButton(Recipients::Selected);
    selected->setEnabled(mode == Mode::Register);
    // The journal has no selection: a choice of "Выбранным" left from the register serves the
    // journal's own pupil.
    if (mode == Mode::Journal && selected->isChecked())
        setRecipients(Recipients::Pupil);
    fillSelector(m_klass, int(refs::List::Classes), opening.classPosition);
    fillSelector(m_scho, int(refs::List::Schools), opening.schoolPosition);
    const int today = QDate::currentDate().dayOfWeek();
    m_weekday->setCurrentIndex(today <= m_weekday->count() ? today - 1 : -1);
}

int MessageDialog::openForRegister(const Opening& opening)
{
    prepare(Mode::Register, opening);
    return exec();
}

int MessageDialog::openForJournal(const Opening& opening)
{
    prepare(Mode::Journal, opening);
    return exec();
}

void MessageDialog::storeMessage()
{
    const QString text = messageText();
    const Recipients r = recipients();
    if (r == Recipients::Selected) {
        if (!text.isEmpty() && !m_opening.selected.isEmpty() && !store(text))
            return;
        QDialog::accept();
        return;
    }
    if (text.isEmpty()) {
        m_ctx.asker.inform(kNoText);
        return;
    }
    if (store(text))
        QDialog::accept();
}

// One row per addressed pupil, all or none; a failure is shown and keeps the dialog open.
bool MessageDialog::store(const QString& text)
{
    QString error;
    std::optional<QList<Addressee>> to;
    switch (recipients()) {
    case Recipients::Pupil:
        to = QList<Addressee>{
            {m_opening.pupil.pupilKey, m_opening.pupil.klass, m_opening.pupil.school}};
        break;
    case Recipients::Class:
        to = messages::classPupils(m_ctx.db, chosenText(m_klass), chosenText(m_scho), &error);
        break;
    case Recipients::All:
        to = messages::everyPupil(m_ctx.db, &error);
        break;
    case Recipients::Selected:
        to = messages::pupilsByKey(m_ctx.db, m_opening.selected, &error);
        break;
    }
    if (!to || !messages::addMessages(m_ctx.db, *to, m_date->date(), text, &error)) {
        m_ctx.asker.inform(error);
        return false;
    }
    return true;
}

void MessageDialog::insertTimetable()
{
    const Recipients r = recipients();
    if (r == Recipients::All)
        return;
    const bool own = r == Recipients::Class;
    const QString scho = own ? chosenText(m_scho) : m_opening.openerSchool;
    const QString klass = own ? chosenText(m_klass) : m_opening.openerClass;
    QString error;
    const std::optional<QString> timetable = schedule::timetableText(
        m_ctx.db, scho, klass, m_weekday->currentIndex() + 1, m_date->date(), &error);
    if (!timetable) {
        m_ctx.asker.inform(error.isEmpty() ? QStringLiteral("Не введено") : error);
        return;
    }
    m_text->moveCursor(QTextCursor::End);
    m_text->insertPlainText(messages::editorText(*timetable));
}

void MessageDialog::pickTemplate()
{
    pickFrom(m_refs.templates(), 1, [this](const QString& text) {
        m_text->moveCursor(QTextCursor::End);
        m_text->insertPlainText(messages::editorText(text));
    });
}

} // namespace tavrel::ui
