// tavrel-synth: fills a new store with a synthetic school for benchmarks and trials.

#include "synthetic_school.h"

#include "core/common/data_folder.h"
#include "core/db/database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Заполняет пустую базу синтетической школой."));
    parser.addHelpOption();
    const QCommandLineOption data("data", "Папка данных.", "DIR");
    const QCommandLineOption url("db", "База PostgreSQL вместо встроенной.", "URL");
    const QCommandLineOption size("size", "small, school или district.", "NAME", "school");
    const QCommandLineOption seed("seed", "Начальное число генератора.", "N", "1");
    const QCommandLineOption schools("schools", "Число школ.", "N");
    const QCommandLineOption pupils("pupils", "Число учеников.", "N");
    const QCommandLineOption grades("grades-per-pupil", "Оценок на ученика.", "N");
    const QCommandLineOption days("days", "Дней записей.", "N");
    parser.addOptions({data, url, size, seed, schools, pupils, grades, days});
    parser.process(app);

    auto chosen = tavrel::synth::namedSize(parser.value(size));
    if (!chosen) {
        err << "Неизвестный размер: " << parser.value(size) << Qt::endl;
        return 2;
    }
    auto override = [&](const QCommandLineOption& o, int& field) {
        if (parser.isSet(o))
            field = parser.value(o).toInt();
    };
    override(schools, chosen->schools);
    override(pupils, chosen->pupils);
    override(grades, chosen->gradesPerPupil);
    override(days, chosen->days);

    QString error;
    const QString folder = tavrel::resolveDataFolder(parser.value(data), &error);
    auto db =
        folder.isEmpty() ? nullptr : tavrel::db::Database::open(folder, parser.value(url), &error);
    if (!db) {
        err << error << Qt::endl;
        return 1;
    }
    if (db->scalar("SELECT COUNT(*) FROM Ucheniki").value_or(0).toLongLong() > 0) {
        err << "База уже содержит учеников: " << db->location() << Qt::endl;
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    tavrel::synth::Counts counts;
    if (!tavrel::synth::generate(*db, *chosen, parser.value(seed).toULongLong(), &counts, &error)) {
        err << "Не удалось заполнить базу: " << error << Qt::endl;
        return 1;
    }
    out << db->location() << ": учеников " << counts.pupils << ", оценок " << counts.grades
        << ", сообщений " << counts.messages << ", заданий " << counts.homework << ", уроков "
        << counts.lessons << " за " << timer.elapsed() / 1000.0 << " с" << Qt::endl;
    return 0;
}
