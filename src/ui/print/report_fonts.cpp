#include "report_fonts.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>

namespace tavrel::ui::print {

namespace {

QFont makeFont(const QString& family, double points, bool bold = false, bool italic = false)
{
    QFont font(printableFamily(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    // Metrics must be those of the printer, not hinted for the screen.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QString printableFamily(const QString& family)
{
    static const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive))
        return family;
    static const QList<std::pair<QString, QString>> twins = {
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
    };
    for (const auto& [original, twin] : twins)
        if (family.compare(original, Qt::CaseInsensitive) == 0 &&
            installed.contains(twin, Qt::CaseInsensitive))
            return twin;
    return family;
}

const ReportFonts& reportFonts()
{
    const QString sans = QStringLiteral("Arial");
    static const ReportFonts fonts{
        makeFont(QStringLiteral("Times New Roman"), 8, true),
        makeFont(sans, 10, true),
        makeFont(sans, 10, true, true),
        makeFont(sans, 10),
        makeFont(sans, 8),
    };
    return fonts;
}

} // namespace tavrel::ui::print
