#pragma once
// " Просмотр сообщения": the send journal's editor of one composed report before it is
// sent (TForm47).

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;

namespace tavrel::ui {

struct AppContext;

class OutgoingEditor : public QDialog
{
    Q_OBJECT

public:
    // `showSmsTotal` shows the run's SMS total in the main window (" Всего СМС N").
    OutgoingEditor(AppContext& ctx, std::function<void(const QString&)> showSmsTotal,
                   QWidget* parent = nullptr);

    // Shows the outgoing row `otchKey` (table Otch). On OK with a changed text, the row gets the
    // text in `mess`, its first 255 characters in `pass` and its SMS count in `col`, and
    // *runSmsTotal (when given) trades the row's old count for the new one. True when the row
    // was changed.
    bool editRow(qint64 otchKey, int* runSmsTotal = nullptr);

    // Prepares the editor for a row without showing it; false when the row is gone.
    bool load(qint64 otchKey);
    // What OK does.
    bool save(int* runSmsTotal);

    QPlainTextEdit* textEdit() const { return m_text; }
    QStringList panels() const;
    bool isChanged() const { return m_changed; }

private:
    void textChanged();
    int parts() const;

    AppContext& m_ctx;
    std::function<void(const QString&)> m_showSmsTotal;
    QPlainTextEdit* m_text;
    QList<QLabel*> m_panels;
    qint64 m_key = 0;
    bool m_transliterated = false;
    std::optional<int> m_oldCol;
    bool m_changed = false;
    bool m_loading = false;
};

} // namespace tavrel::ui
