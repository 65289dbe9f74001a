// Edit menu: replacing, adding to and resetting field contents over the list. The dialogs belong to the
// field-operations subsystem and walk the rows themselves; the commands prepare their tables, hold the
// list still while they run and put the list on its first row afterwards.
#include "mainwindow/befehle/Befehl.h"

#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "platform/grid/DataGrid.h"

namespace befehle {

namespace {

enum class Vorbereitung { Nichts, Gruppe, Dokumente };

void feldDialog(TSeite01& w, const char* fenster, Vorbereitung vorbereitung) {
    db::Table& gruppe = DM1->tblGruppe1;
    Tabellen tabellen;
    QString caption;
    if (vorbereitung == Vorbereitung::Gruppe) {
        gruppe.setDatabaseName(QStringLiteral("ADRDAT"));
        gruppe.open();
        gruppe.first();
    } else if (vorbereitung == Vorbereitung::Dokumente) {
        // The documents of the whole file, not only those of the current address.
        if (!tabellen.oeffne(DM1->tblTable2, DM1->tblDoku1.databaseName(), DM1->tblDoku1.tableName())) return;
        caption = QStringLiteral("Dokumente");
    }
    struct Zurueck {
        TSeite01& w;
        bool gruppe;
        bool an;
        ~Zurueck() {
            w.DBGrid1->setUpdatesEnabled(an);
            if (gruppe) DM1->tblGruppe1.close();
        }
    } zurueck{w, vorbereitung == Vorbereitung::Gruppe, w.DBGrid1->updatesEnabled()};
    w.DBGrid1->setUpdatesEnabled(false);
    Fensterregister::instanz().zeige(QLatin1String(fenster), &w, caption);
}

void nachher(TSeite01&, Vorbereitung vorbereitung) {
    db::Query& liste = DM1->tblQAdresse1;
    if (liste.active()) liste.first();
    if (DM1->tblAdresse1.active()) DM1->tblAdresse1.first();
    if (vorbereitung != Vorbereitung::Dokumente) return;
    if (liste.active()) liste.refresh();
    if (DM1->tblDoku1.active()) DM1->tblDoku1.refresh();
    if (liste.active()) liste.first();
}

template <const char* fenster, Vorbereitung v> void oeffne(TSeite01& w) {
    feldDialog(w, fenster, v);
    nachher(w, v);
}

constexpr char kChangeNGruppe1[] = "TChangeNGruppe1";
constexpr char kCNFeld1[] = "TCNFeld1";
constexpr char kCNFeld2[] = "TCNFeld2";
constexpr char kAddGrFeld1[] = "TAddGrFeld1";
constexpr char kAddFeld1[] = "TAddFeld1";
constexpr char kFeldGZur1[] = "TFeldGZur1";
constexpr char kFeldZur1[] = "TFeldZur1";
constexpr Vorbereitung G = Vorbereitung::Gruppe, N = Vorbereitung::Nichts, D = Vorbereitung::Dokumente;

// clang-format off
const Befehl kZeilenFeldinhalt[] = {
    // objectName     caption            right  handler                        enabled when     windows            before the right, after it
    {"nachGruppe1",   "&nach Gruppe...", 9,     oeffne<kChangeNGruppe1, G>,    Freigabe::Immer, kChangeNGruppe1, listeOffen, 0, nullptr, listeNichtLeer},
    {"Feld1",         "&Feld...",        9,     oeffne<kCNFeld1, N>,           Freigabe::Immer, kCNFeld1, listeOffen, 0, nullptr, listeNichtLeer},
    {"Dokumente1",    "&Dokumente...",   9,     oeffne<kCNFeld2, D>,           Freigabe::Immer, kCNFeld2, listeOffen, 0, nullptr, listeNichtLeer},
    {"nachGruppe2",   "&nach Gruppe...", 10,    oeffne<kAddGrFeld1, G>,        Freigabe::Immer, kAddGrFeld1, listeOffen, 0, nullptr, listeNichtLeer},
    {"Feld2",         "&Feld...",        10,    oeffne<kAddFeld1, N>,          Freigabe::Immer, kAddFeld1, listeOffen, 0, nullptr, listeNichtLeer},
    {"nachGruppe3",   "&nach Gruppe...", 11,    oeffne<kFeldGZur1, G>,         Freigabe::Immer, kFeldGZur1, listeOffen, 0, nullptr, listeNichtLeer},
    {"Feld3",         "&Feld...",        11,    oeffne<kFeldZur1, N>,          Freigabe::Immer, kFeldZur1, listeOffen, 0, nullptr, listeNichtLeer},
};
// clang-format on
} // namespace

const std::span<const Befehl> kFeldinhalt{kZeilenFeldinhalt};

} // namespace befehle
