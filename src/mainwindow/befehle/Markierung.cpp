// Edit menu "&Markieren": the flags of the current and of all listed addresses.
#include "mainwindow/befehle/Befehl.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/Listenlauf.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "platform/grid/DataGrid.h"

#include <QTabWidget>

namespace befehle {

namespace {

// What alleAendern() does to a flag on the listed addresses. Commands for the current address do
// not use it, as they can only invert.
enum class Wie { Umkehren, Zuruecksetzen, Setzen };

// The flag of the current address, inverted. The row stays current; a view that filtered on the flag
// may lose it, and an empty view gives way to the whole file.
void aktuelleUmkehren(TSeite01& w, const char* feld) {
    // Neither this function nor alleAendern() tests for an open or empty list; both rely on the
    // conditions in their table rows.
    db::Query& liste = DM1->tblQAdresse1;
    {
        // The inner block ends the guard's life before the refresh below, so the list is not read
        // again in the middle of an edit.
        db::EditGuard b(liste);
        db::Field& f = liste.fieldByName(QLatin1String(feld));
        f.setAsBoolean(!f.asBoolean());
        b.post();
    }
    liste.refresh();
    // Example: a view filtered on the flag shows one address; inverting takes it out, the refresh
    // leaves 0 rows and the whole file is opened instead.
    if (liste.recordCount() < 1) w.ReopenDateiOhneTreffer();
    w.EnableMenues();
}

// The flag on every listed address, in batches with progress; a cancel keeps the batches done.
void alleAendern(TSeite01& w, const char* feld, Wie wie) {
    db::Query& liste = DM1->tblQAdresse1;
    // The keys are collected before the first change. An address that drops out of a filtered view
    // through its new flag therefore neither shortens the run nor shifts the ones after it.
    const std::vector<qint64> schluessel = w.DBGrid1->listedKeys();
    const qint64 gesamt = qint64(schluessel.size());
    db::WalkResult e;
    {
        const bool vorher = w.DBGrid1->updatesEnabled();
        w.DBGrid1->setUpdatesEnabled(false);
        // Puts the grid's painting back on leaving the block, also when an exception ends the run.
        // It restores the earlier state rather than switching painting on, so a grid that was
        // already held still by a caller stays so. The progress object is declared later and
        // therefore goes first, while the grid is still quiet.
        struct Zurueck {
            QWidget* g;
            bool an;
            ~Zurueck() { g->setUpdatesEnabled(an); }
        } zurueck{w.DBGrid1, vorher};
        const auto fortschritt =
            listenlauf::fortschritt(&w, QStringLiteral("Die Adressen werden geändert..."));
        const QString f = QLatin1String(feld);
        // Setzen has a function of its own; the other two share ToggleBoolFeld and differ in the
        // comparison passed to it. Zuruecksetzen gives true there, Umkehren gives false.
        e = wie == Wie::Setzen
                ? SetBoolFeld(liste, schluessel, f, fortschritt.get())
                : ToggleBoolFeld(liste, schluessel, f, wie == Wie::Zuruecksetzen, fortschritt.get());
    }
    w.EnableMenues();
    // The main table and the list both go back to their first row, as the run may have left them
    // anywhere.
    if (DM1->tblAdresse1.active()) DM1->tblAdresse1.first();
    liste.first();
    // Reported only after the block above has closed, so the progress display is gone and the grid
    // paints again behind the message. The total is the number of keys collected at the start, not
    // what the list holds now.
    listenlauf::meldeAbbruch(e, gesamt);
    if (liste.recordCount() < 1) w.ReopenDateiOhneTreffer();
    // Asked a second time because the whole file may just have been opened in place of an empty
    // view, which changes what the menus can offer.
    w.EnableMenues();
    if (w.cxPageControl1->currentIndex() == 0) w.DBGrid1->setFocus();
}

// Binds the field name at compile time, so that each table row gets a plain function taking only
// the window.
template <const char* feld> void umkehren(TSeite01& w) {
    aktuelleUmkehren(w, feld);
}
template <const char* feld, Wie wie> void alle(TSeite01& w) {
    alleAendern(w, feld, wie);
}

// Named arrays and not literals in the rows, because a string literal cannot be a template
// argument.
constexpr char kMarke[] = "Marke";
constexpr char kSBrief[] = "SBrief";
constexpr char kSperre[] = "Sperre";
constexpr char kSEMail[] = "SEMail";
constexpr Wie U = Wie::Umkehren, Z = Wie::Zuruecksetzen, S = Wie::Setzen;

// clang-format off
const Befehl kZeilenMarkierung[] = {
    // objectName                               caption                                         right  handler                   enabled when     windows  before the right, after it
    {"Markierenumkehren1",                      "&Markieren umkehren",                          8,     umkehren<kMarke>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleMarkierungenumkehren1",               "a&lle Markierungen umkehren",                  8,     alle<kMarke, U>,          Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleMarkierungenzurcksetzen1",            "all&e Markierungen zurücksetzen",              8,     alle<kMarke, Z>,          Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"Serienbriefmarkierungumkehren1",          "&Serienbriefmarkierung umkehren",              8,     umkehren<kSBrief>,        Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleSerienbriefmarkierungumkehren1",      "alle Se&rienbriefmarkierung umkehren",         8,     alle<kSBrief, U>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleSerienbriefmarkierungzurcksetzen1",   "alle Ser&ienbriefmarkierung zurücksetzen",     8,     alle<kSBrief, Z>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"SerienbriefmarkierungfralleDatenstze1",   "Serie&nbriefmarkierung für alle Datensätze",   8,     alle<kSBrief, S>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"Sperreumkehren1",                         "S&perre umkehren",                             8,     umkehren<kSperre>,        Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleSperrenumkehren1",                    "alle Sperren &umkehren",                       8,     alle<kSperre, U>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleSperrenzurcksetzen1",                 "alle Sperren &zurücksetzen",                   8,     alle<kSperre, Z>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleDatenstzesperren1",                   "alle &Datensätze sperren",                     8,     alle<kSperre, S>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"SerieneMailumkehren1",                    "Serien-eMail um&kehren",                       8,     umkehren<kSEMail>,        Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleSerieneMailumkehrhren1",              "alle Serien-eMail umkehr&hren",                8,     alle<kSEMail, U>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleSerieneMailzurcksetzen1",             "&alle Serien-eMail zurücksetzen",              8,     alle<kSEMail, Z>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
    {"alleSerieneMaizurcksetzenl1",             "alle Serien-eMail markieren",                 8,     alle<kSEMail, S>,         Freigabe::Immer, nullptr, listeOffen, 0, nullptr, listeNichtLeer},
};
// clang-format on
} // namespace

// Each row carries listeOffen, asked before the right, and listeNichtLeer, asked after it; a new
// row needs both, since the handlers do not check for themselves. Go by the template arguments,
// not by the object names: alleSerieneMaizurcksetzenl1 sets SEMail on all listed addresses, and
// alleSerieneMailzurcksetzen1 is the row that resets it. Marke has no row that sets it everywhere,
// unlike the other three flags.
const std::span<const Befehl> kMarkierung{kZeilenMarkierung};

} // namespace befehle
