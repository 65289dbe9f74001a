/*
 * Scans an address file for groups of addresses that agree in the chosen fields and shows one
 * group at a time for deleting or changing. Starting reads the file into m_lauf in a worker, then
 * each pass moves m_lauf to its next group, and zeigeGruppe() queries that group's rows into
 * tblQDoppel1 for the grid and navigator. Deleting or changing an address tells m_lauf first and
 * then shows the group again, so the scan position and the display stay in step. The enabled state
 * of the buttons marks the phase, idle or group shown, and also decides whether the shortcut keys
 * act.
 */
#include "search/DubletteAnzeige1.h"

#include "addresses/AdressenLoeschen.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/OffThread.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kDurchsucht = QStringLiteral("...gesamter Datenbestand wurde durchsucht...");
const QString kFehler = QStringLiteral("...es ist ein Fehler aufgetreten...");

// The symbol is a bare file name: "suchen" becomes ":/icons/suchen.svg". Caption and hint are
// decoded as UTF-8 because they contain umlauts; the object name and symbol are plain ASCII.
QToolButton* knopf(QWidget* parent, const char* name, const char* text, const char* hint,
                   const char* symbol) {
    QToolButton* b = ui::toolButton(
        QString::fromUtf8(text), QLatin1String(name), parent, QString::fromUtf8(hint),
        QStringLiteral(":/icons/%1.svg").arg(QLatin1String(symbol)), Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(86);
    return b;
}

QList<grid::Column> spalten() {
    struct S {
        const char* feld;
        const char* titel;
        int breite;
    };
    static const S s[] = {{"Firma1", "Firma 1", 210},
                          {"Firma2", "Firma 2", 140},
                          {"Branche", "", 110},
                          {"Abteilung", "", 110},
                          {"Titel", "", 60},
                          {"Anrede", "", 70},
                          {"Vorname", "", 100},
                          {"Name", "", 120},
                          {"BAnrede", "Briefanrede", 140},
                          {"Land", "", 90},
                          {"BLand", "Bundesland", 110},
                          {"Plz", "", 60},
                          {"Ort", "", 110},
                          {"Strasse", "Straße", 140},
                          {"Postfach", "", 80},
                          {"PlzP", "Postfach-Plz", 90},
                          {"SuchwertA", "Suchwert A", 100},
                          {"SuchwertB", "Suchwert B", 100},
                          {"Gruppe", "", 90},
                          {"KdNr", "Kundennr.", 80},
                          {"Fon1", "Fon 1", 110},
                          {"Fon2", "Fon 2", 110},
                          {"Fax1", "Fax 1", 110},
                          {"Fax2", "Fax 2", 110},
                          {"Mobil1", "Mobil 1", 110},
                          {"Mobil2", "Mobil 2", 110},
                          {"EMail1", "eMail 1", 160},
                          {"EMail2", "eMail 2", 160},
                          {"Internet1", "Internet 1", 160},
                          {"Internet2", "Internet 2", 160}};
    QList<grid::Column> c;
    for (const S& x : s) {
        grid::Column col(x.feld, x.titel);
        col.width = x.breite;
        // The field name is wrapped for the comparisons below, since == on two const char* would
        // compare addresses instead of text.
        const QString f = QLatin1String(x.feld);
        if (f == QLatin1String("Plz") || f == QLatin1String("Postfach") || f == QLatin1String("PlzP") ||
            f == QLatin1String("KdNr"))
            col.alignment = Qt::AlignCenter;
        c << col;
    }
    return c;
}

} // namespace

