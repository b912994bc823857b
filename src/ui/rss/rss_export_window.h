#pragma once
// The RSS export: the period and recipients, the channel's lines, the FTP login, a preview of
// the items and the export itself (TForm42).

#include "core/rss/feed_export.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavrel::ui {

struct AppContext;
class SendingPupilPicker;

class RssExportWindow : public QDialog
{
    Q_OBJECT

public:
    RssExportWindow(AppContext& ctx, SendingPupilPicker& pupilPicker, QWidget* parent = nullptr);

    // "Просмотр": rebuilds the outgoing list and shows it.
    void preview();
    // "Выгрузить": asks for the file, exports, then keeps the fields in the settings.
    void exportFeed();

    // What "Всего:" shows: the number of pupils found, or "-".
    QString foundText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildRecipients();
    QWidget* buildChannel();
    QWidget* buildFtp();
    void recipientsChanged();
    void pickPupil();
    // Counts the pupils the export would take (Zapros).
    void select();
    rss::FeedSettings fields() const;
    rss::Recipients recipients() const;
    void saveSettings();

    AppContext& m_ctx;
    SendingPupilPicker& m_pupilPicker;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QRadioButton* m_all;
    QRadioButton* m_byClass;
    QRadioButton* m_byPupil;
    QComboBox* m_class;
    QWidget* m_pick;
    QLabel* m_pupilLabel;
    QLabel* m_found;
    QLineEdit* m_title;
    QLineEdit* m_link;
    QLineEdit* m_description;
    QCheckBox* m_upload;
    QLineEdit* m_host;
    QLineEdit* m_user;
    QLineEdit* m_password;
    qint64 m_pupil = 0; // the key of the pupil last picked
};

// The items the export would write: "Класс", "Фамилия", "Имя", "Сообщение", and " Всего: N"
// under them (TForm43).
class FeedPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    FeedPreviewWindow(const QList<sms::OutgoingRow>& rows, QWidget* parent = nullptr);
};

} // namespace tavrel::ui
