#pragma once
// The Asker of the desktop program: standard message boxes, input boxes and file dialogs.

#include "core/common/asker.h"

#include <QPointer>
#include <QWidget>

namespace tavrel::ui {

class DialogAsker : public Asker
{
public:
    explicit DialogAsker(QWidget* parent = nullptr) : m_parent(parent) {}

    void setParent(QWidget* parent) { m_parent = parent; }

    void inform(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> askText(const QString& title, const QString& prompt,
                                   const QString& initial) override;
    QString openFilePath(const QString& filter, const QString& proposedName) override;
    QString saveFilePath(const QString& defaultName, const QString& filter) override;
    void openExternally(const QUrl& url) override;

private:
    QWidget* parent() const;

    QPointer<QWidget> m_parent;
};

} // namespace tavrel::ui
