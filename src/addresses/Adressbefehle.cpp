// Address record commands of the Edit menu: new, change and copy around the entry form, deleting the
// current or all listed addresses, copying addresses into another address file, hand-over,
// resubmission and clipboard. The work on the rows is done by core/AdressenLoeschen and
// core/AdressenKopieren; the windows of other subsystems are opened by class name.
#include "mainwindow/Seite01.h"

#include "mainwindow/C2CB1.h"

#include "core/AdressDatei.h"
#include "core/AdressDateiNummer.h"
#include "core/AdressenKopieren.h"
#include "core/AdressenLoeschen.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/grid/DataGrid.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QProgressDialog>
#include <QTabWidget>

#include <exception>
#include <functional>

namespace {

void info(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
}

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

// Runs its step when the command ends, however it ends; on the way of an error its own failure is
// dropped, so that the first error is the one reported.
struct Danach {
    std::function<void()> schritt;
    int offen = std::uncaught_exceptions();
    ~Danach() noexcept(false) {
        if (!schritt) return;
        if (std::uncaught_exceptions() > offen) {
            try {
                schritt();
            } catch (...) {
            }
            return;
        }
        schritt();
    }
};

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

int zeige(const QString& klasse, QWidget* owner, const QString& caption = QString(), int tag = 0) {
    return Fensterregister::instanz().zeige(klasse, owner, caption, tag);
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

} // namespace

// ---- the list after a change ----------------------------------------------------------------------

void TSeite01::fokusAufListe() {
    if (cxPageControl1 && cxPageControl1->currentIndex() == 0 && DBGrid1) DBGrid1->setFocus();
}

void TSeite01::ReopenListe() {
    const QString datei = AktuelleAdressDatei();
    ReloadListe(datei);
    HilfsFlag = DM1->tblQAdresse1.active();
}

void TSeite01::ReopenDatei() {
    const QString datei = AktuelleAdressDatei();
    CloseAdressDatei();
    OeffneDateiMitAnsicht(datei);
    repaint();
    fokusAufListe();
}

bool TSeite01::positioniereAufAdresse(qint64 lfdnr) {
    db::Query& q = DM1->tblQAdresse1;
    if (lfdnr < 1 || !q.active()) return false;
    // The saved row takes its place in the list; the other keys stay (a million are not read again).
    q.placeKey(lfdnr);
    return q.findKey(lfdnr);
}

// ---- new, change, copy ----------------------------------------------------------------------------

void TSeite01::neueHauptadresse1Click() {
    const QString datei = AktuelleAdressDatei();
    if (datei.isEmpty() || !DM1) return;
    repaint();
    if (!(DialogErfolg = OpenFeldnamenTabellen(datei))) return;
    {
        Danach feldnamen{[this] { CloseFeldnamenTabellen(); }};
        SQLText = datei + QStringLiteral("nr");
        if (!(DialogErfolg = OpenTabelle(DM1->tblNummer1, QStringLiteral("NEBENDAT"), SQLText))) return;
        Danach nummer{[] { CloseTabelle(DM1->tblNummer1); }};
        if (!(DialogErfolg = tabelleDa(DM1->tblCheckNr1, QStringLiteral("ADRESSE"), datei))) return;
        Danach pruefung{[] { CloseTabelle(DM1->tblCheckNr1); }};
        if (DM1->tblAdresse1.active()) {
            DM1->tblAdresse1.first();
            DM1->tblAdresse1.last();
        }
        Danach stamm{[] {
            DM1->tblLand1.close();
            DM1->tblvbn1.close();
        }};
        if (!oeffneStammtabellen({&DM1->tblLand1, &DM1->tblvbn1})) return;
        MeldungsText = datei + QStringLiteral("zu");
        DialogErfolg = tabelleDa(DM1->tblAdresse2, QStringLiteral("NEBENDAT"), MeldungsText);
        Danach zusatz{[] { CloseTabelle(DM1->tblAdresse2); }};
        AktAdr1Lfdnr = 0;
        LetzteLfdnr = 0;
        zeige(QStringLiteral("TNeueAdresse1"), this, QStringLiteral("neue Hauptadresse anlegen"), 0);
    }
    db::Query& q = DM1->tblQAdresse1;
    if (LetzteLfdnr > 0) {
        if (!q.active()) {
            ReopenListe();
            if (DM1->tblAdresse1.active() && !DM1->tblAdresse1.isEmpty()) ApplyFeldnamen(datei);
        }
        if (!q.active()) return;
        // The form leaves the key of the row it saved.
        positioniereAufAdresse(LetzteLfdnr);
    }
    EnableMenues();
    if (q.active()) {
        if (DM1->tblAdr2.active()) DM1->tblAdr2.refresh();
        // After a save only the saved row changed here: it was placed above.
        if (LetzteLfdnr <= 0) q.refresh();
    }
}

void TSeite01::MBAdrChange1Click() {
    const QString datei = AktuelleAdressDatei();
    if (datei.isEmpty() || !listeMitZeilen()) return;
    repaint();
    if (!(DialogErfolg = OpenFeldnamenTabellen(datei))) return;
    {
        Danach feldnamen{[this] { CloseFeldnamenTabellen(); }};
        Danach land{[] { DM1->tblLand1.close(); }};
        if (!oeffneStammtabellen({&DM1->tblLand1})) return;
        MeldungsText = datei + QStringLiteral("zu");
        DialogErfolg = tabelleDa(DM1->tblAdresse2, QStringLiteral("NEBENDAT"), MeldungsText);
        Danach zusatz{[] { CloseTabelle(DM1->tblAdresse2); }};
        LetzteLfdnr = 0;
        zeige(QStringLiteral("TNeueAdresse1"), this, QStringLiteral("aktuelle Adresse bearbeiten"), 1);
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
        CloseAdressDatei();
        OpenAdressDatei(datei);
        EnableMenues();
        if (q.active()) q.first();
        fokusAufListe();
    }
    if (q.active() && DM1->tblAdr2.active()) DM1->tblAdr2.refresh();
    EnableMenues();
}

void TSeite01::MBAdrCopy1Click() {
    const QString datei = AktuelleAdressDatei();
    if (datei.isEmpty() || !listeMitZeilen()) return;
    repaint();
    {
        SQLText = datei + QStringLiteral("nr");
        if (!(DialogErfolg = OpenTabelle(DM1->tblNummer1, QStringLiteral("NEBENDAT"), SQLText))) return;
        Danach nummer{[] { CloseTabelle(DM1->tblNummer1); }};
        if (!(DialogErfolg = tabelleDa(DM1->tblCheckNr1, QStringLiteral("ADRESSE"), datei))) return;
        Danach pruefung{[] { CloseTabelle(DM1->tblCheckNr1); }};
        if (!(DialogErfolg = OpenFeldnamenTabellen(datei))) return;
        Danach feldnamen{[this] {
            DM1->Table2.close();
            CloseFeldnamenTabellen();
        }};
        Danach stamm{[] {
            DM1->tblLand1.close();
            DM1->tblKoVg1.close();
            DM1->tblvbn1.close();
        }};
        if (!oeffneStammtabellen({&DM1->tblLand1, &DM1->tblKoVg1, &DM1->tblvbn1})) return;
        MeldungsText = datei + QStringLiteral("zu");
        DialogErfolg = tabelleDa(DM1->tblAdresse2, QStringLiteral("NEBENDAT"), MeldungsText);
        Danach zusatz{[] { CloseTabelle(DM1->tblAdresse2); }};
        AktAdr1Lfdnr = 0;
        LetzteLfdnr = 0;
        zeige(QStringLiteral("TNeueAdresse1"), this, QStringLiteral("aktuelle Hauptadresse kopieren"), 2);
    }
    // The form leaves the key of the copy it saved; cancelled after a refused customer number, the
    // key of the source.
    if (LetzteLfdnr > 0)
        positioniereAufAdresse(LetzteLfdnr);
    else if (AktAdr1Lfdnr > 0)
        positioniereAufAdresse(AktAdr1Lfdnr);
    EnableMenues();
}

void TSeite01::SpeedButton69Click() {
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
    // The window loads the picture named in AuswahlText.
    AuswahlText = pfad;
    zeige(QStringLiteral("TZeigKdBild1"), this);
}

// ---- delete ---------------------------------------------------------------------------------------

namespace {
// Stops before anything is deleted or copied when a dependent table of the file is missing.
bool nebentabellenDa(const QString& datei) {
    const QString fehlt = adressen::fehlendeNebentabelle(datei);
    if (fehlt.isEmpty()) return true;
    fehler(adressen::fehlendeTabelleText(fehlt));
    return false;
}
} // namespace

void TSeite01::MBAdrDel1Click() {
    repaint();
    const QString datei = AktuelleAdressDatei();
    db::Query& q = DM1->tblQAdresse1;
    if (datei.isEmpty() || !listeMitZeilen()) return;
    if (!nebentabellenDa(datei)) return;
    if (!ui::confirmDestructive(QStringLiteral("...aktuelle Adresse wirklich löschen?..."))) return;
    const qint64 schluessel = q.currentKey();
    {
        ui::HourglassGuard sanduhr;
        Danach liste{[this, datei] { nachLoeschen(datei, false); }};
        adressen::loescheAdresse(datei, schluessel);
    }
}

void TSeite01::allesichtbarenHauptadressenlschen1Click() {
    const QString datei = AktuelleAdressDatei();
    if (datei.isEmpty() || !listeMitZeilen()) return;
    if (!nebentabellenDa(datei) || !listeBearbeitbar(datei, QStringLiteral("gelöscht"))) return;
    if (!ui::confirmDestructive(QStringLiteral("...wirklich alle sichtbaren Hauptadressen löschen?.")))
        return;
    repaint();
    // Exactly the rows the list shows, the find bar's narrowing included.
    const std::vector<qint64> schluessel = DBGrid1->listedKeys();
    const qint64 gesamt = qint64(schluessel.size());
    db::AlleZeilenErgebnis e;
    {
        Danach liste{[this, datei] { nachLoeschen(datei, true); }};
        ui::ProgressDialog balken(this, QStringLiteral("Adressen werden gelöscht ..."));
        e = adressen::loescheAlle(datei, schluessel, &balken, true);
    }
    if (e.abgebrochen)
        info(QStringLiteral("Abgebrochen: %1 von %2 Adressen wurden gelöscht.")
                 .arg(text::count(e.erledigt), text::count(gesamt)));
}

void TSeite01::nachLoeschen(const QString& datei, bool alle) {
    db::Query& q = DM1->tblQAdresse1;
    if (q.active()) q.refresh();
    if (!q.active() || q.isEmpty()) {
        if (alle) {
            ReopenDatei();
        } else {
            CloseAdressDatei();
            OpenAdressDatei(datei);
        }
    }
    if (DM1->tblDoku1.active()) DM1->tblDoku1.refresh();
    if (DM1->tblKontakt1.active()) DM1->tblKontakt1.refresh();
    EnableMenues();
    if (q.active()) q.first();
    fokusAufListe();
}

// ---- copy into another address file -----------------------------------------------------------------

bool TSeite01::ChooseKopierZiel() {
    AuswahlText.clear();
    const int tag = zeige(QStringLiteral("THolCopyAdrDatei1"), this);
    return tag == 1 && !AuswahlText.isEmpty();
}

bool TSeite01::kopierZiel(QString& quelle, QString& ziel) {
    quelle = AktuelleAdressDatei();
    if (quelle.isEmpty() || !listeMitZeilen()) return false;
    if (!DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty()) return false;
    repaint();
    if (!ChooseKopierZiel()) return false;
    ziel = AuswahlText;
    // The picker refuses the open file; the name is checked here again, as the database sees it.
    const QString grund = adressen::pruefeKopierZiel(quelle, ziel);
    if (!grund.isEmpty()) {
        fehler(grund);
        return false;
    }
    repaint();
    return true;
}

void TSeite01::aktuelleAdresse1Click() {
    QString quelle, ziel;
    if (!kopierZiel(quelle, ziel)) return;
    {
        ui::HourglassGuard sanduhr;
        LetzteLfdnr = adressen::kopiereAdresse(quelle, ziel, DM1->tblQAdresse1.currentKey(),
                                               adressen::Nebendaten::Alle);
        AktAdr1Lfdnr = LetzteLfdnr;
    }
    repaint();
    info(QStringLiteral("...Adresse übertragen..."));
}

void TSeite01::kopiereAlleSichtbaren(bool mitNebendaten) {
    QString quelle, ziel;
    if (!listeMitZeilen() || !listeBearbeitbar(AktuelleAdressDatei(), QStringLiteral("kopiert"))) return;
    if (!kopierZiel(quelle, ziel)) return;
    const std::vector<qint64> schluessel = DBGrid1->listedKeys();
    const qint64 gesamt = qint64(schluessel.size());
    db::AlleZeilenErgebnis e;
    {
        Danach liste{[this] {
            if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
            EnableMenues();
            repaint();
        }};
        ui::ProgressDialog balken(this, QStringLiteral("Adressen werden kopiert ..."));
        e = adressen::kopiereAlle(
            quelle, ziel, schluessel,
            mitNebendaten ? adressen::Nebendaten::OhneUmsatz : adressen::Nebendaten::Keine, &balken, true);
    }
    SQLText = text::count(e.erledigt) + QStringLiteral(" Adressen übertragen");
    if (e.abgebrochen)
        SQLText = QStringLiteral("Abgebrochen: %1 von %2 Adressen übertragen")
                      .arg(text::count(e.erledigt), text::count(gesamt));
    info(SQLText);
}

void TSeite01::allesichtbarenAdressen1Click() {
    kopiereAlleSichtbaren(true);
}

void TSeite01::allesichtbarenAdressenohneNebendaten1Click() {
    kopiereAlleSichtbaren(false);
}

// ---- hand-over, resubmission, clipboard -------------------------------------------------------------

void TSeite01::aktuelleAdressen1Click() {
    repaint();
    zeige(QStringLiteral("TMoveToQd1"), this,
          QStringLiteral("...aktuelle Adresse nach Kalvors Quiddo übertragen..."), 0);
    fokusAufListe();
    repaint();
}

void TSeite01::allesichtbarenAdressen2Click() {
    repaint();
    zeige(QStringLiteral("TMoveToQd1"), this,
          QStringLiteral("...alle sichtbaren Adressen nach Kalvor´s Quiddo übertragen..."), 1);
    fokusAufListe();
    repaint();
}

namespace {
// The link number of the current address. An address without one gets the next number of the file's
// counter first, counter and row in one transaction, as a change of the address does: the
// resubmission writes the supplement row of that number, and number 0 is shared by every unnumbered
// address. 0 when the counter cannot be opened (after OpenTabelle's message).
qint64 linkNummerDerAktuellenAdresse(const QString& datei) {
    db::Query& q = DM1->tblQAdresse1;
    const qint64 nummer = q.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    if (nummer >= 1) return nummer;
    // Only a row of the file's own table can be numbered (not one of a list over several tables).
    if (!q.canModify() || q.baseTable().compare(datei, Qt::CaseInsensitive) != 0) {
        info(QStringLiteral("...bitte <laufende Nummer setzen> unter <Diverses> aufrufen..."));
        return 0;
    }
    const qint64 schluessel = q.currentKey();
    if (!OpenTabelle(DM1->tblNummer1, QStringLiteral("NEBENDAT"), datei + QStringLiteral("nr"))) return 0;
    Danach zaehler{[] { CloseTabelle(DM1->tblNummer1); }};
    db::Database& adressen = OffeneDatenbank("ADRESSE");
    Nummerierung e;
    adressen.aboutToWrite(datei, nullptr);
    {
        // The list's cursors learn of the row however the drawing ends.
        Danach gemeldet{[&] { adressen.rowPlaced(datei, nullptr, schluessel); }};
        nummeriereAdressen(DM1->tblNummer1, adressen, datei, {schluessel}, nullptr, e, 1);
    }
    return adressen
        .scalar(QStringLiteral("SELECT coalesce(Adr1Lfdnr, 0) FROM %1 WHERE rowid = :k")
                    .arg(db::quoteName(datei)),
                {{QStringLiteral(":k"), schluessel}})
        .toLongLong();
}
} // namespace

void TSeite01::MBWVL1Click() {
    repaint();
    if (!DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty() || !listeMitZeilen()) return;
    repaint();
    // The window finds the address's supplement row by its link number.
    LetzteLfdnr = linkNummerDerAktuellenAdresse(AktuelleAdressDatei());
    if (LetzteLfdnr < 1) return;
    zeige(QStringLiteral("TWVorlage1"), this);
    EnableMenues();
}

void TSeite01::MBaktWVLDel1Click() {
    if (!DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty() || !listeMitZeilen()) return;
    db::Query& q = DM1->tblQAdresse1;
    const qint64 n = q.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    DialogErfolg = q.fieldByName(QStringLiteral("WVLDa")).asBoolean();
    if (!DialogErfolg) {
        info(QStringLiteral("...für diese Adresse liegt keine Wiedervorlage vor..."));
        return;
    }
    {
        db::Bearbeitung b(q);
        q.fieldByName(QStringLiteral("WVLGrund")).setAsString(QString());
        q.fieldByName(QStringLiteral("WVLDa")).setAsBoolean(false);
        q.fieldByName(QStringLiteral("ADKontakt")).setAsDate(QDate(1950, 1, 1));
        q.fieldByName(QStringLiteral("WVLZeit")).setValue(QTime(0, 0));
        q.fieldByName(QStringLiteral("Erledigt")).setAsBoolean(false);
        b.post();
    }
    q.refresh();
    // An address that was never numbered has no supplement row of its own.
    if (n < 1) return;
    db::Table& zu = DM1->tblAsp1;
    if (!OpenTabelle(zu, QStringLiteral("NEBENDAT"), AktuelleAdressDatei() + QStringLiteral("zu"))) return;
    Danach schliessen{[] { CloseTabelle(DM1->tblAsp1); }};
    DialogErfolg = LocateFeldwert(zu, QStringLiteral("Adr1Lfdnr"), QString::number(n), false, 2);
    if (DialogErfolg) {
        db::Bearbeitung b(zu);
        zu.fieldByName(QStringLiteral("WVLGrund")).setAsString(QString());
        zu.fieldByName(QStringLiteral("Zeit")).setValue(QTime(0, 0));
        b.post();
        zu.refresh();
    }
    if (DM1->tblAdr2.active()) DM1->tblAdr2.refresh();
}

void TSeite01::MBADRZwAb1Click() {
    repaint();
    zeigeZwischenablage(this);
}
