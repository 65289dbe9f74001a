#include "exchange/Wartungslauf.h"

#include "platform/db/OffThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace wartung {

void laufe(const std::function<void()>& arbeit, bool eingaben) {
    db::offthread::Wait warten;
    warten.userInput = eingaben;
    // Work of a moment returns before the window served anything: its last messages are shown before
    // the caller goes on, failed or not.
    const auto gezeigt = [] {
        if (db::offthread::inWindowThread()) QCoreApplication::sendPostedEvents();
    };
    try {
        db::offthread::run(arbeit, warten);
    } catch (...) {
        gezeigt();
        throw;
    }
    gezeigt();
}

void imFenster(QObject* empfaenger, std::function<void()> f) {
    QMetaObject::invokeMethod(empfaenger, std::move(f), Qt::QueuedConnection);
}

} // namespace wartung
