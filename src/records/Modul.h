#pragma once
// The dependent-record library's own cursors, beside the shared ones of data module 1.
#include "core/DM1.h"
#include "core/Shared.h"

struct NebendatenModul : DM1Modul {
    NebendatenModul() {
        tblcxTerm1.setObjectName(QStringLiteral("tblcxTerm1"));
        tblcxTerm1.setTableName(QStringLiteral("TerminDev1"));
    }
    QList<db::DataSet*> components() override { return {&tblcxTerm1}; }

    db::Table tblcxTerm1; // the events, open while the scheduler shows
};

// The module of DM1, which must exist.
inline NebendatenModul& nebendatenModul() {
    return DM1->modul<NebendatenModul>();
}
