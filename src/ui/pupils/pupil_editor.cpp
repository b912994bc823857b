#include "pupil_editor.h"

#include "core/refs/reference_list.h"
#include "ui/app_context.h"
#include "ui/widgets/focus_order.h"
#include "ui/widgets/ok_cancel.h"
#include "ui/widgets/text_limits.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tavrel::ui {
namespace {

const QString kModem = QStringLiteral("Модем");
const QString kTable = QStringLiteral("Ucheniki");

// The thirteen text fields, as labelled.
const QString kFam = QStringLiteral("Фамилия:"), kIma = QStringLiteral("Имя:"),
              kOtch = QStringLiteral("Отчество:"), kId = QStringLiteral("ID:"),
              kNomer = QStringLiteral("Номер:"), kNomer2 = QStringLiteral("Номер2:"),
              kNomer3 = QStringLiteral("Номер3:"), kEmail = QStringLiteral("Email:"),
              kFio = QStringLiteral("ФИО родителя"), kAdress = QStringLiteral("Адрес:"),
              kPole1 = QStringLiteral("Поле1:"), kPole2 = QStringLiteral("Поле2:"),
              kPole3 = QStringLiteral("Поле3:");

// A label that acts as a link, like the blue underlined "Тариф:".
class LinkLabel : public QLabel
{
public:
    LinkLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
        : QLabel(
              QStringLiteral("<a href=\"#\" style=\"color:blue\">%1</a>").arg(text.toHtmlEscaped()),
              parent)
    {
        setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(this, &QLabel::linkActivated, this, [onClick] { onClick(); });
    }
};

} // namespace

PupilEditor::PupilEditor(AppContext& ctx, std::function<void()> openCarriers, PupilPick pickPupil,
                         QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_openCarriers(std::move(openCarriers)),
      m_pickPupil(std::move(pickPupil))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral(" Ввод нового ученика"));

    auto* left = new QFormLayout;
    m_scho = new QComboBox(this);
    m_klass = new QComboBox(this);
    for (QComboBox* box : {m_scho, m_klass}) {
        box->setEditable(true);
        box->setMaxVisibleItems(40);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    limitToColumn(m_scho, kTable, QStringLiteral("Scho"));
    limitToColumn(m_klass, kTable, QStringLiteral("Klass"));
    left->addRow(QStringLiteral("Школа:"), m_scho);
    left->addRow(QStringLiteral("Класс:"), m_klass);

    QLineEdit* fam = addField(nullptr, kFam, QStringLiteral("Fam"), true);
    auto* pick = new QToolButton(this);
    pick->setText(QStringLiteral("…"));
    pick->setToolTip(QStringLiteral("Выбрать из введённых учеников"));
    connect(pick, &QToolButton::clicked, this, &PupilEditor::pickFromEntered);
    auto* famRow = new QHBoxLayout;
    famRow->addWidget(fam);
    famRow->addWidget(pick);
    left->addRow(captionFor(kFam, fam), famRow);
    const std::pair<QString, QString> leftFields[] = {
        {kIma, QStringLiteral("Ima")},       {kOtch, QStringLiteral("Otch")},
        {kId, QStringLiteral("Pass")},       {kNomer, QStringLiteral("Nomer")},
        {kNomer2, QStringLiteral("Nomer2")}, {kNomer3, QStringLiteral("Nomer3")},
        {kEmail, QStringLiteral("Email")}};
    for (const auto& [label, column] : leftFields)
        addField(left, label, column, true);

    m_carrier = new QComboBox(this);
    m_carrier->setEditable(true);
    m_carrier->setInsertPolicy(QComboBox::NoInsert);
    limitToColumn(m_carrier, kTable, QStringLiteral("Operator"));
    auto* carriers = new QToolButton(this);
    carriers->setText(QStringLiteral("…"));
    carriers->setToolTip(QStringLiteral("Операторы связи"));
    connect(carriers, &QToolButton::clicked, this, &PupilEditor::chooseCarriers);
    auto* carrierRow = new QHBoxLayout;
    carrierRow->addWidget(m_carrier, 1);
    carrierRow->addWidget(carriers);
    left->addRow(captionFor(QStringLiteral("Оператор связи:"), m_carrier), carrierRow);

    m_tarif = new QComboBox(this);
    m_tarif->setEditable(true);
    m_tarif->setInsertPolicy(QComboBox::NoInsert);
    m_tarif->addItems(
        {QStringLiteral("Первый"), QStringLiteral("Второй"), QStringLiteral("Третий")});
    limitToColumn(m_tarif, kTable, QStringLiteral("Tarif"));
    auto* tariffLabel = new LinkLabel(
        QStringLiteral("Тариф:"), [this] { showTariffHelp(); }, this);
    tariffLabel->setBuddy(m_tarif);
    left->addRow(tariffLabel, m_tarif);

    auto* right = new QFormLayout;
    const std::pair<QString, QString> rightFields[] = {{kFio, QStringLiteral("fio")},
                                                       {kAdress, QStringLiteral("adress")},
                                                       {kPole1, QStringLiteral("pole1")},
                                                       {kPole2, QStringLiteral("pole2")},
                                                       {kPole3, QStringLiteral("pole3")}};
    for (const auto& [label, column] : rightFields)
        addField(right, label, column, false);

    auto* buttons = makeOkCancel(this);
    // The fields top to bottom, the left column first; the two "…" helpers after them, so that
    // Tab goes from the surname to the first name.
    setTabChain({m_scho,
                 m_klass,
                 fam,
                 m_fields[kIma],
                 m_fields[kOtch],
                 m_fields[kId],
                 m_fields[kNomer],
                 m_fields[kNomer2],
                 m_fields[kNomer3],
                 m_fields[kEmail],
                 m_carrier,
                 m_tarif,
                 m_fields[kFio],
                 m_fields[kAdress],
                 m_fields[kPole1],
                 m_fields[kPole2],
                 m_fields[kPole3],
                 pick,
                 carriers,
                 buttons});

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    // Room for a parent's full name and an address without scrolling inside the field.
    resize(680, sizeHint().height());
}

