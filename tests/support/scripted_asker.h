#pragma once
// An Asker for tests: records every question and answers from queues the test fills.

#include "core/common/asker.h"

#include <QQueue>
#include <QStringList>

namespace tavrel::test {

class ScriptedAsker : public Asker
{
public:
    QStringList messages;    // every inform() text, in order
    QStringList questions;   // every confirm() text
    QStringList inputTitles; // "title|prompt|initial" of every askText()
    QList<QUrl> opened;
    QStringList openRequests; // "filter|proposedName" of every openFilePath()

    QQueue<bool> confirmAnswers;                // empty queue answers No
    QQueue<std::optional<QString>> textAnswers; // empty queue cancels
    QQueue<QString> filePaths;                  // empty queue cancels

    void inform(const QString& text) override { messages << text; }
    bool confirm(const QString& text) override
    {
        questions << text;
        return !confirmAnswers.isEmpty() && confirmAnswers.dequeue();
    }
    std::optional<QString> askText(const QString& title, const QString& prompt,
                                   const QString& initial) override
    {
        inputTitles << title + u'|' + prompt + u'|' + initial;
        return textAnswers.isEmpty() ? std::nullopt : textAnswers.dequeue();
    }
    QString openFilePath(const QString& filter, const QString& proposedName) override
    {
        openRequests << filter + u'|' + proposedName;
        return filePaths.isEmpty() ? QString() : filePaths.dequeue();
    }
    QString saveFilePath(const QString&, const QString&) override
    {
        return filePaths.isEmpty() ? QString() : filePaths.dequeue();
    }
    void openExternally(const QUrl& url) override { opened << url; }
};

} // namespace tavrel::test
