#include "schema.h"

#include <array>

namespace tavrel::db {
namespace {

using T = ColumnType;

constexpr ColumnDef text(const char* name, int width = 255)
{
    return {name, T::Text, width};
}
constexpr ColumnDef counter(const char* name)
{
    return {name, T::Counter};
}
constexpr ColumnDef yesNo(const char* name)
{
    return {name, T::YesNo};
}

constexpr ColumnDef kUcheniki[] = {
    counter("Schet"), text("Scho"),      text("Klass"),  text("Fam"),    text("Ima"),
    text("Otch"),     text("Nomer"),     text("Nomer2"), text("Nomer3"), text("Pass"),
    text("Email"),    text("Operator"),  text("Tarif"),  text("fio"),    text("adress"),
    text("pole1"),    text("pole2"),     text("pole3"),  {"s", T::Date}, {"po", T::Date},
    text("prim"),     text("summa", 10), yesNo("otp"),
};

constexpr ColumnDef kBase[] = {
    counter("Schet"), {"Ssil", T::Long}, text("Scho"), text("Klass"), {"Data", T::Date},
    text("Predmet"),  text("Ocenka", 3), text("Prim"), yesNo("Otp"),
};

constexpr ColumnDef kMess[] = {
    counter("Schet"),  {"Ssil", T::Long},     text("Scho"), text("Klass"),
    {"Data", T::Date}, {"Mess", T::LongText}, yesNo("Otp"),
};

constexpr ColumnDef kDZ[] = {
    counter("Schet"),  {"Ssil", T::Long},   text("Scho"), text("Klass"),
    {"Data", T::Date}, {"DZ", T::LongText}, text("PrKn"), yesNo("Otp"),
};

constexpr ColumnDef kRas[] = {
    counter("Schet"), text("Scho"), text("Klass"), {"dn", T::Long}, {"por", T::Long},
    text("predmet"),  text("prkn"), text("vosp"),  text("zad"),
};

constexpr ColumnDef kOcen[] = {
    counter("Schet"), {"ssil", T::Long}, text("scho"),    text("klass"), text("fam"), text("ima"),
    text("otch"),     text("predmet"),   {"po", T::Date}, text("d1"),    text("d2"),  text("d3"),
    text("d4"),       text("d5"),        text("d6"),      text("d7"),    text("d8"),  text("d9"),
    text("d10"),      text("d11"),       text("d12"),     text("d13"),   text("d14"), text("d15"),
    text("d16"),      text("d17"),       text("d18"),     text("d19"),   text("d20"), text("d21"),
    text("d22"),      text("d23"),       text("d24"),     text("d25"),   text("d26"), text("d27"),
    text("d28"),      text("d29"),       text("d30"),     text("d31"),
};

constexpr ColumnDef kOtch[] = {
    counter("Schet"), text("klass"),         text("fam"),    text("ima"),
    text("tel"),      {"mess", T::LongText}, text("pass"),   text("otp"),
    text("Col", 2),   yesNo("tr"),           text("Status"),
};

constexpr const char* kRights[] = {
    "gu",   "goo",  "gp",   "rz",  "otp", "sk",  "sp",  "so",  "ot",  "sot", "bez",
    "safe", "load", "gu1",  "gu2", "gu3", "gu4", "gu5", "gu6", "gu7", "gu8", "gu9",
    "gu10", "gu11", "gu12", "go1", "go2", "gp1", "gp2", "gp3", "gp4", "gp5", "rz1",
    "rz2",  "rz3",  "rz4",  "rz5", "op",  "op1", "op2", "psg",
};
static_assert(std::size(kRights) == 41);

constexpr auto kPrav = [] {
    std::array<ColumnDef, 3 + std::size(kRights)> cols{};
    cols[0] = counter("Schet");
    cols[1] = text("Login");
    cols[2] = text("Pass");
    for (std::size_t i = 0; i < std::size(kRights); ++i)
        cols[3 + i] = yesNo(kRights[i]);
    return cols;
}();

constexpr ColumnDef kForSms[] = {
    counter("Schet"), text("Zag"),   yesNo("DataMess"), yesNo("Klass"), yesNo("DatBas"),
    yesNo("Fam"),     yesNo("Ima"),  yesNo("Otch"),     yesNo("Fam1"),  yesNo("Ima1"),
    yesNo("Otch1"),   yesNo("Poln"), yesNo("KrDat"),    yesNo("God"),   yesNo("OtdS"),
};

constexpr ColumnDef kEmail[] = {
    counter("Schet"), text("email"), text("smtp"),   text("pop"),    text("login"),
    text("password"), text("tema"),  yesNo("modem"), yesNo("trans"),
};

constexpr ColumnDef kKlass[] = {
    counter("Schet"), text("Klass"), text("profil"), text("klruk"), text("dopinf"),
};
constexpr ColumnDef kScho[] = {
    counter("Schet"), text("Scho"), text("tip"), text("adress"), text("director"),
};
constexpr ColumnDef kVosp[] = {
    counter("Schet"), text("vosp"), text("telmob"), text("teldom"), text("special"), text("dopinf"),
};
constexpr ColumnDef kPredmets[] = {counter("Schet"), text("Predmet"), text("KratNaz")};
constexpr ColumnDef kOperators[] = {counter("Schet"), text("Operator"), text("Nastr")};
constexpr ColumnDef kPrim[] = {counter("Schet"), text("Prim")};
constexpr ColumnDef kShab[] = {counter("Schet"), text("Shab")};

constexpr TableDef kTables[] = {
    {"Ucheniki", kUcheniki}, {"Base", kBase},         {"Mess", kMess},           {"DZ", kDZ},
    {"Ras", kRas},           {"Ocen", kOcen},         {"Otch", kOtch},           {"Prav", kPrav},
    {"ForSms", kForSms},     {"email", kEmail},       {"Klass", kKlass},         {"Scho", kScho},
    {"vosp", kVosp},         {"Predmets", kPredmets}, {"operators", kOperators}, {"Prim", kPrim},
    {"Shab", kShab},
};
static_assert(std::size(kTables) == 17);

// The payment registers already applied, so that a second import of one file is asked about.
constexpr ColumnDef kImportedRegisters[] = {
    counter("Schet"), text("hash", 64),    text("kind", 20),
    text("file"),     {"loaded", T::Date}, {"lines", T::Long},
};

// The outgoing list's own facts: which composition it came from (a number that grows with each
// composition, so a run notices a list replaced under it), the period composed, and who works on
// it now (for the message a second workstation gets while the list is locked).
constexpr ColumnDef kOutbox[] = {
    {"generation", T::Long},       {"period_from", T::Date},      {"period_to", T::Date},
    {"composed_at", T::Timestamp}, text("busy_workstation", 255), text("busy_with", 20),
};

// Rows handed to a channel and not yet known to have arrived there. A row stays here after a crash
// until the user decides whether to send it again (`kept`: decided not to).
constexpr ColumnDef kSendState[] = {
    {"row_key", T::Long},         text("channel", 20),      {"parts", T::Long},
    {"started_at", T::Timestamp}, text("workstation", 255), yesNo("kept"),
};

// Each part a channel accepted: a retry sends only the missing ones, under the same concatenation
// reference; `reference` is the message reference the modem gave the part, when it gave one.
constexpr ColumnDef kSentParts[] = {
    {"row_key", T::Long},    {"part", T::Long},          {"parts", T::Long},
    {"reference", T::Long},  {"concatenation", T::Long}, text("channel", 20),
    text("accepted_at", 32), // ISO 8601 in UTC, as the delivery reports' times
};

// Delivery reports as the modem gave them, matched to the sent parts by recipient and reference.
constexpr ColumnDef kDeliveryReports[] = {
    counter("Schet"),          {"reference", T::Long}, text("recipient", 32),
    text("discharged_at", 32), {"status", T::Long},    text("received_at", 32),
};

constexpr TableDef kOwnTables[] = {
    {"tavrel_imported_registers", kImportedRegisters},
    {"tavrel_outbox", kOutbox},
    {"tavrel_send_state", kSendState},
    {"tavrel_sent_parts", kSentParts},
    {"tavrel_delivery_reports", kDeliveryReports},
};

constexpr const char* kSsilData[] = {"Ssil", "Data"};
constexpr const char* kOtpData[] = {"Otp", "Data"};
constexpr const char* kKlassData[] = {"Klass", "Data"};
constexpr const char* kPredmetData[] = {"Predmet", "Data"};
constexpr const char* kKlassFam[] = {"Klass", "Fam"};
constexpr const char* kNomer[] = {"Nomer"};
constexpr const char* kPass[] = {"Pass"};
constexpr const char* kSchoKlassDn[] = {"Scho", "Klass", "dn"};
constexpr const char* kHash[] = {"hash"};
constexpr const char* kRowKey[] = {"row_key"};
constexpr const char* kReference[] = {"reference"};

constexpr IndexDef kIndexes[] = {
    {"ix_base_ssil_data", "Base", kSsilData},
    {"ix_base_otp_data", "Base", kOtpData},
    // The grade journal finds a class's or a subject's month through these.
    {"ix_base_klass_data", "Base", kKlassData},
    {"ix_base_predmet_data", "Base", kPredmetData},
    {"ix_mess_ssil_data", "Mess", kSsilData},
    {"ix_mess_otp_data", "Mess", kOtpData},
    {"ix_dz_ssil_data", "DZ", kSsilData},
    {"ix_dz_otp_data", "DZ", kOtpData},
    {"ix_ucheniki_klass_fam", "Ucheniki", kKlassFam},
    {"ix_ucheniki_nomer", "Ucheniki", kNomer},
    {"ix_ucheniki_pass", "Ucheniki", kPass},
    {"ix_ras_scho_klass_dn", "Ras", kSchoKlassDn},
    {"ix_tavrel_imported_registers_hash", "tavrel_imported_registers", kHash},
    {"ix_tavrel_send_state_row", "tavrel_send_state", kRowKey},
    {"ix_tavrel_sent_parts_row", "tavrel_sent_parts", kRowKey},
    {"ix_tavrel_delivery_reports_reference", "tavrel_delivery_reports", kReference},
};

} // namespace

std::span<const TableDef> tables()
{
    return kTables;
}
std::span<const TableDef> ownTables()
{
    return kOwnTables;
}
std::span<const IndexDef> indexes()
{
    return kIndexes;
}
std::span<const char* const> rightColumns()
{
    return kRights;
}

const TableDef* findTable(const QString& name)
{
    for (const TableDef& t : kTables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

int textWidth(const QString& table, const QString& column)
{
    if (const TableDef* t = findTable(table))
        for (const ColumnDef& c : t->columns)
            if (c.type == ColumnType::Text &&
                column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return c.width;
    return 0;
}

std::optional<QString> tooLongFor(const QString& table, const QString& column, const QString& field,
                                  const QString& value)
{
    const int width = textWidth(table, column);
    if (width <= 0 || value.size() <= width)
        return std::nullopt;
    return QStringLiteral("Запись не сохранена: в поле «%1» может быть не больше %2 знаков "
                          "(введено %3).")
        .arg(field)
        .arg(width)
        .arg(value.size());
}

} // namespace tavrel::db
