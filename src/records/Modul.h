#pragma once
// The dependent-record library's own cursors, beside the shared ones of data module 1.
#include "core/DM1.h"
#include "core/Shared.h"

struct NebendatenModul : DM1Modul {
    NebendatenModul() {
        tblcxTerm1.setObjectName(QStringLiteral("tblcxTerm1"));
        tblcxTerm1.setTableName(QStringLiteral("TerminDev1"));
        tbleMailLokal1.setObjectName(QStringLiteral("tbleMailLokal1"));
        tbleMailLokal1.setTableName(QStringLiteral("eMailLokal"));
    }
    QList<db::DataSet*> components() override { return {&tblcxTerm1, &tbleMailLokal1}; }

    db::Table tblcxTerm1;     // the events, open while the scheduler shows
    db::Table tbleMailLokal1; // the local mail settings, open while the e-mail settings show
};

// The module of DM1, which must exist.
inline NebendatenModul& nebendatenModul() {
    return DM1->modul<NebendatenModul>();
}
