#include "guide.h"

#include <QDir>
#include <QFileInfo>

namespace tavrel::ui {

QString findGuide(const QString& programFolder)
{
    const QDir dir(programFolder);
    for (const char* relative : {"../share/doc/tavrel/guide/index.html", // installed: bin/
                                 "../../docs/guide/index.html"}) {       // build tree: src/app/
        const QFileInfo page(dir.filePath(QLatin1String(relative)));
        if (page.isFile())
            return page.canonicalFilePath();
    }
    return {};
}

} // namespace tavrel::ui
