#include "xlsx_file.h"

#include "workbook.h"

#include "io/files/whole_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <map>

namespace tavrel::io::workbook {

namespace {

constexpr qsizetype kMaxSheetName = 31;
constexpr qsizetype kMaxCellText = 32767; // the most a cell of the format holds
constexpr double kPointsPerInch = 72;

enum class NumberKind { General, Date, DateTime };

lxw_color_t lxwColour(quint32 rgb)
{
    // 0 means "no colour" to the library; black has its own value.
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

uint8_t lxwBorderStyle(const Border& border)
{
    const bool heavy = border.weight == LineWeight::Medium || border.weight == LineWeight::Thick;
    switch (border.style) {
    case LineStyle::Dash:
        return heavy ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case LineStyle::Dot:
        return LXW_BORDER_DOTTED;
    case LineStyle::Double:
        return LXW_BORDER_DOUBLE;
    case LineStyle::DashDot:
        return heavy ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case LineStyle::DashDotDot:
        return heavy ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case LineStyle::Continuous:
        break;
    }
    switch (border.weight) {
    case LineWeight::Hairline:
        return LXW_BORDER_HAIR;
    case LineWeight::Medium:
        return LXW_BORDER_MEDIUM;
    case LineWeight::Thick:
        return LXW_BORDER_THICK;
    case LineWeight::Thin:
        break;
    }
    return LXW_BORDER_THIN;
}

lxw_datetime lxwDateTime(const QDate& date, const QTime& time = QTime(0, 0))
{
    return {date.year(), date.month(),  date.day(),
            time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

// Writes one sheet after another into the library's workbook, sharing one format object among
// all cells that look alike.
class XlsxEmitter
{
public:
    explicit XlsxEmitter(lxw_workbook* book) : book_(book) {}

    bool emitSheet(const Sheet& sheet, const QString& name)
    {
        lxw_worksheet* out = workbook_add_worksheet(book_, name.toUtf8().constData());
        if (!out)
            return false;
        if (const auto& m = sheet.margins())
            worksheet_set_margins(out, m->left / kPointsPerInch, m->right / kPointsPerInch,
                                  m->top / kPointsPerInch, m->bottom / kPointsPerInch);
        for (const auto& [column, width] : sheet.columnWidths())
            if (worksheet_set_column(out, column - 1, column - 1, width, nullptr) != LXW_NO_ERROR)
                return false;
        const auto used = sheet.usedRange();
        if (!used)
            return true;
        // Row by row, as the library's low-memory mode wants them.
        for (int row = used->first.row; row <= used->last.row; ++row)
            for (int column = used->first.column; column <= used->last.column; ++column)
                if (!emitCell(out, sheet, CellRef{row, column}))
                    return false;
        return true;
    }

private:
    bool emitCell(lxw_worksheet* out, const Sheet& sheet, const CellRef& cell)
    {
        const QVariant value = sheet.value(cell);
        const CellFormat format = sheet.format(cell);
        const lxw_row_t r = cell.row - 1;
        const lxw_col_t c = cell.column - 1;
        lxw_error result = LXW_NO_ERROR;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            if (format == CellFormat{})
                return true;
            result = worksheet_write_blank(out, r, c, formatFor(format, NumberKind::General));
            break;
        case QMetaType::QDate: {
            lxw_datetime date = lxwDateTime(value.toDate());
            result =
                worksheet_write_datetime(out, r, c, &date, formatFor(format, NumberKind::Date));
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime moment = value.toDateTime();
            lxw_datetime date = lxwDateTime(moment.date(), moment.time());
            result =
                worksheet_write_datetime(out, r, c, &date, formatFor(format, NumberKind::DateTime));
            break;
        }
        case QMetaType::Bool:
            result = worksheet_write_boolean(out, r, c, value.toBool(),
                                             formatFor(format, NumberKind::General));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            if (std::isfinite(value.toDouble())) {
                result = worksheet_write_number(out, r, c, value.toDouble(),
                                                formatFor(format, NumberKind::General));
                break;
            }
            [[fallthrough]];
        default:
            result = worksheet_write_string(
                out, r, c, value.toString().left(kMaxCellText).toUtf8().constData(),
                formatFor(format, NumberKind::General));
        }
        return result == LXW_NO_ERROR;
    }

    lxw_format* formatFor(const CellFormat& look, NumberKind kind)
    {
        if (look == CellFormat{} && kind == NumberKind::General)
            return nullptr;
        lxw_format*& format = formats_[{look, kind}];
        if (format)
            return format;
        format = workbook_add_format(book_);
        if (!look.fontFamily.isEmpty())
            format_set_font_name(format, look.fontFamily.toUtf8().constData());
        if (look.fontSize > 0)
            format_set_font_size(format, look.fontSize);
        if (look.border) {
            format_set_border(format, lxwBorderStyle(*look.border));
            format_set_border_color(format, lxwColour(look.border->rgb));
        }
        if (kind == NumberKind::Date)
            format_set_num_format(format, "dd.mm.yyyy");
        else if (kind == NumberKind::DateTime)
            format_set_num_format(format, "dd.mm.yyyy hh:mm");
        return format;
    }

    lxw_workbook* book_;
    std::map<std::pair<CellFormat, NumberKind>, lxw_format*> formats_;
};

// Builds the whole file at `target`; empty on success, else what went wrong.
QString buildXlsx(const Workbook& book, const QString& target, const QString& scratchFolder)
{
    QByteArray scratch = QFile::encodeName(scratchFolder);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch.data();
    lxw_workbook* out = workbook_new_opt(QFile::encodeName(target).constData(), &options);
    if (!out)
        return QStringLiteral("не удалось начать книгу");
    XlsxEmitter emitter(out);
    QStringList names;
    QString problem;
    for (int i = 0; i < book.sheetCount() && problem.isEmpty(); ++i) {
        names << fittedSheetName(book.sheet(i).name(), names);
        if (!emitter.emitSheet(book.sheet(i), names.last()))
            problem = QStringLiteral("лист «%1» не удалось составить").arg(names.last());
    }
    // The file format wants at least one sheet.
    if (book.sheetCount() == 0 && !workbook_add_worksheet(out, "Лист1"))
        problem = QStringLiteral("не удалось составить лист");
    if (workbook_close(out) != LXW_NO_ERROR && problem.isEmpty())
        problem = QStringLiteral("не хватило места или памяти для книги");
    return problem;
}

} // namespace

QString fittedSheetName(const QString& wanted, const QStringList& taken)
{
    QString name = wanted;
    for (QChar& c : name)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Лист");
    name.truncate(kMaxSheetName);
    QString candidate = name;
    for (int n = 2; taken.contains(candidate, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        candidate = name.left(kMaxSheetName - suffix.size()) + suffix;
    }
    return candidate;
}

bool saveWorkbook(const Workbook& book, const QString& path, QString* error)
{
    // The library writes only to a named file, so the book is built aside and then copied.
    const auto produce = [&book](QIODevice& out) {
        QTemporaryDir scratch;
        if (!scratch.isValid())
            return QStringLiteral("не удалось создать временную папку");
        const QString built = scratch.filePath(QStringLiteral("book.xlsx"));
        if (const QString problem = buildXlsx(book, built, scratch.path()); !problem.isEmpty())
            return problem;
        QFile in(built);
        if (!in.open(QIODevice::ReadOnly) || out.write(in.readAll()) != in.size())
            return QStringLiteral("файл не удалось записать");
        return QString();
    };
    return files::saveWhole(path, QStringLiteral("книгу"), produce, error);
}

} // namespace tavrel::io::workbook
