#include "records/Registrierung.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"
#include "records/AdrAnsprech1.h"
#include "records/AnspSetzSBrief1.h"
#include "records/ArtWahl.h"
#include "records/Kontaktdatenzeigen1.h"
#include "records/NDokument1.h"
#include "records/Nebendaten.h"
#include "records/NeuAnsprechPart1.h"
#include "records/NewDokument.h"
#include "records/NewKontakt.h"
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

// The picture viewer reads the Aufruf's file before it opens: a file that cannot be shown gives its
// message and no window.
int bildZeigen(const Fensterregister::Aufruf& a) {
    return TZeigKdBild1::zeige(a.owner, a.pfad);
}

// A contact card on one address of the Aufruf's file, read by a cursor of its own: the row whose
// `spalte` holds `wert`. An address that is not there gives the message and no card.
template <class Karte> int karteZeigen(const Fensterregister::Aufruf& a, const QString& spalte, qint64 wert) {
    db::Query zeile;
    if (!a.datei.isEmpty()) {
        try {
            zeile.setDatabaseName(QStringLiteral("ADRESSE"));
            zeile.setSql(
                QStringLiteral("SELECT * FROM %1 WHERE %2 = :w").arg(db::quoteName(a.datei), spalte));
            zeile.bindValue(QStringLiteral(":w"), wert);
            zeile.open();
            zeile.first();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Die Adresse kann nicht gelesen werden.\n"));
            return 0;
        }
    }
    if (!zeile.active() || zeile.isEmpty()) {
        ui::MessageDlg(QStringLiteral("...Adresse nicht gefunden..."), ui::MsgType::Error, ui::mbOk);
        return 0;
    }
    return Fensterregister::zeigeModal(new Karte(zeile, a.owner), a);
}

// A card on the row `schluessel` of `tabelle`, read by a cursor of its own; a row that is not there (another
// workstation removed it) gives `fehlt` and no card.
template <class Karte>
int karteZeigen(const Fensterregister::Aufruf& a, const QString& alias, const QString& tabelle,
                qint64 schluessel, const QString& fehlt) {
    db::Table zeile;
    if (tabelle.isEmpty() || !OpenTabelle(zeile, alias, tabelle)) return 0;
    try {
        if (schluessel < 0 || !zeile.findKey(schluessel)) {
            ui::MessageDlg(fehlt, ui::MsgType::Information, ui::mbOk);
            return 0;
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, fehlt + QLatin1Char('\n'));
        return 0;
    }
    return Fensterregister::zeigeModal(new Karte(zeile, a.owner), a);
}

