// The desktop program: opens the store in the data folder and shows the main window.

#include "core/common/data_folder.h"
#include "core/db/database.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrel"));
    QApplication::setApplicationVersion(QStringLiteral("4.1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Таврел для родителей"));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Папка данных."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption dbOption(QStringLiteral("db"),
                                      QStringLiteral("База PostgreSQL вместо встроенной."),
                                      QStringLiteral("URL"));
    parser.addOption(dataOption);
    parser.addOption(dbOption);
    parser.process(app);

    QString error;
    const QString folder = tavrel::resolveDataFolder(parser.value(dataOption), &error);
    std::unique_ptr<tavrel::db::Database> db;
    if (!folder.isEmpty())
        db = tavrel::db::Database::open(folder, parser.value(dbOption), &error);
    if (!db) {
        QMessageBox::critical(nullptr, QStringLiteral("Таврел"), error);
        return 1;
    }

    tavrel::ui::TForm1 window(*db, folder);
    window.show();
    return app.exec();
}
