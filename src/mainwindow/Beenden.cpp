#include "mainwindow/Beenden.h"

#include "platform/ui/Hourglass.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace beenden {

namespace {

const char* const kVorgemerkt = "beendenNachDenFenstern";

QList<QPointer<QWidget>> modaleFenster(const QWidget* haupt) {
    QList<QPointer<QWidget>> l;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != haupt && w->isVisible() && w->isModal()) l << w;
    return l;
}

} // namespace

bool laeuftNochEtwas(const QWidget* haupt) {
    return ui::hourglassActive() || !modaleFenster(haupt).isEmpty();
}

void nachDenFenstern(QWidget* haupt, std::function<void()> danach) {
    // Each window's own closing runs (a dialog puts its cursors back, a progress box stops its work);
    // its event loop returns once the code above it has.
    for (const QPointer<QWidget>& w : modaleFenster(haupt)) {
        if (!w) continue;
        if (auto* d = qobject_cast<QDialog*>(w.data()))
            d->reject();
        else
            w->close();
    }
    if (!haupt->property(kVorgemerkt).toBool()) {
        haupt->setProperty(kVorgemerkt, true);
        QObject::connect(
            qApp, &QCoreApplication::aboutToQuit, haupt,
            [haupt, danach = std::move(danach)] {
                haupt->setProperty(kVorgemerkt, false);
                danach();
            },
            Qt::SingleShotConnection);
    }
    // Every loop ends, the main loop too; a loop started on the way back returns at once.
    QCoreApplication::exit(0);
}

} // namespace beenden