QLineEdit* PupilEditor::addField(QFormLayout* form, const QString& label, const QString& column,
                                 bool bold)
{
    auto* edit = new QLineEdit(this);
    limitToColumn(edit, kTable, column);
    if (bold) {
        QFont f = edit->font();
        f.setBold(true);
        edit->setFont(f);
    }
    m_fields.insert(label, edit);
    if (form)
        form->addRow(label, edit);
    return edit;
}

// A stored name is kept as it is: the entry equal to it is chosen, and a name the list does not
// hold (another letter case, renamed since, typed by hand) is shown as the selector's text, so OK
// writes it back unchanged. A new pupil's name comes from the register: the entry that matches it
// with letter case ignored, or none.
void PupilEditor::fillSelector(QComboBox* box, const QStringList& names, const QString& wanted,
                               bool stored)
{
    box->clear();
    box->addItems(names);
    int at = int(names.indexOf(wanted));
    if (at < 0 && !stored)
        at = box->findText(wanted, Qt::MatchFixedString);
    box->setCurrentIndex(at);
    if (at < 0)
        box->setEditText(stored ? wanted : QString());
}

// The pupil's stored carrier, as it is; for a pupil without one, "Модем", else the first carrier.
void PupilEditor::fillCarriers(const QString& stored)
{
    QStringList names;
    if (const auto rows = refs::load(m_ctx.db, refs::List::Carriers))
        for (const refs::Row& r : *rows)
            names << r.values.value(0);
    m_carrier->setMaxVisibleItems(qMax(1, int(names.size())));
    if (!stored.isEmpty()) {
        fillSelector(m_carrier, names, stored, true);
        return;
    }
    m_carrier->clear();
    m_carrier->addItems(names);
    const int modem = int(names.indexOf(kModem));
    m_carrier->setCurrentIndex(modem < 0 && !names.isEmpty() ? 0 : modem);
}

