#include "workbook_export.h"

#include "workbook.h"
#include "xlsx_file.h"

#include "core/common/asker.h"

#include <QUrl>

namespace tavrel::io::workbook {

namespace {

const QString kSuffix = QStringLiteral(".xlsx");

QString withSuffix(const QString& path)
{
    return path.endsWith(kSuffix, Qt::CaseInsensitive) ? path : path + kSuffix;
}

} // namespace

QString exportWorkbook(const Workbook& book, Asker& asker, const QString& suggestedName)
{
    const QString filter = QStringLiteral("Книга Excel (*.xlsx)");
    for (;;) {
        const QString chosen = asker.saveFilePath(withSuffix(suggestedName), filter);
        if (chosen.isEmpty())
            return QString();
        const QString path = withSuffix(chosen);
        QString error;
        if (saveWorkbook(book, path, &error)) {
            asker.openExternally(QUrl::fromLocalFile(path));
            return path;
        }
        asker.inform(error);
    }
}

} // namespace tavrel::io::workbook
