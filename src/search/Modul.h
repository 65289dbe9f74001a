#pragma once
// The search library's own cursors, beside the shared ones of data module 1.
#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"

struct SuchModul : DM1Modul {
    SuchModul() { tblGFilter1.setObjectName(QStringLiteral("tblGFilter1")); }
    QList<db::DataSet*> components() override { return {&tblGFilter1}; }

    // The slot of every list of named saved entries in turn (the file's saved filters "gf", its saved
    // statements "gs", and later other callers' settings): a caller opens its table on it, lets the
    // saved-entry dialogs work on it and closes it again through CloseTabelle.
    db::Table tblGFilter1;
};

// The module of DM1, which must exist.
inline SuchModul& suchModul() {
    return DM1->modul<SuchModul>();
}

// The slot open on a table of the dependent database (the open file's "gf" or "gs") while this lives:
// opened through OpenTabelle (its message when the table is missing), closed and cleared through
// CloseTabelle however the command ends.
class SlotAufDatei {
public:
    SlotAufDatei() : m_t(suchModul().tblGFilter1) {}
    ~SlotAufDatei() { CloseTabelle(m_t); }
    SlotAufDatei(const SlotAufDatei&) = delete;
    SlotAufDatei& operator=(const SlotAufDatei&) = delete;
    bool oeffne(const QString& tabelle) { return OpenTabelle(m_t, QStringLiteral("NEBENDAT"), tabelle); }
    db::Table& tabelle() { return m_t; }

private:
    db::Table& m_t;
};
