#include "support/ui_fixture.h"
#include "ui/sms/format_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tavrel;
using sms::Flag;
using sms::Switch;

namespace {

template <typename W> QStringList texts(const QWidget& w)
{
    QStringList out;
    for (const W* child : w.findChildren<W*>())
        out << child->text();
    out.sort();
    return out;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class FormatWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void captions();
    void activationFillsOkWritesCancelDoesNot();
    void okGivesAnEmptyTableItsRow();
    void storeFailuresAreSaidAndNothingCloses();
};

void FormatWindowTest::captions()
{
    test::UiFixture f;
    f.open();
    ui::FormatWindow w(*f.ctx, nullptr);
    QCOMPARE(w.windowTitle(), QStringLiteral("Формат СМС-сообщения"));
    QStringList boxes = {"Отправлять на E-mail",
                         "Отправлять на телефон",
                         "ДЗ в отдельное смс",
                         "ДЗ вначале",
                         "Не отправлять ДЗ",
                         "ДЗ на завтра",
                         "Без даты",
                         "Если больше одной смс переводить в транслит",
                         "Показывать остаток",
                         "Добавлять дату к сообщению",
                         "Класс",
                         "включать",
                         "включать",
                         "включать",
                         "первая буква",
                         "первая буква",
                         "первая буква",
                         "Краткий формат даты",
                         "Год",
                         "Краткое название предметов",
                         "Сообщения в отдельное смс",
                         "Транслит"};
    boxes.sort();
    QCOMPARE(texts<QCheckBox>(w), boxes);
    QCOMPARE(texts<QRadioButton>(w), QStringList({"Дата у каждой оценки", "Период вначале"}));
    QCOMPARE(texts<QLabel>(w), QStringList({"Заголовок:", "Имя:", "Отчество:", "Фамилия:"}));
    QStringList groups;
    for (const QGroupBox* g : w.findChildren<QGroupBox*>())
        if (!g->title().isEmpty())
            groups << g->title();
    QCOMPARE(groups, QStringList({"ФИО вначале", "Дата оценок"}));
    QCOMPARE(texts<QPushButton>(w), QStringList({"OK", "Отмена"}));
    QCOMPARE(w.switchBox(Switch::ShowBalance)->text(), QStringLiteral("Показывать остаток"));
    QCOMPARE(w.flagBox(Flag::PatronymicInitial)->text(), QStringLiteral("первая буква"));
}

void FormatWindowTest::activationFillsOkWritesCancelDoesNot()
{
    test::UiFixture f;
    f.open();
    f.ctx->settings.setValue("Otp", "email", "1");
    f.ctx->settings.setValue("Otp", "dzt", "1");
    f.ctx->settings.setValue("Otp", "tel", "да");
    sms::MessageFormat stored;
    stored.set(Flag::PeriodFirst, true);
    stored.set(Flag::SurnameInitial, true);
    stored.transliterate = true;
    QVERIFY(sms::saveFormat(*f.db, stored));
    QVERIFY(f.db->run("UPDATE ForSms SET Zag = NULL").isActive());

    ui::FormatWindow w(*f.ctx, nullptr);
    w.header()->setText("Набрано раньше");
    w.show();
    QCOMPARE(w.header()->text(), QStringLiteral("Набрано раньше")); // NULL leaves it
    QVERIFY(w.periodFirst()->isChecked());
    QVERIFY(w.flagBox(Flag::SurnameInitial)->isChecked());
    QVERIFY(!w.flagBox(Flag::Surname)->isChecked());
    QVERIFY(w.transBox()->isChecked());
    QVERIFY(w.switchBox(Switch::ToEmail)->isChecked());
    QVERIFY(w.switchBox(Switch::HomeworkTomorrow)->isChecked());
    QVERIFY(!w.switchBox(Switch::ToPhone)->isChecked());

    const QByteArray ini = fileBytes(f.ctx->settings.filePath());
    w.switchBox(Switch::ShowBalance)->setChecked(true);
    w.datePerGrade()->setChecked(true);
    w.header()->setText("Гимназия");
    w.reject();
    QCOMPARE(fileBytes(f.ctx->settings.filePath()), ini);
    QCOMPARE(sms::loadFormat(*f.db)->header, std::nullopt);
    QCOMPARE(sms::loadFormat(*f.db)->flags[int(Flag::PeriodFirst)], true);

    w.show();
    QVERIFY(w.periodFirst()->isChecked());
    QVERIFY(!w.switchBox(Switch::ShowBalance)->isChecked());
    w.header()->setText("Гимназия");
    w.datePerGrade()->setChecked(true);
    w.flagBox(Flag::WithYear)->setChecked(true);
    w.transBox()->setChecked(false);
    w.switchBox(Switch::ToPhone)->setChecked(true);
    w.accept();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(f.asker.messages.isEmpty());
    const sms::MessageFormat saved = sms::loadFormat(*f.db)->effective();
    QCOMPARE(saved.header, QStringLiteral("Гимназия"));
    QVERIFY(!saved.on(Flag::PeriodFirst));
    QVERIFY(saved.on(Flag::WithYear) && saved.on(Flag::SurnameInitial) && !saved.transliterate);
    const sms::SendSwitches switches = sms::readSwitches(f.ctx->settings);
    QVERIFY(switches.on(Switch::ToPhone) && switches.on(Switch::ToEmail) &&
            switches.on(Switch::HomeworkTomorrow));
    QCOMPARE(f.ctx->settings.value("Otp", "notdz"), QStringLiteral("0"));
}

void FormatWindowTest::okGivesAnEmptyTableItsRow()
{
    test::UiFixture f;
    f.open();
    QVERIFY(f.db->run("DELETE FROM ForSms").isActive());
    ui::FormatWindow w(*f.ctx, nullptr);
    w.show();
    w.flagBox(Flag::MessagesSeparate)->setChecked(true);
    w.accept();
    QCOMPARE(f.db->scalar("SELECT COUNT(*) FROM ForSms").value().toInt(), 1);
    QCOMPARE(sms::loadFormat(*f.db)->flags[int(Flag::MessagesSeparate)], true);
}

void FormatWindowTest::storeFailuresAreSaidAndNothingCloses()
{
    test::UiFixture f;
    f.open();
    QVERIFY(f.db->run("DROP TABLE ForSms").isActive());
    ui::FormatWindow w(*f.ctx, nullptr);
    w.show();
    QCOMPARE(f.asker.messages.size(), 1);
    QVERIFY(f.asker.messages[0].startsWith("Не удалось прочитать формат сообщения: "));
    w.transBox()->setChecked(true);
    w.accept();
    QCOMPARE(f.asker.messages.size(), 2);
    QVERIFY(f.asker.messages[1].startsWith("Не удалось сохранить формат сообщения: "));
    QVERIFY(w.isVisible());
    QCOMPARE(f.db->scalar("SELECT trans FROM email").value().toBool(), false);
}

QTEST_MAIN(FormatWindowTest)
#include "tst_format_window.moc"
