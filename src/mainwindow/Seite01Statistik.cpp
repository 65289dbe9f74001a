// View menu commands that fill the work tables: the turnover statistic (AW2) and the birthday
// list (a1aw1). The building lives in core (Umsatz, Geburtstage); here are the commands around it.
#include "mainwindow/Seite01.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Geburtstage.h"
#include "core/GetDatum1.h"
#include "core/Globfunk1.h"
#include "core/KalenderTexte.h"
#include "core/Shared.h"
#include "core/Umsatz.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ProgressDialog.h"

#include <QProgressDialog>

namespace {

constexpr int kRechtUmsatz = 105;     // bUms
constexpr int kRechtGeburtstage = 28; // bAGEBL

void fehler(const db::Error& e) {
    zeigeDbFehler(e);
}

// Closes the component and empties its table; the table stays bound.
void leeren(db::Table& t) {
    t.close();
    t.emptyTable();
}

// The progress dialog of the running builder (the builders are reached through TSeite01 methods
// without arguments).
db::Fortschritt*& laufenderBalken() {
    static db::Fortschritt* b = nullptr;
    return b;
}

} // namespace

std::function<void(QWidget*)>& TSeite01::umsatzArtWahl() {
    static std::function<void(QWidget*)> f;
    return f;
}

std::function<void(QWidget*, int, const QString&)>& TSeite01::umsatzAnsicht() {
    static std::function<void(QWidget*, int, const QString&)> f;
    return f;
}

std::function<int()>& TSeite01::geburtsMonatFrage() {
    static std::function<int()> f;
    return f;
}

std::function<void(QWidget*, const QString&)>& TSeite01::geburtstagsliste() {
    static std::function<void(QWidget*, const QString&)> f;
    return f;
}

// --- turnover statistic ---

void TSeite01::Umsatzdaten1Click() {
    if (!HasZugriffsrecht(kRechtUmsatz)) return;
    if (!DateiOffen || !dm1Bereit()) return;
    {
        TGetDatum1 bereich;
        bereich.setWindowTitle(QStringLiteral("Umsatzdaten"));
        AbfrageOk = ui::execModal(&bereich) == QDialog::Accepted;
    }
    if (!AbfrageOk) return;

    UmsatzAnsicht = -1;
    if (umsatzArtWahl()) umsatzArtWahl()(this);
    MeldungsText = einstellung("ADatei") + QStringLiteral("uz");

    db::Table& aw2 = DM1->tblTable2;
    DialogErfolg = OpenTabelle(aw2, QStringLiteral("A1DAT"), QStringLiteral("AW2"));
    if (!DialogErfolg) return;
    try {
        // Whatever a run that ended early left behind goes first.
        leeren(aw2);
        aw2.open();
        if (UmsatzAnsicht < 0) {
            CloseTabelle(aw2);
            return;
        }
        UmsatzSumme = 0;
        bool gefuellt = false;
        ui::ProgressDialog balken(this, QStringLiteral("Umsatzdaten"));
        laufenderBalken() = &balken;
        struct Weg {
            ~Weg() { laufenderBalken() = nullptr; }
        } weg;
        switch (UmsatzAnsicht) {
        case umsatz::Einzeln:
            gefuellt = BuildUmsatzEinzeln();
            break;
        case umsatz::Gesamt:
            gefuellt = BuildUmsatzGesamt();
            break;
        case umsatz::NachDatum:
            gefuellt = BuildUmsatzNachDatum();
            break;
        case umsatz::NachText:
            gefuellt = BuildUmsatzNachText();
            break;
        default:
            break;
        }
        if (gefuellt) {
            db::Table& ansicht = DM1->tblDatei2;
            DialogErfolg = OpenTabelle(ansicht, QStringLiteral("A1DAT"), QStringLiteral("AW2"));
            if (DialogErfolg) {
                MeldungsText = umsatz::Titel(UmsatzAnsicht, DatumVon, DatumBis);
                if (umsatzAnsicht()) umsatzAnsicht()(this, UmsatzAnsicht, MeldungsText);
                leeren(ansicht);
                CloseTabelle(ansicht);
            }
        }
    } catch (const db::Error& e) {
        fehler(e);
    }
    CloseTabelle(aw2);
}

namespace {

bool buildUmsatz(int art) {
    return umsatz::Build(art, MeldungsText, DatumVon, DatumBis, DM1->tblQuelle1, DM1->tblAdresse1,
                         DM1->tblTable2, UmsatzSumme, laufenderBalken());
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
    if (!HasZugriffsrecht(kRechtGeburtstage)) return;
    if (!dm1Bereit()) return;
    try {
        DialogErfolg = ChooseGeburtsmonat();
        if (!DialogErfolg) return;
        repaint();
        DialogErfolg = FindGeburtstage();
        if (!DialogErfolg) return;
        repaint();
        db::Table& liste = DM1->tblGebDat1;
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
            fertig = !balken.abgebrochen();
        }
        DM1->tblQTable2.close();
        if (!fertig) {
            liste.close();
            return;
        }
        repaint();
        liste.close();
        const QString caption = QStringLiteral("Geburtstagsliste - ") + GeburtsMonatName;
        AuswahlText = einstellung("ADatei");
        if (geburtstagsliste()) geburtstagsliste()(this, caption);
        leeren(liste);
    } catch (const db::Error& e) {
        DM1->tblQTable2.close();
        DM1->tblGebDat1.close();
        fehler(e);
    }
}

bool TSeite01::ChooseGeburtsmonat() {
    GeburtsMonat = -1;
    GeburtsMonatName.clear();
    repaint();
    const int tag = geburtsMonatFrage() ? geburtsMonatFrage()() : -1;
    if (tag < 0 || tag > 11) return false;
    db::Table& termin = DM1->tblStTermin1;
    termin.close();
    termin.setDatabaseName(QStringLiteral("A1DAT"));
    termin.open();
    termin.first();
    GeburtsMonat = qint16(tag + 1);
    GeburtsMonatName = GetMonatsname(termin, GeburtsMonat);
    termin.close();
    return true;
}

bool TSeite01::FindGeburtstage() {
    const QString datei = einstellung("ADatei");
    if (datei.isEmpty()) return false;
    return geburtstage::Find(DM1->tblQTable2, datei, GeburtsMonat);
}

void TSeite01::BuildGeburtstagsliste() {
    geburtstage::Build(einstellung("ADatei"), GeburtsMonat, DM1->tblGebDat1, laufenderBalken());
}
