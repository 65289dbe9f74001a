#pragma once
// The stored layouts of the windows' grids (column order, widths, sorting): one file
// <LPDaten>/grd/<name>.grd a grid, in the local data folder of this workstation.
#include "platform/grid/DataGrid.h"

#include <QString>

// The layout file of that name; empty without the settings or a local data folder.
QString GridLayoutDatei(const QString& name);

// Takes the stored layout, where one was stored; a grid without one keeps its own columns.
void LadeGridLayout(grid::DataGrid* g, const QString& name,
                    grid::LayoutOptions optionen = grid::loFilterAndSummary | grid::loCreateMissingColumns);

// Stores the layout on the layout writer's thread; nothing without a local data folder. Whatever moves,
// copies or deletes layout files waits for it first (grid::finishLayoutWrites).
void SpeichereGridLayout(const grid::DataGrid* g, const QString& name);
