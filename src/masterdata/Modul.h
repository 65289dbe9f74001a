#pragma once
// The master-data library's own cursors, beside the shared ones of data module 1.
#include "core/DM1.h"
#include "core/Shared.h"

#include <tuple>

struct StammdatenModul : DM1Modul {
    StammdatenModul() {
        for (auto [t, name, tabelle] :
             {std::tuple{&tblAnrede1, "tblAnrede1", "a1an"}, std::tuple{&tblBAnrede1, "tblBAnrede1", "a1ban"},
              std::tuple{&tblBLand1, "tblBLand1", "a1blan"}, std::tuple{&tblTArt1, "tblTArt1", "a1tart"},
              std::tuple{&tblZbd1, "tblZbd1", "a1zbd"}, std::tuple{&tblZgr1, "tblZgr1", "zugr1"},
              std::tuple{&tblZgr2, "tblZgr2", "zugr1"}, std::tuple{&tblPlz1, "tblPlz1", "a1ort"},
              std::tuple{&tblPlz2, "tblPlz2", "a1ort"}}) {
            t->setObjectName(QLatin1String(name));
            t->setTableName(QLatin1String(tabelle));
        }
    }
    QList<db::DataSet*> components() override {
        return {&tblAnrede1, &tblBAnrede1, &tblBLand1, &tblTArt1, &tblZbd1,
                &tblZgr1,    &tblZgr2,     &tblPlz1,   &tblPlz2};
    }

    // The lists of salutations, letter salutations, federal states, appointment kinds, payment terms.
    db::Table tblAnrede1, tblBAnrede1, tblBLand1, tblTArt1, tblZbd1;
    // The rights table, twice: open while the rights administration shows; tblZgr2 is the one edited.
    db::Table tblZgr1, tblZgr2;
    // The postcode register, twice: tblPlz1 the list shows and the entry dialog writes; tblPlz2 for the
    // duplicate test, the take-over's row count and the lookup's narrowed rows. Open only while one of
    // the postcode windows shows (masterdata/Plz.h opens and closes them).
    db::Table tblPlz1, tblPlz2;
};

// The module of DM1, which must exist.
inline StammdatenModul& stammdatenModul() {
    return DM1->modul<StammdatenModul>();
}
