#pragma once
// The printing library's own cursors, beside the shared ones of data module 1.
#include "core/DM1.h"
#include "core/Shared.h"

struct DruckModul : DM1Modul {
    DruckModul() {
        tblQDruck1.setObjectName(QStringLiteral("tblQDruck1"));
        tblQDruck1.setRequestLive(true);
        tblKontakt2.setObjectName(QStringLiteral("tblKontakt2"));
        tblAnsprech2.setObjectName(QStringLiteral("tblAnsprech2"));
        tblDoku2.setObjectName(QStringLiteral("tblDoku2"));
    }
    QList<db::DataSet*> components() override {
        return {&tblQDruck1, &tblKontakt2, &tblAnsprech2, &tblDoku2};
    }

    db::Query tblQDruck1; // the rows of a print job (serial letters, labels, lists)
    // The current address's contacts, contact persons and documents, open during a print job.
    db::Table tblKontakt2, tblAnsprech2, tblDoku2;
};

// The module of DM1, which must exist.
inline DruckModul& druckModul() {
    return DM1->modul<DruckModul>();
}
