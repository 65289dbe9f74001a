#include "core/GridLayoutDatei.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/db/Table.h"

#include <QFileInfo>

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
    const QString datei = GridLayoutDatei(name);
    if (!datei.isEmpty() && QFileInfo::exists(datei)) g->restoreLayout(datei, optionen);
}

void SpeichereGridLayout(const grid::DataGrid* g, const QString& name) {
    const QString datei = GridLayoutDatei(name);
    if (!datei.isEmpty()) g->saveLayout(datei);
}
