#include "platform/ui/ProgramStart.h"

#include "platform/db/OffThread.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLibrary>
#include <QPainter>
#include <QPluginLoader>
#include <QThreadPool>

namespace ui {

namespace {

// The libraries of the plugins the window's icons go through, and what they link. A library stays
// loaded, and the window's own load of the plugin finds it.
void ladePlugins() {
    for (const QString& pfad : QCoreApplication::libraryPaths())
        for (const char* art : {"iconengines", "imageformats"}) {
            const QDir ordner(pfad + QLatin1Char('/') + QLatin1String(art));
            for (const QFileInfo& datei : ordner.entryInfoList(QDir::Files)) {
                if (!QLibrary::isLibrary(datei.fileName())) continue;
                QPluginLoader lader(datei.absoluteFilePath());
                lader.load();
            }
        }
}

// The font database and the files of the window's font, read by drawing with it.
void ladeSchriften() {
    QFontDatabase::families();
    QImage bild(64, 32, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::white);
    QPainter p(&bild);
    QFont f = QApplication::font();
    for (const bool fett : {false, true}) {
        f.setBold(fett);
        p.setFont(f);
        p.drawText(bild.rect(), QStringLiteral("Ag\u00fc"));
    }
}

} // namespace

void beforeTheWindow() {
    if (!QCoreApplication::instance()) return;
    // Nobody waits for them: a failure only goes to the log (docs/threads.md).
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->start([] { db::offthread::guarded("Schriften vorladen", ladeSchriften); });
    pool->start([] { db::offthread::guarded("Bildmodule vorladen", ladePlugins); });
}

} // namespace ui
