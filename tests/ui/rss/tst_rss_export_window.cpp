// The RSS export window: the count of pupils found, the preview of the items, and the settings it
// keeps (the FTP password in the secret store).

#include "core/rss/feed_export.h"
#include "core/security/secret_store.h"
#include "support/ui_fixture.h"
#include "ui/refs/reference_windows.h"
#include "ui/refs/sending_pupil_picker.h"
#include "ui/rss/rss_export_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace tavrel;

namespace {

template <typename W> W* byText(QWidget& window, const QString& text)
{
    for (W* w : window.findChildren<W*>())
        if (w->text() == text)
            return w;
    return nullptr;
}

} // namespace

class RssExportWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        f = std::make_unique<test::UiFixture>();
        QVERIFY(f->open());
        f->db->run(QStringLiteral("INSERT INTO Klass (Klass) VALUES ('5А')"));
        f->db->run(QStringLiteral("INSERT INTO Ucheniki (Klass, Fam, Ima) VALUES "
                                  "('5А', 'Иванов', 'Пётр')"));
        f->db->run(QStringLiteral("INSERT INTO Mess (Ssil, Klass, Data, Mess, Otp) SELECT Schet, "
                                  "Klass, ?, 'Собрание <в 18:00> & чай', ? FROM Ucheniki"),
                   {f->db->date(QDate::currentDate()), false});
        refs = std::make_unique<ui::ReferenceWindows>(*f->ctx, nullptr);
        window = std::make_unique<ui::RssExportWindow>(*f->ctx, refs->sendingPupilPicker());
        window->show();
    }

    void cleanup()
    {
        window.reset();
        refs.reset();
        f.reset();
    }

    void countFollowsTheRecipients()
    {
        QCOMPARE(window->foundText(), QStringLiteral("1"));
        byText<QRadioButton>(*window, QStringLiteral("Ученик"))->click();
        QCOMPARE(window->foundText(), QStringLiteral("-"));
        byText<QRadioButton>(*window, QStringLiteral("Класс"))->click();
        QCOMPARE(window->foundText(), QStringLiteral("1"));
    }

    // "Просмотр" rebuilds the outgoing list and shows its rows with their count.
    void previewShowsTheItems()
    {
        QVERIFY(sms::replaceOutbox(*f->db, {sms::OutgoingRow{.klass = QStringLiteral("old")}},
                                   sms::Period{QDate::currentDate()}));
        QString status;
        QString text;
        QTimer::singleShot(0, this, [&] {
            QWidget* preview = QApplication::activeModalWidget();
            QVERIFY(preview);
            status = preview->findChild<QStatusBar*>()->findChild<QLabel*>()->text();
            text = preview->findChild<QTableWidget*>()->item(0, 3)->text();
            if (!qEnvironmentVariableIsEmpty("TAVREL_SHOTS"))
                preview->grab().save(qEnvironmentVariable("TAVREL_SHOTS") + "/rss_preview.png");
            preview->close();
        });
        byText<QPushButton>(*window, QStringLiteral("Просмотр"))->click();
        QCOMPARE(status, QStringLiteral(" Всего: 1"));
        QCOMPARE(text, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
                           QStringLiteral("-Собрание <в 18:00> & чай;"));
        const auto outbox = sms::loadOutbox(*f->db);
        QVERIFY(outbox && outbox->size() == 1 && outbox->first().surname == "Иванов");
    }

    // A cancelled file dialog still keeps the fields; the password goes to the secret store.
    void cancelledExportKeepsTheFields()
    {
        const QList<QLineEdit*> edits = window->findChildren<QLineEdit*>();
        QLineEdit* password = nullptr;
        for (QLineEdit* e : edits)
            if (e->echoMode() == QLineEdit::Password)
                password = e;
        QVERIFY(password);
        password->setText(QStringLiteral("секрет"));
        if (!qEnvironmentVariableIsEmpty("TAVREL_SHOTS"))
            window->grab().save(qEnvironmentVariable("TAVREL_SHOTS") + "/rss_export.png");
        byText<QPushButton>(*window, QStringLiteral("Выгрузить"))->click();
        QCOMPARE(f->ctx->settings.value(QStringLiteral("rss"), QStringLiteral("pass")), QString());
        QCOMPARE(security::SecretStore(f->ctx->dataFolder).get(QStringLiteral("ftp")),
                 QStringLiteral("секрет"));
    }

private:
    std::unique_ptr<test::UiFixture> f;
    std::unique_ptr<ui::ReferenceWindows> refs;
    std::unique_ptr<ui::RssExportWindow> window;
};

QTEST_MAIN(RssExportWindowTest)
#include "tst_rss_export_window.moc"