// m_felder is kept beside m_lauf because a restart or a failed reading replaces m_lauf with a new
// Suchlauf built from the same fields.
TDubletteAnzeige1::TDubletteAnzeige1(QWidget* owner, const QString& datei, const dubletten::Auswahl& felder)
    : ui::Form(owner), m_datei(datei), m_felder(felder), m_lauf(felder) {
    setObjectName(QStringLiteral("DubletteAnzeige1"));
    setWindowTitle(QStringLiteral("doppelte Adressen"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("Panel1"));
    SpBtnDel1 = knopf(leiste, "SpBtnDel1", "&Löschen", "aktuellen Datensatz löschen (Entf)", "loeschen");
    SpBtnSearch1 =
        knopf(leiste, "SpBtnSearch1", "&Suchen starten", "Suche nach doppelte Adressen starten", "suchen");
    SpBtnSearchW1 = knopf(leiste, "SpBtnSearchW1", "&Weitersuchen",
                          "Suche nach doppelten Adressen fortsetzen (Leertaste)", "alle");
    SpBtnSuchAbr1 = knopf(leiste, "SpBtnSuchAbr1", "&Abbuch", "Suche abbrechen", "ende");
    SpBtnEdit1 = knopf(leiste, "SpBtnEdit1", "Ändern", "", "aendern");
    AdvToolButton1 =
        knopf(leiste, "AdvToolButton1", "Zurück", "Suche nach doppelten Adressen beenden", "zurueck");
    Edit1 = new QLineEdit(leiste);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    // The counter must not take the focus, or Space and Del would go to it instead of to the grid
    // and the shortcuts.
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setFixedWidth(90);
    DBNavigator1 = new grid::Navigator(leiste);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setInfoVisible(false);
    DBNavigator1->setDataSet(&tblQDoppel1);
    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {SpBtnDel1, SpBtnSearch1, SpBtnSearchW1, SpBtnSuchAbr1, SpBtnEdit1, AdvToolButton1})
        leisteLay->addWidget(b);
    leisteLay->addSpacing(12);
    leisteLay->addWidget(Edit1);
    leisteLay->addSpacing(12);
    leisteLay->addWidget(DBNavigator1);
    leisteLay->addStretch();

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(spalten());
    DBGrid1->setEmptyText(QStringLiteral("<...keine Daten vorhanden...>"));
    DBGrid1->setFindPanelVisible(false);
    DBGrid1->setNavigatorVisible(false);
    DBGrid1->setAutoSortQuery(true);
    DBGrid1->setDataSet(&tblQDoppel1);
    // Key presses reach the focused grid view before the window, so the filter lets Space, Del and
    // Ctrl+A act before the view uses them itself.
    DBGrid1->view()->installEventFilter(this);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(ProgressBar1);
    resize(1100, 520);

    connect(SpBtnDel1, &QToolButton::clicked, this, &TDubletteAnzeige1::SpBtnDel1Click);
    connect(SpBtnSearch1, &QToolButton::clicked, this, &TDubletteAnzeige1::SpBtnSearch1Click);
    connect(SpBtnSearchW1, &QToolButton::clicked, this, &TDubletteAnzeige1::SpBtnSearchW1Click);
    connect(SpBtnSuchAbr1, &QToolButton::clicked, this, &TDubletteAnzeige1::SpBtnSuchAbr1Click);
    connect(SpBtnEdit1, &QToolButton::clicked, this, &TDubletteAnzeige1::SpBtnEdit1Click);
    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    ShowIdleButtons();
}

TDubletteAnzeige1::~TDubletteAnzeige1() {
    // The query is a member and is destroyed before the child widgets, which live until the
    // QWidget base class is torn down. Grid and navigator are therefore detached here, so that
    // neither keeps a pointer to a query that is gone.
    DBGrid1->setDataSet(nullptr);
    DBNavigator1->setDataSet(nullptr);
}

void TDubletteAnzeige1::FormActivate() {
    ProgressBar1->hide();
    DBGrid1->clearSorting(false);
    // zeigeGruppe() takes its order from the grid's sort keys, so this makes the first group
    // appear sorted by Firma1.
    DBGrid1->setSort(QStringLiteral("Firma1"), Qt::AscendingOrder, false);
    m_lauf = dubletten::Suchlauf(m_felder);
    DBGrid1->view()->setFocus();
    ShowIdleButtons();
    Edit1->hide();
    Edit1->clear();
}

// Idle means that only a new start is possible. "Zurück" is in neither button set and stays usable
// throughout.
void TDubletteAnzeige1::ShowIdleButtons() {
    SpBtnSearch1->setEnabled(true);
    for (QToolButton* b : {SpBtnSearchW1, SpBtnDel1, SpBtnSuchAbr1, SpBtnEdit1})
        b->setEnabled(false);
}

void TDubletteAnzeige1::ShowGroupButtons() {
    SpBtnSearch1->setEnabled(false);
    for (QToolButton* b : {SpBtnSearchW1, SpBtnDel1, SpBtnSuchAbr1, SpBtnEdit1})
        b->setEnabled(true);
}

