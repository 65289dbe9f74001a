#pragma once
// The address library's own cursors, beside the shared ones of data module 1.
#include "core/DM1.h"
#include "core/Shared.h"

struct AdressenModul : DM1Modul {
    AdressenModul() {
        tblCheckNr1.setObjectName(QStringLiteral("tblCheckNr1"));
        tblKoNa1.setObjectName(QStringLiteral("tblKoNa1"));
        tblKoNa1.setTableName(QStringLiteral("a1koNa1"));
    }
    QList<db::DataSet*> components() override { return {&tblCheckNr1, &tblKoNa1}; }

    db::Table tblCheckNr1; // the address file, to check a drawn number (new, copy, NextAdr1Lfdnr)
    db::Table tblKoNa1;    // the secondary-address defaults, open around their list
};

// The module of DM1, which must exist.
inline AdressenModul& adressenModul() {
    return DM1->modul<AdressenModul>();
}
