#include "dialog_asker.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace tavrel::ui {

namespace {
const QString kTitle = QStringLiteral("Таврел");
}

QWidget* DialogAsker::parent() const
{
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    return m_parent;
}

void DialogAsker::inform(const QString& text)
{
    QMessageBox::information(parent(), kTitle, text);
}

bool DialogAsker::confirm(const QString& text)
{
    return QMessageBox::question(parent(), QStringLiteral("Подтверждение"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> DialogAsker::askText(const QString& title, const QString& prompt,
                                            const QString& initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent(), title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString DialogAsker::openFilePath(const QString& filter, const QString& proposedName)
{
    return QFileDialog::getOpenFileName(parent(), QString(), proposedName, filter);
}

QString DialogAsker::saveFilePath(const QString& defaultName, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent(), QString(), defaultName, filter);
}

void DialogAsker::openExternally(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

} // namespace tavrel::ui