void TDubletteAnzeige1::SpBtnSearch1Click() {
    if (!SpBtnSearch1->isEnabled()) return;
    // A bar left from a scan that ended on an error starts again from nothing.
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Edit1->show();
    Edit1->clear();
    tblQDoppel1.close();
    // Read once per start and kept in the member, because the later passes need the same value in
    // zeigeGruppe() and geaendert().
    m_anmeldung = dubletten::leseAnmeldung();
    bool gelesen = false;
    try {
        ui::ProgressDialog fortschritt(this, QStringLiteral("Adressen werden gelesen ..."));
        // On a connection of its own in a worker: the window keeps painting and "Abbrechen" stops it.
        const VerbundeneDateien dateien;
        const db::WalkResult r = db::onWorker(&fortschritt, [&](db::Progress* f) {
            auto d = dateien.oeffnen();
            db::WalkResult w;
            // lese() answers false when the reading was cancelled. The flag carries this out of
            // the worker, where it becomes "gelesen" and decides whether a first pass follows.
            w.cancelled = !m_lauf.lese(*d, m_datei, m_anmeldung, f);
            return w;
        });
        gelesen = !r.cancelled;
    } catch (const db::Error& e) {
        // Replacing m_lauf drops whatever the failed reading had already put into it. The next
        // start then begins with an empty scan over the same fields.
        m_lauf = dubletten::Suchlauf(m_felder);
        fehler(e);
        return;
    }
    if (!gelesen) {
        ProgressBar1->hide();
        Edit1->hide();
        ShowIdleButtons();
        return;
    }
    // The maximum is at least 1, because a QProgressBar with the range 0 to 0 shows an endless
    // busy animation. A file without addresses gives max(1, 0) = 1.
    ProgressBar1->setRange(0, int(std::max<qint64>(1, m_lauf.gesamtAnzahl())));
    ProgressBar1->setValue(0);
    // The first pass follows without another click. It works although "Weitersuchen" is still
    // disabled here, because that method does not test its button; tasteAlsKnopf() makes the test
    // for the Space key.
    SpBtnSearchW1Click();
}

void TDubletteAnzeige1::SpBtnSearchW1Click() {
    tblQDoppel1.close();
    // This holds when an earlier pass has already used up the file and its last group was still on
    // show. The counter stays visible in this case, unlike after a pass that finds nothing more.
    if (m_lauf.amEnde()) {
        ende(false);
        return;
    }
    // The window is served during the pass, so these buttons stay off until the result is known.
    // ShowGroupButtons() enables them after a group is found; ende() and fehler() leave them off.
    for (QToolButton* b : {SpBtnSearchW1, SpBtnSuchAbr1, SpBtnDel1, SpBtnEdit1})
        b->setEnabled(false);
    bool gefunden = false;
    {
        ui::HourglassGuard sanduhr;
        // A long pass shows where it stands, the bar and the counter, and the window keeps painting
        // (user input waits).
        QElapsedTimer takt;
        takt.start();
        gefunden = m_lauf.weiter([&](qint64 satz) {
            // Calls within 40 ms of the last repaint return at once, so a pass of 200 ms repaints
            // at most five times however many records it covers. The clock restarts after the
            // painting, whose own time therefore does not count.
            if (takt.elapsed() < 40) return;
            ProgressBar1->setValue(int(satz));
            Edit1->setText(QString::number(satz));
            db::offthread::serveWindow();
            takt.restart();
        });
    }
    // The throttled callback may have skipped the last records, so the bar and counter are set to
    // the exact final position here.
    ProgressBar1->setValue(int(m_lauf.satzNummer()));
    Edit1->setText(QString::number(m_lauf.satzNummer()));
    if (!gefunden) {
        ende(true);
        return;
    }
    try {
        zeigeGruppe();
    } catch (const db::Error& e) {
        fehler(e);
        return;
    }
    ShowGroupButtons();
}

// The statement is built anew from m_lauf.gruppe() on each call. Callers that delete or change an
// address must therefore update m_lauf first, or the old group would be queried.
void TDubletteAnzeige1::zeigeGruppe() {
    const dubletten::Anweisung a = dubletten::gruppenAnweisung(m_datei, m_lauf.gruppe(), m_anmeldung);
    ui::HourglassGuard sanduhr;
    tblQDoppel1.close();
    tblQDoppel1.setDatabaseName(QStringLiteral("ADRESSE"));
    tblQDoppel1.setRequestLive(true);
    // The query object is reused for each group; the previous group's values are dropped so that
    // only those in a.parameter are bound.
    tblQDoppel1.clearBindings();
    const auto sortierung = DBGrid1->sortKeys();
    // Setting the SQL replaces the whole statement, including an earlier order. Adding the grid's
    // sort keys again keeps the chosen sorting from one group to the next.
    tblQDoppel1.setSql(sortierung.isEmpty() ? a.sql : grid::DataGrid::sortedStatement(a.sql, sortierung));
    for (auto it = a.parameter.cbegin(); it != a.parameter.cend(); ++it)
        tblQDoppel1.bindValue(it.key(), it.value());
    tblQDoppel1.open();
    tblQDoppel1.first();
}

// The message box comes first, so the bar is still shown at its last position until the user
// confirms. zaehlerAus is true after a pass that found no further group and false when the scan
// already stood at the end.
void TDubletteAnzeige1::ende(bool zaehlerAus) {
    ui::MessageDlg(kDurchsucht, ui::MsgType::Information, ui::mbOk);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    ShowIdleButtons();
    if (zaehlerAus) Edit1->hide();
    DBGrid1->view()->setFocus();
}

