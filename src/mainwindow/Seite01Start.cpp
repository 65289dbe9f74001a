// The start sequence of the main window and the working tables it opens.
#include "mainwindow/Seite01.h"

#include "basis/Installation.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Luftholen.h"
#include "core/Pfade.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "core/report/Catalogue.h"
#include "core/report/LLJob.h"
#include "mainwindow/Modul.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/Job.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>

#include <new>

namespace {

using ui::info;

// Opens a working table; on failure its own message and false, and the start goes on.
bool oeffneArbeitsTabelle(db::Table& t, const QString& alias, const QString& meldung,
                          bool ersteZeile = true) {
    try {
        t.close();
        t.setDatabaseName(alias);
        t.open();
        if (ersteZeile) t.first();
        return true;
    } catch (const db::Error&) {
        info(meldung);
        return false;
    }
}

bool feld(db::Table& t, const char* name) {
    t.first();
    return t.fieldByName(QLatin1String(name)).asBoolean();
}

// After a log-in or log-out the list follows the log-in now in force: the open file's whole list (with
// "own addresses only" just the editor's), by name, as "Alle zeigen" shows it.
void listeNachAnmeldung(TSeite01& w) {
    if (!DM1 || !DM1->tblQAdresse1.active()) return;
    w.DBGrid1->clearSorting(false);
    w.ReloadListe(AktuelleAdressDatei());
    w.SortListe(QStringLiteral("Name"), false);
    w.RestoreListenLayout();
    w.BindKartenansicht();
    w.EnableMenues();
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
}

// Holds the window's paints while the start restores the list and its layout: the turns between the
// steps paint nothing half-restored, and the window is painted once when the hold ends.
class Malpause {
public:
    explicit Malpause(QWidget* w) : m_w(w), m_war(!w->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        m_w->setUpdatesEnabled(false);
    }
    ~Malpause() { ende(); }
    Malpause(const Malpause&) = delete;
    Malpause& operator=(const Malpause&) = delete;
    void ende() {
        if (m_w) m_w->setUpdatesEnabled(m_war);
        m_w = nullptr;
    }

private:
    QWidget* m_w;
    bool m_war;
};

} // namespace

void TSeite01::richteAnwendungEin() {
    // No display name: the platform would append it to every title ("... - Kunden — Kalvors Belvana").
    QCoreApplication::setApplicationName(QStringLiteral("Kalvors Belvana"));
}

void TSeite01::FormActivate() {
    // The start lets the window paint while it waits (a key being derived, keys being read): an
    // activation arriving meanwhile runs after it, never inside it.
    static bool laeuft = false;
    if (laeuft) {
        QMetaObject::invokeMethod(this, &TSeite01::FormActivate, Qt::QueuedConnection);
        return;
    }
    const QScopedValueRollback<bool> start(laeuft, true);
    // A start called directly takes the place of the one the first show would queue: that one, run
    // later from whatever event loop comes first, would free the data module under running code.
    m_aktiviert = true;
    m_startAusstehend = false;
    TabellenLevel = 4;
    ProgrammStart = true;
    StartProgramm();
}

void TSeite01::StartProgramm() {
    m_gestoppt = false;
    m_beendet = false;
    schritt(QStringLiteral("StartProgramm"));
    // Every step asks for a paint with the next turn of the event loop, never paints the whole window
    // itself: a start of many steps would otherwise hold the window for a paint each.
    update();
    cxPageControl1->setCurrentIndex(0);
    ProduktTitel = QStringLiteral("Kalvors Belvana");
    try {
        CreateDatenmodul1();
        OpenSteuerDatenbank();
        SetArbeitsVerzeichnis();

        schritt(QStringLiteral("OpenEinstellungen"));
        installation::oeffneEinstellungen(DM1->tblEinst1);

        HandleErstStart();
        OpenLokaleDatenbank();
        OpenAdressDatenbank();
        OpenNebenDatenbank();
        OpenAdressDateienDatenbank();
        // What an interrupted creation or a lost file left incomplete is made whole again, empty.
        NebenTabellenBeimStartErgaenzen();

        schritt(QStringLiteral("OpenAnmeldung"));
        DM1->tblPro1.close();
        DM1->tblPro1.setDatabaseName(QStringLiteral("A1DAT"));
        DM1->tblPro1.open();
        QApplication::restoreOverrideCursor();

        // A re-run opens a new report job; the previous one is released first.
        schritt(QStringLiteral("OpenLLJob"));
        if (DruckJob > 0) report::closeJob(DruckJob);
        OpenLLJob(DruckJob, -1);

        DM1->tblPro1.close();
        update();
        OpenArbeitsTabellen();
    } catch (const ProgrammEnde& e) {
        beendeProgramm(e.exitCode);
    } catch (const db::Error& e) {
        // The window stays open without data; a failure no step has shown yet is shown here, once.
        m_gestoppt = true;
        schritt(QStringLiteral("Abbruch"));
        if (!e.reported()) zeigeDbFehler(e);
        EnableDateiBefehle(false);
    }
}

