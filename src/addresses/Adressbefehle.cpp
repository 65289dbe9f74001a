// Address record commands of the Edit menu: new, change and copy around the entry form, deleting the
// current or all listed addresses, copying addresses into another address file, hand-over and
// resubmission; and the View menu's contact persons and secondary addresses of the current address.
// The work on the rows is done by AdressenLoeschen and AdressenKopieren; the windows of other
// subsystems are opened by class name. The handlers see the main window only through the command
// context.
#include "addresses/Adressbefehle.h"

#include "addresses/AdressDateiNummer.h"
#include "addresses/AdressenKopieren.h"
#include "addresses/AdressenLoeschen.h"
#include "addresses/Lfdnr.h"
#include "addresses/Modul.h"
#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "core/Tabellen.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QWidget>

#include <functional>

namespace {

using ui::info;

void fehler(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Error, ui::mbOk);
}

// The check cursor on the file and the supplement cursor the entry form's commands prepare: the form
// asks those tables by statements of its own, so they are only looked up, not opened (opening a cursor
// on a million rows reads every key first). A missing one gives the message of a failed open.
bool tabelleDa(db::Table& t, const QString& alias, const QString tabelle) {
    bool da = false;
    try {
        da = ExistsTabelle(t, alias, tabelle);
    } catch (const db::Error&) {
    }
    if (!da) {
        MeldungsText = QStringLiteral("Datei ") + tabelle + QStringLiteral(" nicht gefunden");
        info(MeldungsText);
    }
    return da;
}

// Runs `arbeit`, then `danach` however it ends; on the way of an error a failure of `danach` is
// dropped, so that the first error is the one reported.
void mitAbschluss(const std::function<void()>& arbeit, const std::function<void()>& danach) {
    try {
        arbeit();
    } catch (...) {
        try {
            danach();
        } catch (...) {
        }
        throw;
    }
    danach();
}

bool listeMitZeilen() {
    return DM1 && DM1->tblQAdresse1.active() && !DM1->tblQAdresse1.isEmpty();
}

// Shared tables of the data module, opened on their first row for the entry form; a missing one is
// named in OpenTabelle's message and the form is not shown. They are only set inactive afterwards.
bool oeffneStammtabellen(std::initializer_list<db::Table*> tabellen) {
    for (db::Table* t : tabellen) {
        try {
            t->close();
            t->setDatabaseName(QStringLiteral("ADRDAT"));
            t->open();
            t->first();
        } catch (const db::Error&) {
            MeldungsText = QStringLiteral("Datei ") + t->tableName() + QStringLiteral(" nicht gefunden");
            info(MeldungsText);
            return false;
        }
    }
    return true;
}

// The entry form in its mode, on the open file and, to change or copy, the list's current address.
void zeigeEingabe(Befehlskontext& k, const QString& caption, int modus) {
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.caption = caption;
    a.tag = modus;
    a.datei = k.datei();
    db::Query& liste = DM1->tblQAdresse1;
    if (modus != 0 && liste.active() && !liste.isEmpty())
        a.lfdnr = liste.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    Fensterregister::instanz().zeige(QStringLiteral("TNeueAdresse1"), a);
}

// The listed keys must be keys of the file's main table: a list built from a statement over several
// tables, or over another table, cannot be walked address by address.
bool listeBearbeitbar(const QString& datei, const QString& wasNicht) {
    const db::Query& q = DM1->tblQAdresse1;
    if (q.canModify() && q.baseTable().compare(datei, Qt::CaseInsensitive) == 0) return true;
    info(QStringLiteral("Die angezeigte Liste stammt aus einer Abfrage, deren Zeilen nicht einzeln "
                        "bearbeitet werden können. Es wurde nichts %1.\n\n"
                        "Zeigen Sie die Adressen über \"Alle zeigen\", einen Filter oder eine Suche an.")
             .arg(wasNicht));
    return false;
}

// ---- new, change, copy ----------------------------------------------------------------------------

