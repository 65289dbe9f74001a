// View menu commands that fill the work tables: the turnover statistic (AW2) and the birthday
// list (a1aw1). The building lives in core (Umsatz, Geburtstage); here are the commands around it.
#include "mainwindow/Seite01.h"

#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Geburtstage.h"
#include "core/GetDatum1.h"
#include "core/Globfunk1.h"
#include "core/KalenderTexte.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "core/Umsatz.h"
#include "mainwindow/Modul.h"
#include "platform/db/BackgroundWork.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ProgressDialog.h"

#include <QProgressDialog>

namespace {

void fehler(const db::Error& e) {
    zeigeDbFehler(e);
}

// The sales view of each kind.
QString umsatzFenster(int art) {
    switch (art) {
    case umsatz::Einzeln:
        return QStringLiteral("TZeigUmsGesEin1");
    case umsatz::NachText:
        return QStringLiteral("TZeigUmsText1");
    default:
        return QStringLiteral("TZeigUmsGes1");
    }
}

// Closes the component and empties its table; the table stays bound. A million rows go on a worker
// while the window keeps painting.
void leeren(db::Table& t) {
    t.close();
    db::BackgroundWork::clearTable(OffeneDatenbank(t), t.tableName());
}

// The grand total of the running statistic (the builders are reached through TSeite01 methods without
// arguments); the command hands it to the view.
double& letzteUmsatzSumme() {
    static double summe = 0;
    return summe;
}

// The progress dialog of the running builder (the builders are reached through TSeite01 methods
// without arguments).
db::Progress*& laufenderBalken() {
    static db::Progress* b = nullptr;
    return b;
}

} // namespace

// --- turnover statistic ---

void TSeite01::Umsatzdaten1Click() {
    if (!DateiOffen || !dm1Bereit()) return;
    {
        ModalFenster<TGetDatum1> bereich(GetDatum1, new TGetDatum1());
        bereich->setWindowTitle(QStringLiteral("Umsatzdaten"));
        AbfrageOk = bereich.zeige() == QDialog::Accepted;
    }
    if (!AbfrageOk) return;
    const QDate von = DatumVon, bis = DatumBis;

    // The chooser answers the kind, -1 when left without OK.
    const int art = Fensterregister::instanz().zeige(QStringLiteral("TUmsKdWahl1"), this);
    MeldungsText = einstellung("ADatei") + QStringLiteral("uz");

    db::Table& aw2 = DM1->tblTable2;
    DialogErfolg = OpenTabelle(aw2, QStringLiteral("A1DAT"), QStringLiteral("AW2"));
    if (!DialogErfolg) return;
    try {
        // Whatever a run that ended early left behind goes first.
        leeren(aw2);
        aw2.open();
        if (art < umsatz::Einzeln || art > umsatz::NachText) {
            CloseTabelle(aw2);
            return;
        }
        bool gefuellt = false;
        ui::ProgressDialog balken(this, QStringLiteral("Umsatzdaten"));
        laufenderBalken() = &balken;
        struct Weg {
            ~Weg() { laufenderBalken() = nullptr; }
        } weg;
        switch (art) {
        case umsatz::Einzeln:
            gefuellt = BuildUmsatzEinzeln();
            break;
        case umsatz::Gesamt:
            gefuellt = BuildUmsatzGesamt();
            break;
        case umsatz::NachDatum:
            gefuellt = BuildUmsatzNachDatum();
            break;
        default:
            gefuellt = BuildUmsatzNachText();
            break;
        }
        if (gefuellt) {
            // The view reads AW2 itself; kind, range, total and file travel in the Aufruf.
            Fensterregister::Aufruf aufruf;
            aufruf.owner = this;
            aufruf.caption = umsatz::Titel(art, von, bis);
            aufruf.tag = art;
            aufruf.von = von;
            aufruf.bis = bis;
            aufruf.betrag = letzteUmsatzSumme();
            aufruf.datei = einstellung("ADatei");
            Fensterregister::instanz().zeige(umsatzFenster(art), aufruf);
            leeren(aw2);
        }
    } catch (const db::Error& e) {
        fehler(e);
    }
    CloseTabelle(aw2);
}

namespace {

bool buildUmsatz(int art) {
    return umsatz::Build(art, MeldungsText, DatumVon, DatumBis, hauptfensterModul().tblQuelle1,
                         DM1->tblAdresse1, DM1->tblTable2, letzteUmsatzSumme(), laufenderBalken());
}

} // namespace

bool TSeite01::BuildUmsatzEinzeln() {
    return buildUmsatz(umsatz::Einzeln);
}
bool TSeite01::BuildUmsatzGesamt() {
    return buildUmsatz(umsatz::Gesamt);
}
bool TSeite01::BuildUmsatzNachDatum() {
    return buildUmsatz(umsatz::NachDatum);
}
bool TSeite01::BuildUmsatzNachText() {
    return buildUmsatz(umsatz::NachText);
}

// --- birthday list ---

void TSeite01::Geburtstagsliste1Click() {
    repaint();
    if (!dm1Bereit()) return;
    try {
        DialogErfolg = ChooseGeburtsmonat();
        if (!DialogErfolg) return;
        repaint();
        DialogErfolg = FindGeburtstage();
        if (!DialogErfolg) return;
        repaint();
        db::Table& liste = hauptfensterModul().tblGebDat1;
        liste.setDatabaseName(QStringLiteral("A1DAT"));
        leeren(liste);
        liste.open();
        bool fertig = false;
        {
            ui::HourglassGuard sanduhr;
            ui::ProgressDialog balken(this, QStringLiteral("Geburtstagsliste"));
            laufenderBalken() = &balken;
            struct Weg {
                ~Weg() { laufenderBalken() = nullptr; }
            } weg;
            BuildGeburtstagsliste();
            fertig = !balken.cancelled();
        }
        DM1->tblQTable2.close();
        if (!fertig) {
            liste.close();
            return;
        }
        repaint();
        liste.close();
        Fensterregister::Aufruf aufruf;
        aufruf.owner = this;
        aufruf.caption = QStringLiteral("Geburtstagsliste - ") + GeburtsMonatName;
        aufruf.datei = einstellung("ADatei");
        Fensterregister::instanz().zeige(QStringLiteral("TZeigGebDaten1"), aufruf);
        leeren(liste);
    } catch (const db::Error& e) {
        DM1->tblQTable2.close();
        hauptfensterModul().tblGebDat1.close();
        fehler(e);
    }
}

bool TSeite01::ChooseGeburtsmonat() {
    GeburtsMonat = -1;
    GeburtsMonatName.clear();
    repaint();
    // The month question has no owner; it answers the month's index 0..11, -1 when cancelled.
    return SetzeGeburtsMonat(Fensterregister::instanz().zeige(QStringLiteral("TGetGebMonat1"), nullptr,
                                                              QStringLiteral("Geburtstagsliste"), -1));
}

bool TSeite01::FindGeburtstage() {
    const QString datei = einstellung("ADatei");
    if (datei.isEmpty()) return false;
    return geburtstage::Find(DM1->tblQTable2, datei, GeburtsMonat);
}

void TSeite01::BuildGeburtstagsliste() {
    geburtstage::Build(einstellung("ADatei"), GeburtsMonat, hauptfensterModul().tblGebDat1,
                       laufenderBalken());
}
