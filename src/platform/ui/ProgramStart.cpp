#include "platform/ui/ProgramStart.h"

#include "platform/db/Database.h"
#include "platform/db/OffThread.h"
#include "platform/ui/ProgressDialog.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLibrary>
#include <QPainter>
#include <QPluginLoader>
#include <QThreadPool>

#include <memory>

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

namespace {
// A wait of the window's thread for a locked file, shown once it lasts: the box names the file and who
// holds it, the window paints meanwhile, and "Abbrechen" gives the wait up.
class Sperrwarten : public db::LockWaitDisplay {
public:
    explicit Sperrwarten(const QString& text)
        : m_box(QApplication::activeWindow(), text,
                db::Database::kLockWaitShownMs - db::Database::kLockWaitServedMs) {}
    bool waiting() override {
        m_box.step(0, 0);
        return m_box.cancelled();
    }

private:
    ProgressDialog m_box;
};
} // namespace

QString lockWaitText(const QString& file, bool heldHere) {
    const QString datei = QDir::toNativeSeparators(file);
    return heldHere
               ? QStringLiteral("Warte auf die Datei %1: eine andere Arbeit dieses Programms benutzt sie "
                                "gerade.")
                     .arg(datei)
               : QStringLiteral("Warte auf die Datei %1: ein anderer Arbeitsplatz hat sie gerade gesperrt.")
                     .arg(datei);
}

void beforeTheWindow() {
    if (!QCoreApplication::instance()) return;
    db::Database::setLockWaitDisplay([](const QString& file, bool heldHere) {
        return std::make_unique<Sperrwarten>(lockWaitText(file, heldHere));
    });
    // Nobody waits for them: a failure only goes to the log (docs/threads.md).
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->start([] { db::offthread::guarded("Schriften vorladen", ladeSchriften); });
    pool->start([] { db::offthread::guarded("Bildmodule vorladen", ladePlugins); });
}

} // namespace ui
