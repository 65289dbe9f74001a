#include "mainwindow/Oeffnen.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"

#include <QTabWidget>

namespace oeffnen {

namespace {
const QString kAdrDat = QStringLiteral("ADRDAT");
const QString kA1Dat = QStringLiteral("A1DAT");

void hinweis(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
}

int zeige(TSeite01& w, const char* klasse, int tag = 0) {
    return Fensterregister::instanz().zeige(QLatin1String(klasse), &w, QString(), tag);
}
} // namespace

void vorgabeNeuanlage(TSeite01& w) {
    if (!DM1->tblQAdresse1.active()) {
        hinweis(QStringLiteral("Vorbelegung ist nur bei geöffneter Adressdatei möglich!\n"));
        return;
    }
    if (DM1->tblEinst1.active()) DM1->tblEinst1.first();
    befehle::Tabellen t;
    if (!t.oeffne(DM1->tblvbn1, kAdrDat, QStringLiteral("a1vbn")) ||
        !t.oeffne(DM1->tblLand1, kAdrDat, QStringLiteral("a1lan")))
        return;
    zeige(w, "TVorgabeNeu1");
}

void vorgabeKopieren(TSeite01& w) {
    befehle::Tabellen t;
    if (!t.oeffne(DM1->tblKoVg1, kAdrDat, QStringLiteral("a1kovg1"))) return;
    zeige(w, "TKpVorgabe1");
}

void doppelteAdressen(TSeite01& w) {
    // -1 unless a field choice was confirmed.
    if (zeige(w, "TDubletten1", -1) != 1) {
        DM1->tblQDoppel1.close();
        return;
    }
    db::Query& liste = DM1->tblQAdresse1;
    AktAdr1Lfdnr =
        liste.active() && !liste.isEmpty() ? liste.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() : 0;
    {
        befehle::Tabellen t;
        if (t.oeffneNeben(DM1->tblNebenAdr2, QStringLiteral("Nn"))) zeige(w, "TDubletteAnzeige1");
        DM1->tblQDoppel1.close();
    }
    // Every address removed in the duplicate list: the (now empty) file is opened again.
    if (DM1->tblAdresse1.active()) DM1->tblAdresse1.refresh();
    if (!DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty()) {
        const QString datei = AktuelleAdressDatei();
        w.CloseAdressDatei();
        if (!datei.isEmpty()) w.OpenAdressDatei(datei);
    } else if (liste.active()) {
        liste.refresh();
    }
    w.EnableMenues();
    if (liste.active()) liste.first();
    if (w.cxPageControl1->currentIndex() == 0) w.DBGrid1->setFocus();
}

void eMailEinstellungen(TSeite01& w) {
    befehle::Tabellen t;
    if (!t.oeffne(DM1->tbleMail1, kAdrDat, QStringLiteral("a1eMail")) ||
        !t.oeffne(DM1->tbleMailLokal1, kA1Dat, QStringLiteral("eMailLokal")))
        return;
    zeige(w, "THeMailEinstellung1");
}

bool CheckTerminReihenfolge(TSeite01& w) {
    int anzahl = 0;
    try {
        anzahl = w.datenbanken()
                     .TdbDatabase2.scalar(QStringLiteral("SELECT COUNT(*) FROM \"a1termorder\""))
                     .toInt();
    } catch (const db::Error&) {
        anzahl = 0; // no order table yet: no order either
    }
    if (anzahl > 0) return true;
    MeldungsText = QStringLiteral("...die Benutzerreihenfolge wurde noch nicht festgelegt...\n\n") +
                   QStringLiteral("klicken Sie im Menü Diverses auf den Punkt\n\n") +
                   QStringLiteral(" Terminverwaltung - Benutzer\n\n") +
                   QStringLiteral("um dort die Benutzerreihenfolge festzulegen");
    hinweis(MeldungsText);
    return false;
}

void terminverwaltung(TSeite01& w) {
    if (!DateiOffen) return;
    if (!CheckTerminReihenfolge(w)) return;
    {
        befehle::Tabellen t;
        if (!t.oeffne(DM1->tblStTermin1, kA1Dat, QStringLiteral("stammtermin"))) return;
        if (!t.oeffne(DM1->tblcxTerm1, kAdrDat, QStringLiteral("TerminDev1"))) {
            // The program runs on: the other commands do not need the scheduler.
            hinweis(QStringLiteral("...kann Datei TerminDev1 nicht öffnen..."));
            return;
        }
        if (DM1->tblEinst1.active()) DM1->tblEinst1.first();
        if (!t.oeffne(DM1->tblBearb1, kAdrDat, QStringLiteral("a1bea"))) return;
        w.RefreshSeite();
        zeige(w, "TDevTerminverwaltung1", 0);
    }
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
}

void ressourcen(TSeite01& w) {
    befehle::Tabellen t;
    // A missing resource table is reported by the open; the window opens all the same.
    t.oeffne(DM1->tblDatei4, kAdrDat, QStringLiteral("ResourcesDev1"));
    t.oeffne(DM1->tblTable1, kAdrDat, QStringLiteral("ResourcesDev1"));
    if (!t.oeffne(DM1->tblStTermin1, kA1Dat, QStringLiteral("stammtermin"))) return;
    for (db::Table* s : {&DM1->tblEinst1, &DM1->tblStamm2})
        if (s->active()) s->first();
    zeige(w, "TResSourceListe1");
}

void aufgaben(TSeite01& w) {
    befehle::Tabellen t;
    if (!t.oeffne(DM1->tblDatei3, kAdrDat, QStringLiteral("Aufgabe1"))) {
        hinweis(QStringLiteral("...kann Datei Aufgabe1 nicht öffnen..."));
        return;
    }
    zeige(w, "TAufgabenliste1");
}

void stunden(TSeite01& w) {
    Datenbanken& d = w.datenbanken();
    if (!d.OpenStundenDatenbank()) return;
    struct Schliessen {
        Datenbanken& d;
        ~Schliessen() { d.CloseStundenDatenbank(); }
    } schliessen{d};
    befehle::Tabellen t;
    // A missing hours table ends the command with no message beyond the open's own.
    if (!t.oeffne(DM1->tblStdStamm1, QStringLiteral("ADRSTD"), QStringLiteral("StammStd")) ||
        !t.oeffne(DM1->tblStTermin1, kA1Dat, QStringLiteral("stammtermin")))
        return;
    const QString stdDatei = DM1->tblStdStamm1.fieldByName(QStringLiteral("StdDatei")).asString();
    if (stdDatei.isEmpty() || !t.oeffne(DM1->tblTable4, QStringLiteral("ADRSTD"), stdDatei)) return;
    zeige(w, "TStundenerfassung1");
    DM1->tblQStdVw1.close();
}

} // namespace oeffnen
