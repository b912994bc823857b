#pragma once
// Every question the program puts to its user goes through this interface: message boxes,
// yes/no confirmations, input boxes, file choices and "open this document". Windows get the
// widget implementation; tests and the command line answer with their own.

#include <QString>
#include <QUrl>

#include <optional>

namespace tavrel {

class Asker
{
public:
    virtual ~Asker() = default;

    // A message with an OK button.
    virtual void inform(const QString& text) = 0;

    // A question with Yes and No; true for Yes.
    virtual bool confirm(const QString& text) = 0;

    // An input box with its title and prompt; nothing when cancelled.
    virtual std::optional<QString> askText(const QString& title, const QString& prompt,
                                           const QString& initial = QString()) = 0;

    // A file to read or to write; an empty path when cancelled. `filter` is Qt's form,
    // e.g. "csv (*.csv)"; `proposedName` fills the open dialog's name field.
    virtual QString openFilePath(const QString& filter,
                                 const QString& proposedName = QString()) = 0;
    virtual QString saveFilePath(const QString& defaultName, const QString& filter) = 0;

    // Opens a document, web page or mail address with the desktop's program; failures are silent.
    virtual void openExternally(const QUrl& url) = 0;
};

} // namespace tavrel
