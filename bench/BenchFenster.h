#pragma once
// The main window of a benchmark with its program, settings and work folders below one folder,
// started and ready. The application object and the message script must exist first: a message
// box during the start would otherwise wait for a person.
#include "basis/Installation.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "platform/db/StallLog.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/StripStyle.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <memory>

namespace bench {

inline std::unique_ptr<TSeite01> startFenster(const QString& ordner, bool stallsLoggen) {
    QDir(ordner).mkpath(QStringLiteral("prog"));
    QDir(ordner).mkpath(QStringLiteral("work"));
    TSeite01::richteAnwendungEin();
    ui::installStripStyle(); // the program's style, as its application object sets it
    installation::setProgramDir(QDir(ordner).filePath(QStringLiteral("prog")));
    qputenv("XDG_CONFIG_HOME", QDir(ordner).filePath(QStringLiteral("config")).toLocal8Bit());
    QDir::setCurrent(QDir(ordner).filePath(QStringLiteral("work")));
    if (stallsLoggen) db::stall::start(QString());

    auto w = std::make_unique<TSeite01>();
    Seite01 = w.get();
    w->resize(1280, 800);
    w->show();
    QElapsedTimer start;
    start.start();
    while (!w->schritte().contains(QStringLiteral("Bereit")) && start.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!w->schritte().contains(QStringLiteral("Bereit")))
        qFatal(
            "the window did not start; its last steps: %s",
            qPrintable(w->schritte().mid(qMax(0, int(w->schritte().size()) - 5)).join(QStringLiteral(", "))));
    return w;
}

// Until the list's keys are all read (the window goes on meanwhile).
inline void warteAufListe(TSeite01& w) {
    // Waits for events instead of spinning: a spinning wait took a core from the readings and
    // made the window thread's CPU time meaningless.
    for (db::DataSet* ds = w.DBGrid1->dataSet(); ds && ds->active() && !ds->keysComplete();)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

} // namespace bench
