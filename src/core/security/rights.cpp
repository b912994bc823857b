#include "rights.h"

namespace tavrel::security {
namespace {

constexpr const char16_t* kRegister = u"Журнал учеников";
constexpr const char16_t* kGrades = u"Журнал оценок";
constexpr const char16_t* kPayments = u"Журнал оплаты";
constexpr const char16_t* kTimetable = u"Расписание занятий";

constexpr RightDef kRights[] = {
    {"gu", u"Журнал учеников", kRegister},
    {"gu1", u"Новый ученик", kRegister},
    {"gu2", u"Редактировать", kRegister},
    {"gu3", u"Удалить", kRegister},
    {"gu4", u"Новя оценка", kRegister},
    {"gu5", u"Новое сообщение", kRegister},
    {"gu6", u"Новое домашнее задание", kRegister},
    {"gu7", u"Просмотр оценок", kRegister},
    {"gu8", u"Просмотр сообщений", kRegister},
    {"gu9", u"Просмотр домашнего задания", kRegister},
    {"gu10", u"Распечатать список учеников", kRegister},
    {"gu11", u"Сохранить в Excel", kRegister},
    {"gu12", u"Загрузить с Excel", kRegister},
    {"goo", u"Журнал оценок", kGrades},
    {"go1", u"Новая оценка", kGrades},
    {"go2", u"Удалить оценку", kGrades},
    {"gp", u"Журнал оплаты", kPayments},
    {"gp1", u"Ввести оплату", kPayments},
    {"gp2", u"Убрать оплату", kPayments},
    {"gp3", u"Распечатать журнал оплаты", kPayments},
    {"gp4", u"Настройка", kPayments},
    {"gp5", u"Ввести оплату списку", kPayments},
    {"rz", u"Расписание занятий", kTimetable},
    {"rz1", u"Добавить предмет", kTimetable},
    {"rz2", u"Удалить предмет", kTimetable},
    {"rz3", u"Изменение расписания", kTimetable},
    {"rz4", u"Распечатать расписание", kTimetable},
    {"rz5", u"Экспорт в Excel", kTimetable},
    {"otp", u"Журнал отправки", u""},
    {"sk", u"Справочник Классы", u""},
    {"sp", u"Справочник Передметы", u""},
    {"so", u"Справочник Операторы", u""},
    {"op", u"Справочник Примечания к оценкам", u""},
    {"op1", u"Справочник Шаблоны", u""},
    {"op2", u"Справочник Школы", u""},
    {"ot", u"От кого", u""},
    {"sot", u"Модем", u""},
    {"bez", u"Безопасность", u""},
    {"safe", u"Сформировать копию базы", u""},
    {"load", u"Восстановить копию базы", u""},
    {"psg", u"Переход на следующий учебный год", u""},
};
static_assert(std::size(kRights) == 41);

} // namespace

std::span<const RightDef> rightDefs()
{
    return kRights;
}

} // namespace tavrel::security