void neueHauptadresse(Befehlskontext& k) {
    const QString datei = k.datei();
    if (datei.isEmpty() || !DM1) return;
    // The link number's search starts before the form is built, which takes it over.
    const auto vorsuche = Adr1Vorsuche::starte(datei);
    k.owner()->repaint();
    {
        befehle::Tabellen tabellen;
        if (!(DialogErfolg = tabellen.oeffneFeldnamen(datei))) return;
        SQLText = datei + QStringLiteral("nr");
        if (!(DialogErfolg = OpenTabelle(DM1->tblNummer1, QStringLiteral("NEBENDAT"), SQLText))) return;
        tabellen.nimm(DM1->tblNummer1);
        if (!(DialogErfolg = tabelleDa(adressenModul().tblCheckNr1, QStringLiteral("ADRESSE"), datei)))
            return;
        tabellen.nimm(adressenModul().tblCheckNr1);
        if (DM1->tblAdresse1.active()) {
            DM1->tblAdresse1.first();
            DM1->tblAdresse1.last();
        }
        tabellen.nimm(DM1->tblLand1, true);
        tabellen.nimm(DM1->tblvbn1, true);
        if (!oeffneStammtabellen({&DM1->tblLand1, &DM1->tblvbn1})) return;
        MeldungsText = datei + QStringLiteral("zu");
        DialogErfolg = tabelleDa(DM1->tblAdresse2, QStringLiteral("NEBENDAT"), MeldungsText);
        tabellen.nimm(DM1->tblAdresse2);
        AktAdr1Lfdnr = 0;
        LetzteLfdnr = 0;
        zeigeEingabe(k, QStringLiteral("neue Hauptadresse anlegen"), 0);
    }
    db::Query& q = DM1->tblQAdresse1;
    if (LetzteLfdnr > 0) {
        if (!q.active()) k.listeNeuAufbauen(Befehlskontext::Neuaufbau::Liste);
        if (!q.active()) return;
        // The form leaves the key of the row it saved.
        k.positioniere(LetzteLfdnr);
    }
    k.menuesFreigeben();
    if (q.active()) {
        if (DM1->tblAdr2.active()) DM1->tblAdr2.refresh();
        // After a save only the saved row changed here: it was placed above.
        if (LetzteLfdnr <= 0) q.refresh();
    }
}

void hauptadresseAendern(Befehlskontext& k) {
    const QString datei = k.datei();
    if (datei.isEmpty() || !listeMitZeilen()) return;
    k.owner()->repaint();
    {
        befehle::Tabellen tabellen;
        if (!(DialogErfolg = tabellen.oeffneFeldnamen(datei))) return;
        tabellen.nimm(DM1->tblLand1, true);
        if (!oeffneStammtabellen({&DM1->tblLand1})) return;
        MeldungsText = datei + QStringLiteral("zu");
        DialogErfolg = tabelleDa(DM1->tblAdresse2, QStringLiteral("NEBENDAT"), MeldungsText);
        tabellen.nimm(DM1->tblAdresse2);
        LetzteLfdnr = 0;
        zeigeEingabe(k, QStringLiteral("aktuelle Adresse bearbeiten"), 1);
    }
    db::Query& q = DM1->tblQAdresse1;
    if (q.active()) {
        // The changed row alone: it may move in a sorted list or leave a filtered one.
        if (LetzteLfdnr > 0)
            q.placeKey(LetzteLfdnr);
        else
            q.refresh();
    }
    if (!q.active() || q.isEmpty()) {
        // The change took the address out of the list: the whole file again.
        k.listeNeuAufbauen(Befehlskontext::Neuaufbau::Datei);
        k.menuesFreigeben();
        if (q.active()) q.first();
        k.fokusAufListe();
    }
    if (q.active() && DM1->tblAdr2.active()) DM1->tblAdr2.refresh();
    k.menuesFreigeben();
}