void PupilEditor::startNew(const QString& scho, const QString& klass)
{
    m_key = 0;
    m_savedKey = 0;
    m_storedCarrier.clear();
    setWindowTitle(QStringLiteral(" Ввод нового ученика"));
    for (QLineEdit* e : std::as_const(m_fields))
        e->clear();
    fillSelector(m_scho, refs::names(m_ctx.db, refs::List::Schools), scho, false);
    fillSelector(m_klass, refs::names(m_ctx.db, refs::List::Classes), klass, false);
    fillCarriers(QString());
    m_fields[kFam]->setFocus();
}

bool PupilEditor::startEdit(qint64 key)
{
    const auto r = pupils::loadPupil(m_ctx.db, key);
    if (!r)
        return false;
    m_key = key;
    m_savedKey = key;
    setWindowTitle(QStringLiteral("Редактирование"));
    fillSelector(m_scho, refs::names(m_ctx.db, refs::List::Schools), r->school, true);
    fillSelector(m_klass, refs::names(m_ctx.db, refs::List::Classes), r->klass, true);
    const std::pair<QString, QString> values[] = {
        {kFam, r->surname},        {kIma, r->firstName}, {kOtch, r->patronymic},
        {kId, r->personalId},      {kNomer, r->phone},   {kNomer2, r->phone2},
        {kNomer3, r->phone3},      {kEmail, r->email},   {kFio, r->parentName},
        {kAdress, r->homeAddress}, {kPole1, r->extra1},  {kPole2, r->extra2},
        {kPole3, r->extra3}};
    for (const auto& [label, value] : values)
        m_fields[label]->setText(value);
    m_storedCarrier = r->operatorName;
    fillCarriers(m_storedCarrier);
    m_tarif->setCurrentIndex(m_tarif->findText(r->tariff));
    m_tarif->setEditText(r->tariff);
    m_fields[kFam]->setFocus();
    return true;
}

pupils::PupilRecord PupilEditor::record() const
{
    pupils::PupilRecord r;
    r.school = m_scho->currentText();
    r.klass = m_klass->currentText();
    r.surname = m_fields[kFam]->text();
    r.firstName = m_fields[kIma]->text();
    r.patronymic = m_fields[kOtch]->text();
    r.personalId = m_fields[kId]->text();
    r.phone = m_fields[kNomer]->text();
    r.phone2 = m_fields[kNomer2]->text();
    r.phone3 = m_fields[kNomer3]->text();
    r.email = m_fields[kEmail]->text();
    r.operatorName = m_carrier->currentText();
    r.tariff = m_tarif->currentText();
    r.parentName = m_fields[kFio]->text();
    r.homeAddress = m_fields[kAdress]->text();
    r.extra1 = m_fields[kPole1]->text();
    r.extra2 = m_fields[kPole2]->text();
    r.extra3 = m_fields[kPole3]->text();
    return r;
}

void PupilEditor::accept()
{
    if (m_fields[kFam]->text().isEmpty() || m_fields[kIma]->text().isEmpty()) {
        m_ctx.asker.inform(QStringLiteral("Что-то не ввели!"));
        return;
    }
    QString error;
    if (isNew()) {
        m_savedKey = pupils::addPupil(m_ctx.db, record(), &error);
        if (m_savedKey <= 0) {
            m_ctx.asker.inform(error);
            return;
        }
    } else if (!pupils::updatePupil(m_ctx.db, m_key, record(), &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    QDialog::accept();
}

void PupilEditor::showTariffHelp()
{
    m_ctx.asker.inform(QStringLiteral("Первый - сообщения;\nВторой   - сообщения, оценки;\n"
                                      "Третий   - сообщения, оценки, домашнее задание."));
}

void PupilEditor::chooseCarriers()
{
    if (m_openCarriers)
        m_openCarriers();
    // The list may have changed: choose again as on opening, replacing any choice made since.
    fillCarriers(m_storedCarrier);
}

void PupilEditor::pickFromEntered()
{
    if (!m_pickPupil)
        return;
    if (const auto names = m_pickPupil()) {
        m_fields[kFam]->setText((*names)[0]);
        m_fields[kIma]->setText((*names)[1]);
        m_fields[kOtch]->setText((*names)[2]);
    }
}

} // namespace tavrel::ui
