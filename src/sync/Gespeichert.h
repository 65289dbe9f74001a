#pragma once
// Named synchronisation settings (DagEin of ADRDAT): the target path, the 23 boxes and most of this
// workstation's transfer modes under a name that is unique whatever its letter case.
#include "sync/Abgleich.h"

namespace abgleich {

// Whether a setting of this name exists, letter case ignored.
bool bezeichnungVorhanden(db::Database& adrdat, const QString& name);
// Appends a setting from `e` and the FDag1 row of `lokal`. The name is checked again under the same
// write lock as the append, so two workstations never store one name twice: false when it exists.
bool einstellungSpeichern(db::Database& adrdat, db::Database& lokal, const QString& name,
                          const QString& beschreibung, const Einstellungen& e);
// The setting of row `schluessel`: its path and boxes; its modes are written into FDag1 of `lokal`.
Einstellungen einstellungLaden(db::Database& adrdat, db::Database& lokal, qint64 schluessel);

} // namespace abgleich