void hauptadresseKopieren(Befehlskontext& k) {
    const QString datei = k.datei();
    if (datei.isEmpty() || !listeMitZeilen()) return;
    const auto vorsuche = Adr1Vorsuche::starte(datei);
    k.owner()->repaint();
    {
        befehle::Tabellen tabellen;
        SQLText = datei + QStringLiteral("nr");
        if (!(DialogErfolg = OpenTabelle(DM1->tblNummer1, QStringLiteral("NEBENDAT"), SQLText))) return;
        tabellen.nimm(DM1->tblNummer1);
        if (!(DialogErfolg = tabelleDa(adressenModul().tblCheckNr1, QStringLiteral("ADRESSE"), datei)))
            return;
        tabellen.nimm(adressenModul().tblCheckNr1);
        if (!(DialogErfolg = tabellen.oeffneFeldnamen(datei))) return;
        tabellen.nimm(DM1->Table2, true);
        tabellen.nimm(DM1->tblLand1, true);
        tabellen.nimm(DM1->tblKoVg1, true);
        tabellen.nimm(DM1->tblvbn1, true);
        if (!oeffneStammtabellen({&DM1->tblLand1, &DM1->tblKoVg1, &DM1->tblvbn1})) return;
        MeldungsText = datei + QStringLiteral("zu");
        DialogErfolg = tabelleDa(DM1->tblAdresse2, QStringLiteral("NEBENDAT"), MeldungsText);
        tabellen.nimm(DM1->tblAdresse2);
        AktAdr1Lfdnr = 0;
        LetzteLfdnr = 0;
        zeigeEingabe(k, QStringLiteral("aktuelle Hauptadresse kopieren"), 2);
    }
    // The form leaves the key of the copy it saved; cancelled after a refused customer number, the
    // key of the source.
    if (LetzteLfdnr > 0)
        k.positioniere(LetzteLfdnr);
    else if (AktAdr1Lfdnr > 0)
        k.positioniere(AktAdr1Lfdnr);
    k.menuesFreigeben();
}

void bildZeigen(Befehlskontext& k) {
    // The picture path of the current address's supplement row; an address without a link number
    // has no supplement row of its own.
    QString pfad;
    db::Table& zu = DM1->tblAdr2;
    const qint64 n = DM1->tblQAdresse1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    if (n >= 1 && zu.active() && !zu.isEmpty() &&
        zu.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() == n)
        pfad = zu.fieldByName(QStringLiteral("AdrBild")).asString();
    if (pfad.isEmpty()) {
        info(QStringLiteral("...kein Bild vorhanden..."));
        return;
    }
    Fensterregister::Aufruf aufruf;
    aufruf.owner = k.owner();
    aufruf.pfad = pfad;
    Fensterregister::instanz().zeige(QStringLiteral("TZeigKdBild1"), aufruf);
}

// ---- delete ---------------------------------------------------------------------------------------

// Stops before anything is deleted or copied when a dependent table of the file is missing.
bool nebentabellenDa(const QString& datei) {
    const QString fehlt = adressen::fehlendeNebentabelle(datei);
    if (fehlt.isEmpty()) return true;
    fehler(adressen::fehlendeTabelleText(fehlt));
    return false;
}

// `leer`: every listed address is gone, so the list is empty without reading it again (its filter or find
// would be run over the whole file only to find nothing).
void nachLoeschen(Befehlskontext& k, bool alle, bool leer = false) {
    db::Query& q = DM1->tblQAdresse1;
    if (!leer) k.listeNeu();
    if (leer || !q.active() || q.isEmpty())
        k.listeNeuAufbauen(alle ? Befehlskontext::Neuaufbau::Ansicht : Befehlskontext::Neuaufbau::Datei);
    if (DM1->tblDoku1.active()) DM1->tblDoku1.refresh();
    if (DM1->tblKontakt1.active()) DM1->tblKontakt1.refresh();
    k.menuesFreigeben();
    if (q.active()) q.first();
    k.fokusAufListe();
}

void hauptadresseLoeschen(Befehlskontext& k) {
    k.owner()->repaint();
    const QString datei = k.datei();
    if (datei.isEmpty() || !listeMitZeilen()) return;
    if (!nebentabellenDa(datei)) return;
    if (!ui::confirmDestructive(QStringLiteral("...aktuelle Adresse wirklich löschen?..."))) return;
    const qint64 schluessel = k.aktuellerSchluessel();
    ui::HourglassGuard sanduhr;
    mitAbschluss([&] { adressen::loescheAdresse(datei, schluessel); }, [&] { nachLoeschen(k, false); });
}

