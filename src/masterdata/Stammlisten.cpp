/*
 * Describes the pick lists as data and supplies helpers for the postcode register. One table gives
 * each list its captions, button names, entry dialog, behaviour flags and a function that yields
 * its database table; it is built on first use and then shared by reference. The postcode helpers
 * work on a cursor the caller has opened and move it, so a caller must not count on its old
 * position.
 */
#include "masterdata/Stammlisten.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "masterdata/Modul.h"
#include "platform/db/Table.h"

QString MemoText;

namespace stammlisten {

namespace {

// The entry dialogs of the pick lists.
Eintragsart zeile(const char* name, int laenge, const char* warnung) {
    // klasse stays null here; blandEintrag and the eintrag helper in tabelle() fill it in
    // afterwards.
    return {name, nullptr, "Edit1", "BtnSp1", laenge, false, warnung, false};
}
// The one-line preset texts share one entry dialog whatever table is open.
const Eintragsart kTGWahl{"NewTGWahl1", "TNewTGWahl1", "AdvEdit1", "BtnSp1", 0, false, "Diese Terminart\n\n"};
const Eintragsart kTArt{"NewTArt1", "TNewTArt1", "AdvEdit1", "BtnSp1", 20, false, "Diese Terminart\n\n"};
// The one entry with several lines and with merktMemo set, so its text travels through MemoText
// with the line breaks kept.
const Eintragsart kGrundMemo{"NeuGrundWahl1", "TNeuGrundWahl1", "cxMemo1", "BtnOk1", 0, true, nullptr, true};
const Eintragsart kDokEintrag{"NDokument1", "TNDokument1", "cxTextEdit1", "BtnOk1", 0, false, nullptr};

// The federal states: Enter in the field stays there.
Eintragsart blandEintrag() {
    Eintragsart e = zeile("NewBLand1", 40, "Das Bundesland\n\n");
    e.klasse = "TNewBLand1";
    e.enterBleibt = true;
    return e;
}

// The table is reached through a function, so DM1 is dereferenced when a list is used and not when
// this list is built. Several lists share one component, for example AbteilungWahl1,
// Aufgabenauswahl1 and GrundWahl2 on tblTGWahl1; what they show depends on the table the caller
// opened there. Flags combine by bits: kUnsortiert | kEnterWeiter is 0x4 + 0x200 = 0x204. Members
// left out at the end of a row take the defaults of Stammliste.
QList<Stammliste> tabelle() {
    auto eintrag = [](const char* name, const char* klasse, int laenge, const char* warnung) {
        Eintragsart e = zeile(name, laenge, warnung);
        e.klasse = klasse;
        return e;
    };
    // clang-format off
    QList<Stammliste> l{
        {"ChangeLand1", "TChangeLand1", "Land", "Land", [] () -> db::Table& { return DM1->tblLand1; },
         eintrag("NewLand1", "TNewLand1", 40, "Das Land\n\n"), kKurz},
        {"ChangeAnrede1", "TChangeAnrede1", "Anrede", "Anrede", [] () -> db::Table& { return stammdatenModul().tblAnrede1; },
         eintrag("NewAnrede1", "TNewAnrede1", 40, "Die Anrede\n\n")},
        {"BAnrede1", "TBAnrede1", "Briefanrede", "Briefanrede", [] () -> db::Table& { return stammdatenModul().tblBAnrede1; },
         eintrag("NewBAnrede1", "TNewBAnrede1", 60, "Die Briefanrede\n\n"), kNachAendernErste},
        {"ChangeBLand1", "TChangeBLand1", " ", "Land", [] () -> db::Table& { return stammdatenModul().tblBLand1; },
         blandEintrag()},
        {"CGruppe1", "TCGruppe1", "Gruppe", "Gruppe", [] () -> db::Table& { return DM1->tblGruppe1; },
         eintrag("NewGruppe1", "TNewGruppe1", 40, "Die Gruppe\n\n")},
        {"ZahlBd1", "TZahlBd1", "Zahlungsbedingungen", "Zahlungsbedingung", [] () -> db::Table& { return stammdatenModul().tblZbd1; },
         eintrag("NewZbd1", "TNewZbd1", 60, "Die Zahlungsbedingung\n\n"), kNachAendernErste},
        {"TitelVerwaltung1", "TTitelVerwaltung1", "Titel", "Titel", [] () -> db::Table& { return DM1->tblDatei2; },
         eintrag("NewTitel1", "TNewTitel1", 40, "Der Titel\n\n"), kAblehnenBleibt},
        {"GlobVorgabe1", "TGlobVorgabe1", "globale Vorgabe", "Vorgabetext", [] () -> db::Table& { return DM1->tblGVor1; },
         eintrag("NewGVorgabe1", "TNewGVorgabe1", 40, "Der Vorgabetext\n\n"), kUnsortiert},

        {"AbteilungWahl1", "TAbteilungWahl1", "Abteilung", "Abteilung", [] () -> db::Table& { return DM1->tblTGWahl1; },
         kTGWahl, kUnsortiert | kEnterWeiter, "...wirklich löschen?...", "BtnNeu1", "Button1", "cxButton4"},
        {"Aufgabenauswahl1", "TAufgabenauswahl1", "Aufgabe", "Aufgabe", [] () -> db::Table& { return DM1->tblTGWahl1; },
         kTGWahl, kEnterWeiter, "...wirklich löschen?"},
        {"GrundWahl2", "TGrundWahl2", "Grund", "Grund", [] () -> db::Table& { return DM1->tblTGWahl1; }, kTGWahl},
        {"TerminArt1", "TTerminArt1", "Art", "Art", [] () -> db::Table& { return stammdatenModul().tblTArt1; }, kTArt},
        {"BemAWahl1", "TBemAWahl1", "Bemerkung", "Bemerkung", [] () -> db::Table& { return DM1->tblDatei2; },
         kDokEintrag, kNDokument | kSucheNachEintrag | kKeinDoppelklick, "...wirklich löschen?...", "NewDokArt1",
         "BtnUebernahme1", "cxButton4"},
        {"GrundWahlMemo1", "TGrundWahlMemo1", "Text", "", [] () -> db::Table& { return DM1->tblDatei4; },
         kGrundMemo, kMemo | kSucheNachEintrag | kUnsortiert, "...wirklich löschen?...", "NewDokArt1",
         "BtnUebernahme1", "cxButton4", "GWMemo1"},
    };
    // clang-format on
    return l;
}

} // namespace

const QList<Stammliste>& alle() {
    // Built once and kept to the end of the program. The window openers and liste() hold
    // references and pointers into it, so its elements must not move.
    static const QList<Stammliste> l = tabelle();
    return l;
}

const Stammliste* liste(const QString& klasse) {
    // The class name must match exactly, letter case included.
    for (const Stammliste& s : alle())
        if (klasse == QLatin1String(s.klasse)) return &s;
    return nullptr;
}

bool plzVorhanden(db::DataSet& t, const QString& land, const QString& plz) {
    // A postcode that locate cannot find settles the answer without a scan; an empty one skips
    // locate and goes to the scan directly.
    if (!plz.isEmpty() && !t.locate(QStringLiteral("Plz"), plz, db::loCaseInsensitive)) {
        t.first();
        return false;
    }
    const int n = zeilen(t);
    bool gefunden = false;
    // The scan begins where the cursor stands and is bounded by the row count. It compares
    // exactly, unlike locate: "ab1" is located for "AB1" but does not count as present.
    for (int i = 0; i < n && !gefunden; ++i) {
        gefunden = t.fieldByName(QStringLiteral("Plz")).asString() == plz &&
                   t.fieldByName(QStringLiteral("Land")).asString() == land;
        t.next();
    }
    // The loop has already stepped past a hit, so the cursor is put back to a defined row.
    t.first();
    return gefunden;
}

QString plzWarnText(const QString& land, const QString& plz) {
    // Land "D" and postcode "10115" give "D-10115" on the second line.
    return QStringLiteral("Die Postleitzahl\n") + land + QLatin1Char('-') + plz +
           QStringLiteral("\nist schon vorhanden.\nTrotzdem speichern?");
}

int orteZurPlz(db::Table& t, const QString& land, const QString& plz) {
    // The filter's literals become bound values; a quote in the input is doubled, never closes one.
    auto literal = [](QString s) {
        // The input D'A becomes the literal 'D''A', which the filter reads as one value.
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    };
    t.setFilterOptions(db::foCaseInsensitive | db::foNoPartialCompare);
    // Both values go into a single arg call, so a "%2" typed into the first one is not replaced by
    // the second.
    t.setFilter(QStringLiteral("Land = %1 and Plz = %2").arg(literal(land), literal(plz)));
    t.setFiltered(true);
    const int n = zeilen(t);
    // With no hit the filter is taken off again. With hits it stays on for the caller to read the
    // rows, and the caller has to clear it, as plzSuchen does.
    if (n == 0) {
        t.setFiltered(false);
        t.setFilter(QString());
        t.first();
    }
    return n;
}

} // namespace stammlisten