void TSeite01::beendeProgramm(int exitCode) {
    schritt(QStringLiteral("ProgrammEnde"));
    m_gestoppt = true;
    m_beendet = true; // data module 1 is gone: the shutdown has nothing to store
    m_programmEnde = exitCode;
    m_schliessenErlaubt = true;
    QCoreApplication::exit(exitCode);
    close();
}

void TSeite01::CreateDatenmodul1() {
    schritt(QStringLiteral("CreateDatenmodul1"));
    // The instance of an earlier run goes; every window works on the new one.
    try {
        m_dm1.erzeugen();
        // The list's count arrives with its last key: an open, a sort or a view shows its first
        // screen before that.
        connect(&DM1->tblQAdresse1, &db::DataSet::keysLoaded, this, [this] {
            if (!DateiOffen || !DM1 || !DM1->tblQAdresse1.active()) return;
            AnzahlAdressen = DM1->tblQAdresse1.recordCount();
            updateStatus();
        });
    } catch (const std::bad_alloc&) {
        ui::MessageDlg(QStringLiteral("Kann Datenmodul 1 nicht öffnen.\n\n"), ui::MsgType::Error, ui::mbOk);
        throw db::Error(QStringLiteral("Kann Datenmodul 1 nicht öffnen."));
    }
}

void TSeite01::OpenSteuerDatenbank() {
    schritt(QStringLiteral("OpenSteuerDatenbank"));
    m_db.OpenSteuerDatenbank();
}

void TSeite01::SetArbeitsVerzeichnis() {
    schritt(QStringLiteral("SetArbeitsVerzeichnis"));
    ArbeitsVerzeichnis = QDir::currentPath();
    DatenVerzeichnis = QDir(ArbeitsVerzeichnis).filePath(QStringLiteral("Daten"));
    // The report designer's sample picture lies in the data folder.
    catalogue::setSampleFolder(DatenVerzeichnis);
    update();
}

void TSeite01::HandleErstStart() {
    schritt(QStringLiteral("HandleErstStart"));
    db::Table& einst = DM1->tblEinst1;
    einst.first();
    if (!einst.fieldByName(QStringLiteral("FStart")).asBoolean()) return;
    SetupPfade();
    einst.first();
    einst.edit();
    einst.fieldByName(QStringLiteral("FStart")).setAsBoolean(false);
    einst.post();
    einst.refresh();
}

void TSeite01::SetupPfade() {
    schritt(QStringLiteral("SetupPfade"));
    ::SetupPfade();
}

void TSeite01::OpenLokaleDatenbank() {
    schritt(QStringLiteral("OpenLokaleDatenbank"));
    m_db.OpenLokaleDatenbank();
}

void TSeite01::OpenAdressDatenbank() {
    schritt(QStringLiteral("OpenAdressDatenbank"));
    m_db.OpenAdressDatenbank();
}

void TSeite01::OpenNebenDatenbank() {
    schritt(QStringLiteral("OpenNebenDatenbank"));
    m_db.OpenNebenDatenbank();
}

void TSeite01::OpenAdressDateienDatenbank() {
    schritt(QStringLiteral("OpenAdressDateienDatenbank"));
    m_db.OpenAdressDateienDatenbank();
}