void alleSichtbarenLoeschen(Befehlskontext& k) {
    const QString datei = k.datei();
    if (datei.isEmpty() || !listeMitZeilen()) return;
    if (!nebentabellenDa(datei) || !listeBearbeitbar(datei, QStringLiteral("gelöscht"))) return;
    if (!ui::confirmDestructive(QStringLiteral("...wirklich alle sichtbaren Hauptadressen löschen?.")))
        return;
    k.owner()->repaint();
    // Exactly the rows the list shows, the find bar's narrowing included.
    auto geteilt = k.geteilteSchluessel();
    const std::vector<qint64>& schluessel = *geteilt;
    const qint64 gesamt = qint64(schluessel.size());
    db::WalkResult e;
    bool fertig = false;
    mitAbschluss(
        [&] {
            const auto balken = k.fortschritt(QStringLiteral("Adressen werden gelöscht ..."));
            e = adressen::loescheAlle(datei, schluessel, balken.get(), true);
            fertig = !e.cancelled;
        },
        [&] {
            geteilt.reset(); // the list changes now: it need not copy its keys for a snapshot nobody reads
            nachLoeschen(k, true, fertig);
        });
    if (e.cancelled)
        info(QStringLiteral("Abgebrochen: %1 von %2 Adressen wurden gelöscht.")
                 .arg(text::count(e.done), text::count(gesamt)));
}

// ---- copy into another address file -----------------------------------------------------------------

bool kopierZielWaehlen(Befehlskontext& k) {
    AuswahlText.clear();
    Fensterregister::Aufruf aufruf;
    aufruf.owner = k.owner();
    aufruf.datei = k.datei();
    const int tag = Fensterregister::instanz().zeige(QStringLiteral("THolCopyAdrDatei1"), aufruf);
    return tag == 1 && !AuswahlText.isEmpty();
}

bool kopierZiel(Befehlskontext& k, QString& quelle, QString& ziel) {
    quelle = k.datei();
    if (quelle.isEmpty() || !listeMitZeilen()) return false;
    if (!DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty()) return false;
    k.owner()->repaint();
    if (!kopierZielWaehlen(k)) return false;
    ziel = AuswahlText;
    // The picker refuses the open file; the name is checked here again, as the database sees it.
    const QString grund = adressen::pruefeKopierZiel(quelle, ziel);
    if (!grund.isEmpty()) {
        fehler(grund);
        return false;
    }
    k.owner()->repaint();
    return true;
}

void aktuelleKopieren(Befehlskontext& k) {
    QString quelle, ziel;
    if (!kopierZiel(k, quelle, ziel)) return;
    {
        ui::HourglassGuard sanduhr;
        LetzteLfdnr =
            adressen::kopiereAdresse(quelle, ziel, k.aktuellerSchluessel(), adressen::Nebendaten::Alle);
        AktAdr1Lfdnr = LetzteLfdnr;
    }
    k.owner()->repaint();
    info(QStringLiteral("...Adresse übertragen..."));
}

void kopiereAlleSichtbaren(Befehlskontext& k, bool mitNebendaten) {
    QString quelle, ziel;
    if (!listeMitZeilen() || !listeBearbeitbar(k.datei(), QStringLiteral("kopiert"))) return;
    if (!kopierZiel(k, quelle, ziel)) return;
    const auto geteilt = k.geteilteSchluessel();
    const std::vector<qint64>& schluessel = *geteilt;
    const qint64 gesamt = qint64(schluessel.size());
    db::WalkResult e;
    mitAbschluss(
        [&] {
            const auto balken = k.fortschritt(QStringLiteral("Adressen werden kopiert ..."));
            e = adressen::kopiereAlle(quelle, ziel, schluessel,
                                      mitNebendaten ? adressen::Nebendaten::OhneUmsatz
                                                    : adressen::Nebendaten::Keine,
                                      balken.get(), true);
        },
        [&] {
            if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
            k.menuesFreigeben();
            k.owner()->repaint();
        });
    SQLText = text::count(e.done) + QStringLiteral(" Adressen übertragen");
    if (e.cancelled)
        SQLText = QStringLiteral("Abgebrochen: %1 von %2 Adressen übertragen")
                      .arg(text::count(e.done), text::count(gesamt));
    info(SQLText);
}

// ---- hand-over, resubmission ----------------------------------------------------------------------

