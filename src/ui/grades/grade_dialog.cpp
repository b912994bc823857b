#include "grade_dialog.h"

#include "core/grades/grade_store.h"
#include "core/grades/grade_text.h"
#include "ui/app_context.h"
#include "ui/refs/notes_window.h"
#include "ui/refs/reference_windows.h"
#include "ui/refs/subjects_window.h"
#include "ui/widgets/focus_order.h"
#include "ui/widgets/ok_cancel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

const QString kNone = QStringLiteral("-");

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QComboBox* gradeList(const QStringList& items, const QString& initial, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(int(items.indexOf(initial)));
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    box->setMinimumContentsLength(4);
    return box;
}

} // namespace

GradeDialog::GradeDialog(AppContext& ctx, ReferenceWindows& refs, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_refs(refs), m_pupilLabel(boldLabel(kNone, this)),
      m_subject(boldLabel(kNone, this)), m_note(boldLabel(kNone, this)),
      m_date(new QDateEdit(QDate::currentDate(), this)),
      m_first(gradeList(grades::firstGrades(), QStringLiteral("5"), this)),
      m_second(gradeList(grades::secondGrades(), grades::secondGrades().at(grades::kNoSecondGrade),
                         this)),
      m_firstMinus(new QCheckBox(QStringLiteral("с минусом"), this)),
      m_secondMinus(new QCheckBox(QStringLiteral("с минусом"), this)),
      m_noteOnly(new QCheckBox(QStringLiteral("Только примечание"), this))
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral(" Новая оценка"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));

    auto* pickSubjectButton = new QPushButton(QStringLiteral("Выбрать предмет"), this);
    auto* pickNoteButton = new QPushButton(QStringLiteral("Выбрать примечание"), this);
    auto* clearNoteButton = new QPushButton(QStringLiteral("Убрать примечание"), this);
    connect(pickSubjectButton, &QPushButton::clicked, this, &GradeDialog::pickSubject);
    connect(pickNoteButton, &QPushButton::clicked, this, &GradeDialog::pickNote);
    connect(clearNoteButton, &QPushButton::clicked, this, &GradeDialog::clearNote);

    auto* grade = new QGridLayout;
    grade->addWidget(m_first, 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("/"), this), 0, 1);
    grade->addWidget(m_second, 0, 2);
    grade->addWidget(m_firstMinus, 1, 0);
    grade->addWidget(m_secondMinus, 1, 2);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Ученик:"), this), 0, 0);
    form->addWidget(m_pupilLabel, 0, 1, 1, 2);
    form->addWidget(captionFor(QStringLiteral("Число:"), m_date), 1, 0);
    form->addWidget(m_date, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Предмет:"), this), 2, 0);
    form->addWidget(m_subject, 2, 1);
    form->addWidget(pickSubjectButton, 2, 2);
    form->addWidget(new QLabel(QStringLiteral("Оценка:"), this), 3, 0, Qt::AlignTop);
    form->addLayout(grade, 3, 1);
    form->addWidget(new QLabel(QStringLiteral("Примечание:"), this), 4, 0);
    form->addWidget(m_note, 4, 1);
    form->addWidget(pickNoteButton, 4, 2);
    form->addWidget(clearNoteButton, 5, 2);
    form->addWidget(m_noteOnly, 5, 1);
    form->setColumnStretch(1, 1);

    auto* buttons = makeOkCancel(this);
    setTabChain({m_date, pickSubjectButton, m_first, m_second, m_firstMinus, m_secondMinus,
                 pickNoteButton, m_noteOnly, clearNoteButton, buttons});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void GradeDialog::prepare(Mode mode, const records::RecordSource& pupil, const QString& subject,
                          const QDate& day)
{
    m_mode = mode;
    m_source = pupil;
    m_pupilLabel->setText(pupil.fullName());
    m_subject->setText(subject.isEmpty() ? kNone : subject);
    m_date->setDate(day);
}

int GradeDialog::openForRegister(const records::RecordSource& pupil)
{
    prepare(Mode::Register, pupil, QString(), QDate::currentDate());
    return exec();
}

int GradeDialog::openForJournal(const records::RecordSource& pupil, const QString& subject,
                                const QDate& day)
{
    prepare(Mode::Journal, pupil, subject, day);
    return exec();
}

QString GradeDialog::listGrade() const
{
    return grades::composeGrade(
        {m_first->currentText(), m_firstMinus->isChecked(), m_second->currentText(),
         int(grades::secondGrades().indexOf(m_second->currentText())), m_secondMinus->isChecked()});
}

void GradeDialog::saveGrade()
{
    if (m_pupilLabel->text() == kNone || m_subject->text() == kNone) {
        m_ctx.asker.inform(QStringLiteral("Что-то не ввели!"));
        return;
    }
    grades::GradeRow row;
    row.pupilKey = m_source.pupilKey;
    row.date = m_date->date();
    row.subject = m_subject->text();
    row.grade = m_noteOnly->isChecked() ? QStringLiteral("") : listGrade();
    row.note = m_note->text() == kNone ? QString() : m_note->text();
    row.klass = m_source.klass;
    row.school = m_source.school;
    QString error;
    if (!grades::addGrade(m_ctx.db, row, &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    QDialog::accept();
}

void GradeDialog::pickSubject()
{
    pickFrom(m_refs.subjects(), 1, [this](const QString& name) { m_subject->setText(name); });
}

void GradeDialog::pickNote()
{
    pickFrom(m_refs.notes(), 1, [this](const QString& note) { m_note->setText(note); });
}

void GradeDialog::clearNote()
{
    m_note->setText(kNone);
}

} // namespace tavrel::ui