void TDubletteAnzeige1::fehler(const db::Error& e) {
    // The query is closed before the message appears, so the grid shows no rows of a group that
    // could not be read completely. The bar and counter are left as they are; the next start
    // resets them.
    tblQDoppel1.close();
    zeigeDbFehler(e,
                  kFehler + QStringLiteral("\nDie Adressdatei %1 konnte nicht gelesen werden.").arg(m_datei));
    ShowIdleButtons();
}

void TDubletteAnzeige1::SpBtnSuchAbr1Click() {
    if (!SpBtnSuchAbr1->isEnabled()) return;
    // Closing the query empties the grid, but m_lauf is not reset. As "Weitersuchen" is disabled
    // below, going on means a new start that reads the file again.
    tblQDoppel1.close();
    ui::MessageDlg(QStringLiteral("Suche wurde abgebrochen"), ui::MsgType::Information, ui::mbOk);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    ShowIdleButtons();
    Edit1->hide();
}

void TDubletteAnzeige1::SpBtnDel1Click() {
    if (!SpBtnDel1->isEnabled()) return;
    // Deleting asks for right 2, changing in SpBtnEdit1Click() for right 3. Without the data
    // module neither action does anything.
    if (!DM1 || !HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 2, true)) return;
    if (!tblQDoppel1.active() || tblQDoppel1.isEmpty()) return;
    const qint64 lfdnr = tblQDoppel1.currentKey();
    if (ui::confirmDestructive(QStringLiteral("...wirklich löschen..."))) {
        try {
            // The address with every row that carries its link number, in one transaction.
            adressen::loescheAdresse(m_datei, lfdnr);
            // Must come between the deletion and zeigeGruppe(): only an address that is really
            // gone leaves the scan, and the group is then queried without it. If loescheAdresse()
            // throws, m_lauf stays unchanged.
            m_lauf.entfernt(lfdnr);
            zeigeGruppe();
        } catch (const db::Error& e) {
            zeigeDbFehler(
                e, QStringLiteral("Die Adresse konnte nicht gelöscht werden; es wurde nichts gelöscht.\n"));
        }
    }
    // Reached after a refusal or an error as well, so the cursor goes to the first row in these
    // cases too, provided the query is still open.
    if (tblQDoppel1.active()) tblQDoppel1.first();
    DBGrid1->view()->setFocus();
}

void TDubletteAnzeige1::SpBtnEdit1Click() {
    if (!SpBtnEdit1->isEnabled()) return;
    if (!DM1 || !HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 3, true)) return;
    if (!tblQDoppel1.active() || tblQDoppel1.isEmpty()) return;
    const qint64 lfdnr = tblQDoppel1.currentKey();
    Fensterregister::Aufruf a;
    a.owner = this;
    a.datei = m_datei;
    a.lfdnr = lfdnr;
    a.tag = 1;
    // The form saves by itself; the scan keeps its own position whatever the form moves.
    if (Fensterregister::instanz().zeige(QStringLiteral("TAenderAdresse1"), a) != 1) return;
    try {
        // The scan works on values read at the start, so it has to be told of the changed address
        // before the group is queried again. Without an open alias this step is skipped and the
        // group is still shown.
        if (db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE")))
            m_lauf.geaendert(*d, m_datei, m_anmeldung, lfdnr);
        zeigeGruppe();
        // zeigeGruppe() ends on the first row; this puts the cursor back on the address just
        // edited.
        tblQDoppel1.findKey(lfdnr);
    } catch (const db::Error& e) {
        fehler(e);
        return;
    }
    DBGrid1->view()->setFocus();
}

bool TDubletteAnzeige1::tasteAlsKnopf(QKeyEvent* e) {
    // The keypad modifier is ignored so that Del on the numeric keypad counts as a plain Del.
    // Other modifiers still matter: Shift+Del is not taken.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Space && mods == Qt::NoModifier) {
        // The key is used up even when the button is disabled, so the grid never acts on it. Del
        // and Ctrl+A behave alike, as their click methods test the button themselves.
        SpBtnSearchW1->isEnabled() ? SpBtnSearchW1Click() : void();
        return true;
    }
    if (e->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        SpBtnDel1Click();
        return true;
    }
    if (e->key() == Qt::Key_A && mods == Qt::ControlModifier) {
        SpBtnEdit1Click();
        return true;
    }
    return false;
}

void TDubletteAnzeige1::keyPressEvent(QKeyEvent* e) {
    if (tasteAlsKnopf(e)) return;
    ui::Form::keyPressEvent(e);
}

bool TDubletteAnzeige1::eventFilter(QObject* o, QEvent* e) {
    // Answering true ends the event here, so the same key press does not travel on to
    // keyPressEvent() and trigger the action twice.
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress && tasteAlsKnopf(static_cast<QKeyEvent*>(e)))
        return true;
    return ui::Form::eventFilter(o, e);
}