// Mode 0 hands over the current address, mode 1 the listed ones (a snapshot of their keys, in list
// order); after a run over the list the list stands on its first row.
void uebergeben(Befehlskontext& k, const QString& caption, int tag) {
    k.owner()->repaint();
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.caption = caption;
    a.tag = tag;
    a.datei = k.datei();
    a.lfdnr = k.aktuellerSchluessel();
    std::vector<qint64> keys;
    if (tag == 1) {
        keys = k.gelisteteSchluessel();
        a.werte.insert(QStringLiteral("schluessel"),
                       QVariant::fromValue(QList<qint64>(keys.begin(), keys.end())));
    }
    if (Fensterregister::instanz().zeige(QStringLiteral("TMoveToQd1"), a) == 1 && !keys.empty())
        k.positioniere(keys.front());
    k.fokusAufListe();
    k.owner()->repaint();
}

// The link number of the current address of the list. An address without one gets it now, drawn from
// the file's counter and written on its row in one transaction, as a save does: number 0 is shared by
// every unnumbered address, so rows hung on it would belong to all of them. Only a row of the file's
// own table can be numbered (not one of a list over several tables). 0 without a current address, or
// after a message when it cannot be numbered.
qint64 linkNummer(const QString& datei) {
    db::Query& liste = DM1->tblQAdresse1;
    // Its last row stands at the end (eof) and is current all the same.
    if (!liste.active() || liste.isEmpty()) return 0;
    const qint64 adr1 = liste.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    if (adr1 >= 1) return adr1;
    if (!liste.canModify() || liste.baseTable().compare(datei, Qt::CaseInsensitive) != 0) {
        info(QStringLiteral("...bitte <laufende Nummer setzen> unter <Diverses> aufrufen..."));
        return 0;
    }
    try {
        return nummeriereAdresse(datei, liste.currentKey());
    } catch (const db::Error& e) {
        // A row the file refuses fails again: its message says why instead.
        zeigeDbFehler(e, QStringLiteral("Die Adresse hat noch keine laufende Nummer, und sie kann ihr aus %1 "
                                        "nicht gegeben werden.%2")
                             .arg(datei + QStringLiteral("nr"),
                                  e.kind() == db::Error::Kind::Constraint
                                      ? QString()
                                      : QStringLiteral(" Bitte versuchen Sie es noch einmal.")));
        return 0;
    }
}

void wiedervorlage(Befehlskontext& k) {
    k.owner()->repaint();
    if (!DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty() || !listeMitZeilen()) return;
    k.owner()->repaint();
    // The window finds the address's supplement row by its link number.
    const qint64 nummer = linkNummer(k.datei());
    if (nummer < 1) return;
    Fensterregister::Aufruf aufruf;
    aufruf.owner = k.owner();
    aufruf.datei = k.datei();
    aufruf.lfdnr = k.aktuellerSchluessel();
    aufruf.adr1Lfdnr = nummer;
    Fensterregister::instanz().zeige(QStringLiteral("TWVorlage1"), aufruf);
    k.menuesFreigeben();
}

// Clears the resubmission of the current address: its row and its supplement row are written in one
// transaction over both files, so a failure on the supplement leaves the address as it was.
void wiedervorlageLoeschen(Befehlskontext& k) {
    if (!DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty() || !listeMitZeilen()) return;
    db::Query& q = DM1->tblQAdresse1;
    const qint64 n = q.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    DialogErfolg = q.fieldByName(QStringLiteral("WVLDa")).asBoolean();
    if (!DialogErfolg) {
        info(QStringLiteral("...für diese Adresse liegt keine Wiedervorlage vor..."));
        return;
    }
    const QString datei = q.baseTable().isEmpty() ? k.datei() : q.baseTable();
    const qint64 schluessel = q.currentKey();
    try {
        const adressen::Schreibhinweis hinweis(
            {{QStringLiteral("ADRESSE"), datei}, {QStringLiteral("NEBENDAT"), datei + QStringLiteral("zu")}});
        const auto d = VerbundeneAdressDatenbanken();
        db::Database::Transaction tx(*d, true);
        d->exec(QStringLiteral("UPDATE %1 SET WVLGrund = '', WVLDa = 0, ADKontakt = ?, WVLZeit = '00:00:00', "
                               "Erledigt = 0 WHERE rowid = ?")
                    .arg(db::quoteName(datei)),
                {}, {QDate(1950, 1, 1).toString(Qt::ISODate), schluessel});
        // An address that was never numbered has no supplement row of its own.
        if (n >= 1)
            d->exec(QStringLiteral("UPDATE %1 SET WVLGrund = '', Zeit = '00:00:00' WHERE Adr1Lfdnr = ?")
                        .arg(adressen::nebenName(datei, QStringLiteral("zu"))),
                    {}, {n});
        tx.commit();
    } catch (const db::Error& e) {
        DialogErfolg = false;
        zeigeDbFehler(e, QStringLiteral("Die Wiedervorlage konnte nicht gelöscht werden; es wurde nichts "
                                        "geändert.%1\n")
                             .arg(e.kind() == db::Error::Kind::Constraint
                                      ? QString()
                                      : QStringLiteral(" Bitte versuchen Sie es noch einmal.")));
        return;
    }
    q.refresh();
    if (DM1->tblAdr2.active()) DM1->tblAdr2.refresh();
}

