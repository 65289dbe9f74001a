#include "exchange/Wartungslauf.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <exception>

namespace wartung {

void laufe(const std::function<void()>& arbeit, bool eingaben) {
    std::exception_ptr fehler;
    QEventLoop warten;
    QThread* faden = QThread::create([&] {
        try {
            arbeit();
        } catch (...) {
            fehler = std::current_exception();
        }
    });
    // Queued behind everything the work posted, so that its last messages are shown first.
    QObject::connect(faden, &QThread::finished, &warten, [&warten] {
        QMetaObject::invokeMethod(
            &warten, [&warten] { warten.quit(); }, Qt::QueuedConnection);
    });
    faden->start();
    warten.exec(eingaben ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    faden->wait();
    delete faden;
    if (fehler) std::rethrow_exception(fehler);
}

void imFenster(QObject* empfaenger, std::function<void()> f) {
    QMetaObject::invokeMethod(empfaenger, std::move(f), Qt::QueuedConnection);
}

} // namespace wartung
