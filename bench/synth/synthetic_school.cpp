#include "synthetic_school.h"

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/db/work.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <random>

namespace tavrel::synth {
namespace {

struct Subject
{
    const char* name;
    const char* shortName;
};

constexpr Subject kSubjects[] = {
    {"Русский язык", "Рус"}, {"Литература", "Лит"},       {"Математика", "Мат"},
    {"Алгебра", "Алг"},      {"Геометрия", "Геом"},       {"Физика", "Физ"},
    {"Химия", "Хим"},        {"Биология", "Био"},         {"История", "Ист"},
    {"География", "Гео"},    {"Английский язык", "Англ"}, {"Информатика", "Инф"},
    {"Физкультура", "Физк"}, {"Музыка", "Муз"},
};

constexpr const char* kSurnames[] = {
    "Иванов",   "Петров",  "Сидоров", "Смирнов",  "Кузнецов", "Попов",    "Васильев",  "Соколов",
    "Михайлов", "Новиков", "Фёдоров", "Морозов",  "Волков",   "Алексеев", "Лебедев",   "Семёнов",
    "Егоров",   "Павлов",  "Козлов",  "Степанов", "Николаев", "Орлов",    "Андреев",   "Макаров",
    "Никитин",  "Захаров", "Зайцев",  "Соловьёв", "Борисов",  "Яковлев",  "Григорьев", "Романов",
};
constexpr const char* kBoys[] = {"Александр", "Дмитрий", "Максим", "Сергей", "Андрей", "Алексей",
                                 "Артём",     "Илья",    "Кирилл", "Михаил", "Никита", "Иван"};
constexpr const char* kGirls[] = {"Анна",      "Мария",  "Елена", "Дарья", "Алина",    "Ирина",
                                  "Екатерина", "Полина", "Ольга", "Софья", "Виктория", "Юлия"};
constexpr const char* kFathers[] = {"Александров", "Дмитриев", "Сергеев",  "Андреев",
                                    "Иванов",      "Михайлов", "Николаев", "Петров"};
constexpr const char* kTariffs[] = {"Первый", "Второй", "Третий"};
constexpr const char* kNotes[] = {"Контрольная работа", "Самостоятельная работа", "Ответ у доски",
                                  "Диктант", "Домашняя работа"};
constexpr const char* kCarriers[] = {"Модем", "Связь-1", "Связь-2"};
constexpr const char* kMessages[] = {
    "Родительское собрание в пятницу в 18:00.", "Не выполнил домашнее задание по математике.",
    "Завтра экскурсия, нужна сменная обувь.",   "Опоздал на первый урок.",
    "Отлично выступил на олимпиаде!",
};
constexpr const char* kHomework[] = {"§12, упр. 3", "с. 45, № 7-9", "выучить стихотворение",
                                     "повторить правила", "решить вариант 2"};

// Deterministic on every platform: no standard distribution, whose output may vary.
class Random
{
public:
    explicit Random(quint64 seed) : m_engine(seed) {}
    int below(int n) { return n <= 0 ? 0 : int(m_engine() % quint64(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N> const T& pick(const T (&items)[N])
    {
        return items[below(int(N))];
    }

private:
    std::mt19937_64 m_engine;
};

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct ClassRef
{
    QString school;
    QString klass;
};

struct Pupil
{
    qint64 key;
    int classIndex;
};

class Generator
{
public:
    Generator(db::Database& db, const SchoolSize& size, quint64 seed)
        : m_db(db), m_size(size), m_rnd(seed)
    {
        m_lastDay = QDate(2026, 12, 12);
        for (int d = m_size.days - 1; d >= 0; --d) {
            const QDate day = m_lastDay.addDays(-d);
            if (day.dayOfWeek() <= 6)
                m_schoolDays << day;
        }
    }

    bool run(Counts* counts, QString* error)
    {
        const bool ok = references() && classesAndTimetable() && pupils() && records();
        if (!ok && error)
            *error = m_error;
        if (counts)
            *counts = m_counts;
        return ok;
    }

private:
    bool check(const db::RowWriter& w, bool ok)
    {
        if (!ok && m_error.isEmpty())
            m_error = w.error();
        return ok;
    }

    bool references()
    {
        db::RowWriter subjects(m_db, "Predmets", {"Predmet", "KratNaz"});
        bool ok = subjects.isReady();
        for (const Subject& sub : kSubjects)
            ok = ok && check(subjects, subjects.append({s(sub.name), s(sub.shortName)}));
        db::RowWriter notes(m_db, "Prim", {"Prim"});
        for (const char* n : kNotes)
            ok = ok && check(notes, notes.append({s(n)}));
        db::RowWriter carriers(m_db, "operators", {"Operator", "Nastr"});
        for (const char* c : kCarriers)
            ok = ok &&
                 check(carriers,
                       carriers.append({s(c), c == kCarriers[0] ? s("Модем") : s("@sms.example")}));
        db::RowWriter teachers(m_db, "vosp", {"vosp", "telmob", "special"});
        for (int i = 0; i < 12; ++i) {
            const QString name = s(m_rnd.pick(kSurnames)) + u'а' + u' ' + s(m_rnd.pick(kGirls));
            ok = ok && check(teachers, teachers.append({name, phone(), s(kSubjects[i].name)}));
        }
        db::RowWriter schools(m_db, "Scho", {"Scho", "tip", "director"});
        for (int i = 1; i <= m_size.schools; ++i)
            ok = ok && check(schools, schools.append({QStringLiteral("Школа № %1").arg(i),
                                                      s("Средняя"), s(m_rnd.pick(kSurnames))}));
        return ok;
    }

    bool classesAndTimetable()
    {
        static const char* letters[] = {"А", "Б", "В", "Г"};
        db::RowWriter klass(m_db, "Klass", {"Klass", "profil", "klruk"});
        db::RowWriter ras(m_db, "Ras", {"Scho", "Klass", "dn", "por", "predmet", "prkn", "vosp"});
        QStringList classNames;
        for (int c = 0; c < m_size.classesPerSchool; ++c)
            classNames << QString::number(1 + c % 11) + s(letters[c / 11 % 4]);
        bool ok = klass.isReady() && ras.isReady();
        for (const QString& name : std::as_const(classNames))
            ok = ok && check(klass, klass.append({name, s("Общий"), s(m_rnd.pick(kSurnames))}));
        for (int school = 1; school <= m_size.schools && ok; ++school) {
            for (const QString& name : std::as_const(classNames)) {
                m_classes.append({QStringLiteral("Школа № %1").arg(school), name});
                for (int dn = 1; dn <= 6 && ok; ++dn) {
                    for (int por = 1; por <= 5 && ok; ++por) {
                        const Subject& sub = m_rnd.pick(kSubjects);
                        ok = check(ras,
                                   ras.append({m_classes.last().school, name, dn, por, s(sub.name),
                                               s(sub.shortName), s(m_rnd.pick(kSurnames))}));
                        ++m_counts.lessons;
                    }
                }
            }
        }
        return ok;
    }

    QString phone() { return QStringLiteral("79%1").arg(100000000 + m_rnd.below(899999999)); }

    bool pupils()
    {
        db::RowWriter w(m_db, "Ucheniki",
                        {"Scho", "Klass", "Fam", "Ima", "Otch", "Nomer", "Nomer2", "Pass", "Email",
                         "Operator", "Tarif", "fio", "s", "po", "summa"});
        bool ok = w.isReady();
        QString sharedNumber;
        for (int i = 0; i < m_size.pupils && ok; ++i) {
            const int classIndex = i % int(m_classes.size());
            const bool girl = m_rnd.chance(50);
            QString fam = s(m_rnd.pick(kSurnames));
            if (girl)
                fam += u'а';
            const QString father = s(m_rnd.pick(kFathers));
            // About one pupil in ten is a sibling who shares the previous pupil's number.
            const QString number =
                !sharedNumber.isEmpty() && m_rnd.chance(10) ? sharedNumber : phone();
            sharedNumber = number;
            const QDate paidFrom(2026, 9, 1);
            const QDate paidUntil =
                m_rnd.chance(85) ? QDate(2027, 5, 31) : m_lastDay.addDays(-m_rnd.below(60));
            ok =
                check(w, w.append({m_classes[classIndex].school, m_classes[classIndex].klass, fam,
                                   s(girl ? m_rnd.pick(kGirls) : m_rnd.pick(kBoys)),
                                   father + (girl ? s("на") : s("ич")), number,
                                   m_rnd.chance(30) ? phone() : QString(),
                                   QStringLiteral("ID%1").arg(100000 + i),
                                   m_rnd.chance(20) ? QStringLiteral("parent%1@mail.example").arg(i)
                                                    : QString(),
                                   s(m_rnd.pick(kCarriers)), s(m_rnd.pick(kTariffs)),
                                   fam + u' ' + s(m_rnd.pick(kBoys)), paidFrom, paidUntil,
                                   QString::number(m_rnd.below(500))}));
            m_pupils.append({w.lastKey(), classIndex});
            ++m_counts.pupils;
        }
        return ok;
    }

    bool records()
    {
        db::RowWriter grades(m_db, "Base",
                             {"Ssil", "Scho", "Klass", "Data", "Predmet", "Ocenka", "Prim", "Otp"});
        db::RowWriter messages(m_db, "Mess", {"Ssil", "Scho", "Klass", "Data", "Mess", "Otp"});
        db::RowWriter homework(m_db, "DZ", {"Ssil", "Scho", "Klass", "Data", "DZ", "PrKn", "Otp"});
        bool ok = grades.isReady() && messages.isReady() && homework.isReady();
        const int dayCount = int(m_schoolDays.size());
        for (const Pupil& p : std::as_const(m_pupils)) {
            const ClassRef& c = m_classes[p.classIndex];
            for (int g = 0; g < m_size.gradesPerPupil && ok; ++g) {
                const int dayIndex = m_rnd.below(dayCount);
                const int r = m_rnd.below(100);
                const QString grade = r < 4 ? s("H")
                                            : QString::number(1 + m_rnd.below(12)) +
                                                  (r % 7 == 0 ? s("-") : QString());
                // Records of the last week are still to be reported.
                const bool sent = dayIndex < dayCount - 6;
                ok = check(
                    grades,
                    grades.append({p.key, c.school, c.klass, m_schoolDays[dayIndex],
                                   s(m_rnd.pick(kSubjects).name), grade,
                                   m_rnd.chance(15) ? s(m_rnd.pick(kNotes)) : QString(), sent}));
                ++m_counts.grades;
            }
            for (int m = 0; m < m_size.messagesPerPupil && ok; ++m) {
                const int dayIndex = m_rnd.below(dayCount);
                ok = check(messages,
                           messages.append({p.key, c.school, c.klass, m_schoolDays[dayIndex],
                                            s(m_rnd.pick(kMessages)), dayIndex < dayCount - 6}));
                ++m_counts.messages;
            }
            for (int h = 0; h < m_size.homeworkPerPupil && ok; ++h) {
                const int dayIndex = m_rnd.below(dayCount);
                ok = check(
                    homework,
                    homework.append({p.key, c.school, c.klass, m_schoolDays[dayIndex],
                                     s(m_rnd.pick(kHomework)), s(m_rnd.pick(kSubjects).shortName),
                                     dayIndex < dayCount - 6}));
                ++m_counts.homework;
            }
            if (!ok)
                break;
        }
        return ok;
    }

    db::Database& m_db;
    SchoolSize m_size;
    Random m_rnd;
    QDate m_lastDay;
    QList<QDate> m_schoolDays;
    QList<ClassRef> m_classes;
    QList<Pupil> m_pupils;
    Counts m_counts;
    QString m_error;
};

} // namespace

std::optional<SchoolSize> namedSize(const QString& name)
{
    if (name == u"small")
        return SchoolSize{1, 4, 40, 14, 6, 1, 2};
    if (name == u"school")
        return SchoolSize{1, 22, 1000, 42, 50, 2, 5};
    if (name == u"district")
        return SchoolSize{20, 22, 20000, 42, 50, 2, 5};
    return std::nullopt;
}

bool generate(db::Database& db, const SchoolSize& size, quint64 seed, Counts* counts,
              QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen())
        return fail(error, tx.error());
    Generator g(db, size, seed);
    return g.run(counts, error) && tx.commit(error);
}

} // namespace tavrel::synth