// The note of the Aufruf's address (file, link number) on a cursor of its own, its supplement row added
// when it has none; a task's text (Tag 1) on the row its caller positioned in tblTable2.
int notizZeigen(const Fensterregister::Aufruf& a) {
    if (a.tag == 1 || a.datei.isEmpty() || a.adr1Lfdnr < 1)
        return Fensterregister::zeigeModal(new TZeigeMemo1(a.owner), a);
    db::Table zu;
    if (!OpenTabelle(zu, QStringLiteral("NEBENDAT"), a.datei + QStringLiteral("zu"))) return 0;
    try {
        nebendaten::notizZeile(zu, a.adr1Lfdnr);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Notiz kann nicht bearbeitet werden.\n"));
        return 0;
    }
    return Fensterregister::zeigeModal(new TZeigeMemo1(zu, a.owner), a);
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
    // The kind-name entry on the table ArtTabelle names (TBemAWahl1: 2, its remark texts).
    r.add(QStringLiteral("TNDokument1"), [](QWidget* owner) { return new TNDokument1(owner); });
    // The cards of the resubmission list (the address's key) and of the sales views (its link number).
    r.addOeffner(QStringLiteral("TWVLKontaktdaten1"), [](const Fensterregister::Aufruf& a) {
        return karteZeigen<TWVLKontaktdaten1>(a, QStringLiteral("Lfdnr"), a.lfdnr);
    });
    r.addOeffner(QStringLiteral("TKontaktdatenzeigen1"), [](const Fensterregister::Aufruf& a) {
        return karteZeigen<TKontaktdatenzeigen1>(a, QStringLiteral("Adr1Lfdnr"), a.adr1Lfdnr);
    });
    // The kind pick lists read their kind table themselves.
    r.addOeffner(QStringLiteral("TKoArt1"), [](const Fensterregister::Aufruf& a) {
        return TArtWahl::zeige(TArtWahl::Mitglied::KoArt1, a.owner);
    });
    r.addOeffner(QStringLiteral("TKoArt2"), [](const Fensterregister::Aufruf& a) {
        return TArtWahl::zeige(TArtWahl::Mitglied::KoArt2, a.owner);
    });
    r.addOeffner(QStringLiteral("TDokArt1"), [](const Fensterregister::Aufruf& a) {
        return TArtWahl::zeige(TArtWahl::Mitglied::DokArt1, a.owner);
    });
    // Contact and document entry: the file, the address and the record's key come in the Aufruf.
    r.addOeffner(QStringLiteral("TNewKontakt1"), [](const Fensterregister::Aufruf& a) {
        return TNewKontakt::oeffne(TNewKontakt::Mitglied::Kontakt1, a);
    });
    r.addOeffner(QStringLiteral("TNewKontakt2"), [](const Fensterregister::Aufruf& a) {
        return TNewKontakt::oeffne(TNewKontakt::Mitglied::Kontakt2, a);
    });
    r.addOeffner(QStringLiteral("TNewDokument1"), [](const Fensterregister::Aufruf& a) {
        return TNewDokument::oeffne(TNewDokument::Mitglied::Dokument1, a);
    });
    r.addOeffner(QStringLiteral("TNewDokument2"), [](const Fensterregister::Aufruf& a) {
        return TNewDokument::oeffne(TNewDokument::Mitglied::Dokument2, a);
    });
    // The task's address card: the address `lfdnr` of the task's file `datei`. The contact-person card:
    // the row `schluessel` of the contact persons of `datei`.
    r.addOeffner(QStringLiteral("TZeigKdDatTerm1"), [](const Fensterregister::Aufruf& a) {
        return karteZeigen<TZeigKdDatTerm1>(a, QStringLiteral("ADRESSE"), a.datei, a.lfdnr,
                                            QStringLiteral("...Adresse nicht gefunden..."));
    });
    r.addOeffner(QStringLiteral("TZeigKundedaten1"), [](const Fensterregister::Aufruf& a) {
        return karteZeigen<TZeigKundedaten1>(
            a, QStringLiteral("NEBENDAT"), a.datei.isEmpty() ? QString() : a.datei + QStringLiteral("as"),
            a.schluessel, QStringLiteral("...Ansprechpartner nicht gefunden..."));
    });
    r.addOeffner(QStringLiteral("TZeigeMemo1"), notizZeigen);
    r.add(QStringLiteral("TZeigeKontaktMemo1"), [](QWidget* owner) { return new TZeigeKontaktMemo1(owner); });
    r.addOeffner(QStringLiteral("TZeigKdBild1"), bildZeigen);
    r.add(QStringLiteral("TUmsKdWahl1"), [](QWidget* owner) { return new TUmsKdWahl1(owner); });
    // The kind chooser answers the kind (-1 none); a sales view gets the kind (Tag), range, total and file.
    for (const QString& klasse : umsatzansicht::klassen())
        r.addOeffner(klasse,
                     [klasse](const Fensterregister::Aufruf& a) { return zeigeUmsatzansicht(klasse, a); });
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
    // The resubmission of the Aufruf's address (file, key, link number).
    r.addOeffner(QStringLiteral("TWVorlage1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TWVorlage1(a.datei, a.lfdnr, a.adr1Lfdnr, a.owner), a);
    });
    // The resubmissions of the Aufruf's file: the window opens its list and the supplement table itself.
    r.addOeffner(QStringLiteral("TZeigWVLGrund1"), TZeigWVLGrund1::oeffne);
    // The file's contacts and documents of the Aufruf's range.
    r.addOeffner(QStringLiteral("TZeigAllKdKontakt1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigAllKdKontakt1(a.datei, a.von, a.bis, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TZeigAllKdDoku1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigAllKdDoku1(a.datei, a.von, a.bis, a.owner), a);
    });
}
