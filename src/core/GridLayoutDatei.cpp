#include "core/GridLayoutDatei.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/db/Table.h"
#include "platform/grid/LayoutFile.h"

QString GridLayoutDatei(const QString& name) {
    if (!DM1 || !DM1->tblEinst1.active()) return QString();
    try {
        db::Table& einst = DM1->tblEinst1;
        einst.first();
        const QString lokal = einst.fieldByName(QStringLiteral("LPDaten")).asString();
        return lokal.isEmpty() ? QString() : grid::DataGrid::layoutPath(lokal, name);
    } catch (const db::Error&) {
        return QString();
    }
}

void LadeGridLayout(grid::DataGrid* g, const QString& name, grid::LayoutOptions optionen) {
    // A layout still waiting for its write counts as well as one on disk.
    const QString datei = GridLayoutDatei(name);
    if (!datei.isEmpty()) g->restoreLayout(datei, optionen);
}

void SpeichereGridLayout(const grid::DataGrid* g, const QString& name) {
    // Written beside the window: the saved copy waits for the disk, which under other writers can take
    // long, and the window is closing.
    const QString datei = GridLayoutDatei(name);
    grid::LayoutWritesBeside nebenher;
    if (!datei.isEmpty()) g->saveLayout(datei);
}
