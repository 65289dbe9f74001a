#include "records/Registrierung.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Table.h"
#include "records/AdrAnsprech1.h"
#include "records/AnspSetzSBrief1.h"
#include "records/Kontaktdatenzeigen1.h"
#include "records/NDokument1.h"
#include "records/Nebendaten.h"
#include "records/NeuAnsprechPart1.h"
#include "records/Oeffnen.h"
#include "records/SetzAnsprechSerie1.h"
#include "records/UmsKdWahl1.h"
#include "records/Umsatzansicht.h"
#include "records/WVLKontaktdaten1.h"
#include "records/WVorlage1.h"
#include "records/ZeigAllKdDoku1.h"
#include "records/ZeigAllKdKontakt1.h"
#include "records/ZeigKdBild1.h"
#include "records/ZeigKdDatTerm1.h"
#include "records/ZeigKundedaten1.h"
#include "records/ZeigUmsatz.h"
#include "records/ZeigWVLGrund1.h"
#include "records/ZeigeKontaktMemo1.h"
#include "records/ZeigeMemo1.h"

namespace {

// The picture viewer reads the file named in AuswahlText before it opens: a file that cannot be shown
// gives its message and no window.
int bildZeigen(const Fensterregister::Aufruf& a) {
    return TZeigKdBild1::zeige(a.owner, AuswahlText);
}

// The contact-person windows work on the Aufruf's file, or on the open one.
QString dateiVon(const Fensterregister::Aufruf& a) {
    return a.datei.isEmpty() ? AktuelleAdressDatei() : a.datei;
}

// The entry dialog of a contact person: on a table of its own when the caller names the file (Tag 1 on
// the row `schluessel`); else on the work table the main window's tab opened and positioned, for the
// list's current address.
int ansprechpartnerEingabe(const Fensterregister::Aufruf& a) {
    if (!a.datei.isEmpty()) {
        db::Table t;
        if (!OpenTabelle(t, QStringLiteral("NEBENDAT"), a.datei + QStringLiteral("as"))) return -1;
        // A row another workstation removed meanwhile: a change never edits another one.
        if (a.tag == 1 && (a.schluessel < 0 || !t.findKey(a.schluessel))) return -1;
        return Fensterregister::zeigeModal(new TNeuAnsprechPart1({&t, a.adr1Lfdnr}, a.owner), a);
    }
    db::Query& liste = DM1->tblQAdresse1;
    const qint64 adr1 = liste.active() && !liste.isEmpty() && !liste.eof()
                            ? liste.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt()
                            : 0;
    return Fensterregister::zeigeModal(new TNeuAnsprechPart1({&DM1->tblTable2, adr1}, a.owner), a);
}

} // namespace

void registriereRecords(Fensterregister& r, Befehlsregister& befehle) {
    registriereNebendatenbefehle(befehle);
    registriereOeffner(befehle);
    r.add(QStringLiteral("TNDokument1"), [](QWidget* owner) { return new TNDokument1(owner); });
    // Cards and the note editor on the cursor their callers position.
    r.add(QStringLiteral("TWVLKontaktdaten1"), [](QWidget* owner) { return new TWVLKontaktdaten1(owner); });
    r.add(QStringLiteral("TKontaktdatenzeigen1"),
          [](QWidget* owner) { return new TKontaktdatenzeigen1(owner); });
    r.add(QStringLiteral("TZeigKdDatTerm1"), [](QWidget* owner) { return new TZeigKdDatTerm1(owner); });
    r.add(QStringLiteral("TZeigKundedaten1"), [](QWidget* owner) { return new TZeigKundedaten1(owner); });
    r.add(QStringLiteral("TZeigeMemo1"), [](QWidget* owner) { return new TZeigeMemo1(owner); });
    r.add(QStringLiteral("TZeigeKontaktMemo1"), [](QWidget* owner) { return new TZeigeKontaktMemo1(owner); });
    r.addOeffner(QStringLiteral("TZeigKdBild1"), bildZeigen);
    r.add(QStringLiteral("TUmsKdWahl1"), [](QWidget* owner) { return new TUmsKdWahl1(owner); });
    for (const QString& klasse : umsatzansicht::klassen())
        r.add(klasse, [klasse](QWidget* owner) { return neueUmsatzansicht(klasse, owner); });
    r.add(QStringLiteral("TWVorlage1"), [](QWidget* owner) { return new TWVorlage1(owner); });
    // Contact persons: the list of the Aufruf's address (the table must be there), the entry dialog and
    // the serial flags.
    r.addOeffner(QStringLiteral("TAdrAnsprech1"), [](const Fensterregister::Aufruf& a) {
        db::Table t;
        if (!OpenTabelle(t, QStringLiteral("NEBENDAT"), a.datei + QStringLiteral("as"))) return 0;
        t.close();
        return Fensterregister::zeigeModal(new TAdrAnsprech1(a.datei, a.lfdnr, a.adr1Lfdnr, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TNeuAnsprechPart1"), ansprechpartnerEingabe);
    r.addOeffner(QStringLiteral("TAnspSetzSBrief1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TAnspSetzSBrief1(dateiVon(a), a.owner), a);
    });
    r.addOeffner(QStringLiteral("TAnspSetzsemail1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TAnspSetzsemail1(dateiVon(a), a.owner), a);
    });
    r.addOeffner(QStringLiteral("TSetzAnsprechSerie1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TSetzAnsprechSerie1(dateiVon(a), a.adr1Lfdnr, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TZeigWVLGrund1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigWVLGrund1(a.datei, a.owner), a);
    });
    // The file's contacts and documents of the range the main window asked for.
    r.addOeffner(QStringLiteral("TZeigAllKdKontakt1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigAllKdKontakt1(a.datei, DatumVon, DatumBis, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TZeigAllKdDoku1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigAllKdDoku1(a.datei, DatumVon, DatumBis, a.owner), a);
    });
}
