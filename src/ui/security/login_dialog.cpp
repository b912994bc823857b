#include "login_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

// The product emblem: an envelope, drawn rather than shipped as an image file.
QPixmap emblem()
{
    QPixmap pix(64, 48);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 80, 160), 3));
    p.setBrush(QColor(220, 232, 250));
    p.drawRoundedRect(4, 6, 56, 36, 4, 4);
    p.drawLine(6, 9, 32, 28);
    p.drawLine(58, 9, 32, 28);
    return pix;
}

} // namespace

LoginDialog::LoginDialog(const QStringList& logins, const QString& siteUrl, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form27"));
    setWindowTitle(QStringLiteral(" Вход в программу"));

    auto* heading = new QLabel(QStringLiteral("ТАВРЕЛ"), this);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    heading->setFont(big);
    auto* subtitle = new QLabel(QStringLiteral("для родителей"), this);
    auto* picture = new QLabel(this);
    picture->setPixmap(emblem());

    m_user = new QComboBox(this);
    m_user->setEditable(true);
    m_user->addItems(logins);
    m_user->setMaxVisibleItems(qMax(1, int(logins.size())));
    m_user->setCurrentIndex(-1);
    m_user->clearEditText();

    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Пользователь:"), m_user);
    form->addRow(QStringLiteral("Пароль:"), m_password);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* site =
        new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(siteUrl.toHtmlEscaped()), this);
    site->setOpenExternalLinks(true);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(heading);
    titles->addWidget(subtitle);
    top->addWidget(picture);
    top->addLayout(titles, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->addWidget(site);
}

// The user is typed first; with a user already there, the password is what is left to type.
void LoginDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_user->currentText().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

QString LoginDialog::typedUser() const
{
    return m_user->currentText();
}

QString LoginDialog::typedPassword() const
{
    return m_password->text();
}

} // namespace tavrel::ui
