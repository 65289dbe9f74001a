#pragma once
// The main window's own cursors, beside the shared ones of data module 1 (never members of TSeite01).
#include "core/DM1.h"
#include "core/Shared.h"

#include <utility>

struct HauptfensterModul : DM1Modul {
    HauptfensterModul() {
        for (auto [t, name] : {std::pair{&tblAlarm1, "tblAlarm1"}, std::pair{&tblGebDat1, "tblGebDat1"},
                               std::pair{&tblQuelle1, "tblQuelle1"}, std::pair{&tblStdStamm1, "tblStdStamm1"},
                               std::pair{&tblTable4, "tblTable4"}})
            t->setObjectName(QLatin1String(name));
        tblAlarm1.setTableName(QStringLiteral("a1wterm"));
        tblGebDat1.setTableName(QStringLiteral("a1aw1"));
        tblStdStamm1.setTableName(QStringLiteral("StammStd"));
    }
    QList<db::DataSet*> components() override {
        return {&tblAlarm1, &tblGebDat1, &tblQuelle1, &tblStdStamm1, &tblTable4};
    }

    db::Table tblAlarm1;    // the reminders, open from the start to the end
    db::Table tblGebDat1;   // the birthday list the statistics build
    db::Table tblQuelle1;   // the source of the sales statistics
    db::Table tblStdStamm1; // the hours settings, open while the hours window shows
    db::Table tblTable4;    // the hours file those settings name
};

// The module of DM1, which must exist.
inline HauptfensterModul& hauptfensterModul() {
    return DM1->modul<HauptfensterModul>();
}
