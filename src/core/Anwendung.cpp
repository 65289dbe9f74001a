#include "core/Anwendung.h"

#include "core/Befehlsschutz.h"
#include "platform/ui/ProgramStart.h"
#include "platform/ui/StripStyle.h"

#include <QPixmapCache>

#include <malloc.h>

namespace {
int& speicherEingerichtet(int& argc) {
    Anwendung::richteSpeicherEin();
    return argc;
}
} // namespace

Anwendung::Anwendung(int& argc, char** argv) : QApplication(speicherEingerichtet(argc), argv) {
    // The style keeps the pixmaps of headers and buttons per palette: every list window that takes the
    // configured list colour brings a palette of its own, so the cache fills to its limit over a long
    // session. A smaller limit keeps what a session holds steady; the window needs far less.
    QPixmapCache::setCacheLimit(4 * 1024);
    // Tall frames, bars and panels drawn on the window's thread alone, never waiting for Qt's thread pool.
    ui::installStripStyle();
    // Read from a busy disk beside the window's thread while it builds the window.
    ui::beforeTheWindow();
}

void Anwendung::richteSpeicherEin() {
    // A fixed threshold: glibc otherwise raises it to the size of each large block freed, so that the
    // next key lists come from the heap and stay there after the list is closed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Each thread that reads keys or writes in the background would otherwise get a heap of its own
    // (up to eight a core), each keeping what its lists left behind.
    mallopt(M_ARENA_MAX, 2);
}

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis) {
    std::exception_ptr fehler;
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (...) {
        fehler = std::current_exception();
    }
    schutz::meldeFehler(QString(), fehler);
    return false;
}