// ---- contact persons and secondary addresses of the current address --------------------------------

// The current address file, from the first row of the workstation settings.
QString aktuelleDatei() {
    db::Table& st2 = DM1->tblStamm2;
    if (!st2.active()) return QString();
    st2.first();
    return st2.fieldByName(QStringLiteral("ADatei")).asString();
}

// Contact persons and secondary addresses of the current address: the window's opener lists the rows
// under the address's link number.
void zeigeNebenzeilen(Befehlskontext& k, const QString& fenster) {
    if (!DM1) return;
    const QString datei = aktuelleDatei();
    if (datei.isEmpty()) {
        info(QStringLiteral("...Dateiname fehlt..."));
        return;
    }
    Fensterregister::Aufruf aufruf;
    aufruf.owner = k.owner();
    aufruf.datei = datei;
    db::Query& liste = DM1->tblQAdresse1;
    try {
        if (liste.active() && !liste.isEmpty())
            aufruf.lfdnr = liste.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
        aufruf.adr1Lfdnr = linkNummer(datei);
    } catch (const db::Error&) {
        aufruf.adr1Lfdnr = 0;
    }
    // No address to hang rows on.
    if (aufruf.adr1Lfdnr < 1) return;
    Fensterregister::instanz().zeige(fenster, aufruf);
}

} // namespace

void registriereAdressbefehle(Befehlsregister& r) {
    r.add(QStringLiteral("neueHauptadresse1"), neueHauptadresse);
    r.add(QStringLiteral("MBAdrChange1"), hauptadresseAendern);
    r.add(QStringLiteral("MBAdrCopy1"), hauptadresseKopieren);
    r.add(QStringLiteral("SpeedButton69"), bildZeigen);
    r.add(QStringLiteral("MBAdrDel1"), hauptadresseLoeschen);
    r.add(QStringLiteral("allesichtbarenHauptadressenlschen1"), alleSichtbarenLoeschen);
    r.add(QStringLiteral("MBWVL1"), wiedervorlage);
    r.add(QStringLiteral("MBaktWVLDel1"), wiedervorlageLoeschen);
    // The resubmission button beside the address: as the menu item, then back to the list.
    r.add(QStringLiteral("SpeedButton20"), [](Befehlskontext& k) {
        wiedervorlage(k);
        k.fokusAufListe();
    });
    r.add(QStringLiteral("aktuelleAdresse1"), aktuelleKopieren);
    r.add(QStringLiteral("allesichtbarenAdressen1"),
          [](Befehlskontext& k) { kopiereAlleSichtbaren(k, true); });
    r.add(QStringLiteral("allesichtbarenAdressenohneNebendaten1"),
          [](Befehlskontext& k) { kopiereAlleSichtbaren(k, false); });
    r.add(QStringLiteral("aktuelleAdressen1"), [](Befehlskontext& k) {
        uebergeben(k, QStringLiteral("...aktuelle Adresse nach Kalvors Quiddo übertragen..."), 0);
    });
    r.add(QStringLiteral("allesichtbarenAdressen2"), [](Befehlskontext& k) {
        uebergeben(k, QStringLiteral("...alle sichtbaren Adressen nach Kalvor´s Quiddo übertragen..."), 1);
    });
    r.add(QStringLiteral("AnsprechpartnerfrdieaktuelleAdresse1"),
          [](Befehlskontext& k) { zeigeNebenzeilen(k, QStringLiteral("TAdrAnsprech1")); });
    r.add(QStringLiteral("NebenadressefrdieaktuelleAdresse1"),
          [](Befehlskontext& k) { zeigeNebenzeilen(k, QStringLiteral("TAdrNebenAdr1")); });
}