void TSeite01::OpenArbeitsTabellen() {
    schritt(QStringLiteral("OpenArbeitsTabellen"));
    DM1->tblDatei3.close();
    DM1->tblDatei3.setDatabaseName(QString());
    DM1->tblDatei3.setTableName(QString());

    // 2. The tables that stay open until the shutdown, each guarded by itself.
    const QString np = einstellung("NPDaten");
    const QString lp = einstellung("LPDaten");
    DM1->tblEinst1.setPassword(installation::tablePassword());
    oeffneArbeitsTabelle(DM1->tblEinst1, QStringLiteral("STEUERDAT"),
                         QStringLiteral("DM1->tblEinst1: ") + ArbeitsVerzeichnis);
    oeffneArbeitsTabelle(DM1->tblPro1, QStringLiteral("A1DAT"), QStringLiteral("DM1->tblPro1 ") + lp, false);
    oeffneArbeitsTabelle(DM1->tblZgr3, QStringLiteral("ADRDAT"), QStringLiteral("DM1->tblZgr3 ") + np);
    oeffneArbeitsTabelle(DM1->tblStamm1, QStringLiteral("ADRDAT"), QStringLiteral("DM1->tblStamm1 ") + np);
    DM1->tblStamm2.setTableName(QStringLiteral("a1stamm2"));
    oeffneArbeitsTabelle(DM1->tblStamm2, QStringLiteral("A1DAT"), QStringLiteral("DM1->tblStamm2 ") + lp);
    oeffneArbeitsTabelle(DM1->tblPro2, QStringLiteral("A1DAT"), QStringLiteral("DM1->tblPro2 ") + lp);
    // The reminder tables come with the calendar; until they are in the database they are left closed.
    if (m_db.TdbDatabase3.tableExists(hauptfensterModul().tblAlarm1.tableName()))
        oeffneArbeitsTabelle(hauptfensterModul().tblAlarm1, QStringLiteral("ADRDAT"),
                             QStringLiteral("DM1->tblAlarm1 ") + np);
    if (m_db.TdbDatabase3.tableExists(tblAlarm2.tableName()))
        oeffneArbeitsTabelle(tblAlarm2, QStringLiteral("ADRDAT"), QStringLiteral("tblAlarm2 ") + np);

    db::Table& st2 = DM1->tblStamm2;
    // Until the list stands as it was left, the window is not painted; between the long steps the
    // event loop gets its turn.
    Malpause pause(this);
    // 3.
    RTasteAktiv = feld(st2, "RTaste");
    ui::setEnterMovesNext(RTasteAktiv);
    // 4., 5.
    update();
    cxPageControl1->setCurrentIndex(0);
    DBGrid1->setFocus();
    st2.first();
    const int farbe = st2.fieldByName(QStringLiteral("AdColor")).asInteger();
    if (farbe >= 0) {
        // Stored as blue-green-red, as the settings dialog writes it; 0 is black. The text keeps
        // its contrast on a dark colour.
        const QColor grund(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
        QPalette p = DBGrid1DBTableView1->palette();
        p.setColor(QPalette::Base, grund);
        p.setColor(QPalette::AlternateBase, grund.lightness() < 128 ? grund.lighter(130) : grund.darker(106));
        p.setColor(QPalette::Text, grund.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
        DBGrid1DBTableView1->setPalette(p);
    }
    // 6. - 8.
    SetSuchleiste(feld(st2, "SLeiste"));
    update();
    ApplyAnsichtOptionen();
    ResetListenStatus();
    ApplyListenOptionen();
    // 9.
    st2.first();
    const QString letzte = st2.fieldByName(QStringLiteral("ADatei")).asString();
    if (!letzte.isEmpty()) {
        OpenAdressDatei(letzte);
        // What ended the program meanwhile (its end asked for through the window system) ends the start.
        luftHolen();
        if (!dm1Bereit()) return;
        RestoreFensterZustand();
        luftHolen();
        if (!dm1Bereit()) return;
    }
    // 10., 11.
    update();
    EnableMenues();
    EnableAnmeldeBefehle();
    luftHolen();
    if (!dm1Bereit()) return;
    // Messages and the log-in window come over the window as it now stands.
    pause.ende();
    update();
    if (letzte.isEmpty()) info(QStringLiteral("Sie haben noch keine Adressdatei geöffnet.\n"));
    // 12.
    Timer1.stop();
    Timer2.stop();
    // 13. A log-in that fails closes the window; nothing after it may run.
    CheckAnmeldungBeimStart();
    if (m_gestoppt || !DM1) return;
    // 14.
    update();
    RestoreDetailLayouts();
    ApplyTabRechte();
    // 15.
    if (feld(DM1->tblStamm2, "StartTg")) {
        if (oeffneArbeitsTabelle(DM1->tblStammT1, QStringLiteral("A1DAT"),
                                 QStringLiteral("Datei stammtermin nicht gefunden"))) {
            if (ProgrammStart) ShowTagesUebersichtBeimStart();
            DM1->tblStammT1.close();
        }
    }
    // 16. The saved page comes back at every start.
    DM1->tblStamm2.first();
    const int seite = DM1->tblStamm2.fieldByName(QStringLiteral("KBox")).asInteger();
    if (seite >= 0 && seite < cxPageControl1->count()) cxPageControl1->setCurrentIndex(seite);
    if (cxPageControl1->currentIndex() == 0) {
        cxPageControl1->setCurrentIndex(1);
        cxPageControl1->setCurrentIndex(0);
    }
    // 17., 18.
    DBGrid1->update();
    SyncKartenfelderMitSpalten();
    update();
    schritt(QStringLiteral("Bereit"));
}

void TSeite01::ApplyMenueHaken() {
    if (!dm1Bereit() || !DM1->tblStamm2.active()) return;
    db::Table& st2 = DM1->tblStamm2;
    const char* const haken[][2] = {{"BZB", "SWZeigBearb1"},     {"BSWA", "SWSuchAWertVg1"},
                                    {"BSWB", "SWSuchBWertVg1"},  {"CAlarm", "SWTerEr1"},
                                    {"ZDLeiste", "SWZDLeiste1"}, {"BBLeiste", "Buchstabenleistezeigen1"}};
    for (const auto& h : haken)
        if (QAction* a = action(QLatin1String(h[1]))) a->setChecked(feld(st2, h[0]));
    if (QAction* a = action(QStringLiteral("Buchstabenleiste1"))) a->setChecked(feld(st2, "BBLeiste"));
    ShowBearbeiterFeld();
}

void TSeite01::ApplyAnsichtOptionen() {
    if (!dm1Bereit() || !DM1->tblStamm2.active()) return;
    ApplyMenueHaken();
    db::Table& st2 = DM1->tblStamm2;
    Panel3->setVisible(feld(st2, "BBLeiste"));
    if (QAction* a = action(QStringLiteral("PMSuchleiste1"))) a->setChecked(feld(st2, "SLeiste"));
    const QAction* zd = action(QStringLiteral("SWZDLeiste1"));
    Panel7->setVisible(zd ? zd->isChecked() : feld(st2, "ZDLeiste"));
}

void TSeite01::ApplyListenOptionen() {
    if (!dm1Bereit() || !DM1->tblStamm2.active()) return;
    db::Table& st2 = DM1->tblStamm2;
    ApplyMenueHaken();
    cxPageControl1->setCurrentIndex(0);
    // An unreadable logo file leaves the logo away; the start goes on.
    const QString logo = st2.fieldByName(QStringLiteral("ELPfad")).asString();
    QPixmap bild;
    if (feld(st2, "ELogo") && !logo.isEmpty() && bild.load(logo)) {
        LogoImage1->setPixmap(bild.scaledToHeight(32, Qt::SmoothTransformation));
        LogoImage1->setVisible(true);
    } else {
        LogoImage1->clear();
        LogoImage1->setVisible(false);
    }
    // 0 is valid: the grid then holds its smallest window of rows.
    DBGrid1->setGridModeBufferCount(qMax(0, st2.fieldByName(QStringLiteral("GMBC")).asInteger()));
    SetSuchleiste(feld(st2, "SLeiste"));
    update();
}

void TSeite01::ResetListenStatus() {
    DateiOffen = false;
    AnzahlAdressen = 0;
    ListeNichtLeer = false;
    ListeNichtLeer2 = false;
}

void TSeite01::RestoreFensterZustand() {
    schritt(QStringLiteral("RestoreFensterZustand"));
    update();
    if (OpenTabelle(DM1->Table1, QStringLiteral("A1DAT"), QStringLiteral("a1stamm2"))) {
        DM1->Table1.first();
        if (DM1->Table1.fieldByName(QStringLiteral("WsState")).asBoolean())
            showNormal();
        else
            showMaximized();
        CloseTabelle(DM1->Table1);
    }
    update();
    DBGrid1->clearSorting();
    RestoreListenLayout();
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
    RefreshEinstellungen();
}

void TSeite01::RefreshEinstellungen() {
    if (dm1Bereit() && DM1->tblStamm2.active()) DM1->tblStamm2.refresh();
}

void TSeite01::CheckAnmeldungBeimStart() {
    schritt(QStringLiteral("CheckAnmeldungBeimStart"));
    if (feld(DM1->tblStamm2, "PwStart")) MDBeAn1Click();
}

void TSeite01::MDBeAn1Click() {
    Anmelden(true);
}

void TSeite01::SpBtnBeArbAn1Click() {
    Anmelden(false);
}

void TSeite01::Anmelden(bool listeNeu) {
    schritt(QStringLiteral("MDBeAn1Click"));
    DialogErfolg = false;
    // The log-in window's opener answers 2 when there is no editor: nobody needs to log in, and
    // the log-in record stays as it is. Not registered (-1): nobody can log in.
    const int ergebnis = Fensterregister::instanz().zeige(QStringLiteral("TGetBearbeiter1"), this);
    if (ergebnis == 2) return;
    if (DM1->tblPro2.active()) {
        DM1->tblPro2.refresh();
        DM1->tblPro2.first();
    }
    EnableMenues();
    if (DialogErfolg) {
        cxPageControl1->setCurrentIndex(0);
        if (DM1->tblAdr2.active()) DM1->tblAdr2.refresh();
        ApplyTabRechte();
        // The list follows the new editor's own-addresses switch at once.
        if (listeNeu) listeNachAnmeldung(*this);
        ShowBearbeiterFeld();
        update();
        return;
    }
    info(QStringLiteral("...es wurde kein Bearbeiter angemeldet..."));
    cxPageControl1->setCurrentIndex(0);
    m_gestoppt = true;
    m_schliessenErlaubt = true;
    close();
}

void TSeite01::MDBeAb1Click() {
    schritt(QStringLiteral("MDBeAb1Click"));
    db::Table& pro = DM1->tblPro1;
    pro.first();
    if (!pro.isEmpty()) {
        db::EditGuard b(pro);
        pro.fieldByName(QStringLiteral("PwVor")).setAsBoolean(false);
        pro.fieldByName(QStringLiteral("LLfdnr")).setAsInteger(0);
        pro.fieldByName(QStringLiteral("PName")).setAsString(QString());
        pro.fieldByName(QStringLiteral("Status")).setAsBoolean(true);
        b.post();
    }
    if (DM1->tblPro2.active()) {
        DM1->tblPro2.refresh();
        DM1->tblPro2.first();
    }
    EnableMenues();
    ShowBearbeiterFeld();
    // A new log-in rebuilds the list itself; otherwise it shows again what the logged-out editor's
    // restriction hid. The tabs keep the logged-out editor's rights until the next log-in.
    if (feld(DM1->tblStamm2, "PwStart"))
        MDBeAn1Click();
    else
        listeNachAnmeldung(*this);
}

void TSeite01::DivMenBearbeiter1Click() {
    Fensterregister::instanz().zeige(QStringLiteral("TBearbeiter1"), this);
}

void TSeite01::MDZugriffsrechte1Click() {
    // The opener asks for the log-in and the right, and opens the check's rights table again.
    if (Fensterregister::instanz().zeige(QStringLiteral("TZugriffverwaltung1"), this) != 1) return;
    // Own rights saved with "own addresses only" restrict the list at once.
    listeNachAnmeldung(*this);
    ApplyTabRechte();
    update();
}

void TSeite01::ApplyTabRechte() {
    schritt(QStringLiteral("ApplyTabRechte"));
    const std::pair<int, const char*> tabs[] = {{100, "Notiz"}, {101, "Dokumente"}, {102, "Kontakte"}};
    for (const auto& [recht, tab] : tabs) {
        bool erlaubt = false;
        if (dm1Bereit()) {
            try {
                erlaubt = ::HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, quint16(recht), false);
            } catch (const db::Error&) {
                erlaubt = false; // an unreadable rights table grants nothing
            }
        }
        setDetailTabSichtbar(QLatin1String(tab), erlaubt);
    }
    cxPageControl2->update();
}

void TSeite01::ShowTagesUebersichtBeimStart() {
    schritt(QStringLiteral("ShowTagesUebersichtBeimStart"));
    DatumVon = QDate::currentDate();
    // The calendar builds today's overview and shows it; Tag 1: an empty day says so, and the work
    // table is emptied afterwards.
    Fensterregister::Aufruf aufruf;
    aufruf.owner = this;
    aufruf.tag = 1;
    aufruf.von = DatumVon;
    if (DM1 && DM1->tblAdresse1.active()) aufruf.datei = DM1->tblAdresse1.tableName();
    Fensterregister::instanz().zeige(QStringLiteral("TZeigTagesUebersicht1"), aufruf);
}

// SyncKartenfelderMitSpalten: Seite01Karten.cpp

void TSeite01::ShowBearbeiterFeld() {
    if (!dm1Bereit() || !DM1->tblStamm2.active()) return;
    const bool zeigen = feld(DM1->tblStamm2, "BZB");
    // A widget on a tool bar is shown and hidden through its action.
    for (QAction* a : m_bearbeiterFeld)
        a->setVisible(zeigen);
    QString name;
    if (DM1->tblPro2.active()) {
        try {
            DM1->tblPro2.first();
            name = DM1->tblPro2.fieldByName(QStringLiteral("PName")).asString();
        } catch (const db::Error&) {
        }
    }
    cxDBTextEdit74->setText(name);
}
