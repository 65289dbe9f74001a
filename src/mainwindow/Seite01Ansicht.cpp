// The View menu's list views (flags, dates, "Alle zeigen"), the bar toggles, the find panel of the
// list and the popup menu with the view options stored in the workstation settings.
#include "mainwindow/ListenSql.h"
#include "mainwindow/Seite01.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "core/StatDat1.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QColorDialog>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

namespace {

using ui::info;

// The DataGrid is found as the direct parent of the table view. A null view, or one whose parent
// is something else, gives null, so callers have to test the result.
grid::DataGrid* datenGrid(QTableView* view) {
    return view ? qobject_cast<grid::DataGrid*>(view->parentWidget()) : nullptr;
}

} // namespace

// ---- commands of the list ------------------------------------------------------------------------

void TSeite01::buildListenBefehle() {
    // The popup menu of the window, the list, the cards, the detail tabs and the bars comes from
    // the command tables (buildBefehle).
    if (QWidget* z = centralWidget()) {
        // Controls without a menu of their own pass the request on to here.
        z->setContextMenuPolicy(Qt::CustomContextMenu);
        // The request arrives in coordinates of the central widget, while popup() wants screen
        // coordinates, hence the mapping through z.
        connect(z, &QWidget::customContextMenuRequested, this,
                [this, z](const QPoint& p) { PopupMenu1->popup(z->mapToGlobal(p)); });
    }

    // The sort direction travels as a plain int: Qt::AscendingOrder is 0 and Qt::DescendingOrder
    // is 1.
    connect(DBGrid1, &grid::DataGrid::sortRequested, this,
            [this](const QString& feld, Qt::SortOrder o) { listenSortierungGeklickt(feld, int(o)); });
    // The hits of the list's find panel show in the status bar as the number of listed addresses.
    connect(DBGrid1, &grid::DataGrid::findHits, this, [this](const QString&, int treffer) {
        // Overwrites the same AnzahlAdressen that the flag views set from their record count, so
        // the number then stands for the hits of the find panel and no longer for the whole view.
        AnzahlAdressen = treffer;
        updateStatus();
    });
}

// ---- flag views ----------------------------------------------------------------------------------

void TSeite01::FilterKennzeichen(const QString& datei, const QString& feld, bool wert) {
    // Shows the addresses whose flag field has the given value. The document and contact tables
    // are closed before the query and come back only when the count left in AnzahlAdressen is
    // above zero; otherwise they stay closed.
    if (!DateiOffen || datei.isEmpty() || !dm1Bereit()) return;
    RefreshSeite();
    db::Table* details[] = {&DM1->tblDoku1, &DM1->tblKontakt1};
    const char* const suffixe[] = {"do", "ko"};
    for (db::Table* t : details)
        t->close();
    RunKennzeichenAbfrage(datei, feld, wert);
    if (AnzahlAdressen > 0) {
        for (int i = 0; i < 2; ++i) {
            // Dependent tables carry the file name plus a suffix: for a file "Kunden" the loop
            // opens "Kundendo" and then "Kundenko". Each has its own try block, so a missing first
            // table does not keep the second one from opening.
            details[i]->setDatabaseName(QStringLiteral("NEBENDAT"));
            details[i]->setTableName(datei + QLatin1String(suffixe[i]));
            try {
                details[i]->open();
            } catch (const db::Error&) {
                // A missing dependent table leaves its tab empty.
            }
        }
    }
    SaveLetzteDatei(datei);
    // The view was opened just now: a refresh would only read its keys a second time.
    EnableMenues();
    RefreshSeite();
}

// Runs the flag query and reports back only through DateiOffen and AnzahlAdressen; there is no
// return value. FilterKennzeichen reads the count right after the call.
void TSeite01::RunKennzeichenAbfrage(const QString& datei, const QString& feld, bool wert) {
    // Statement and parameters have to be read before fuehreListeAus replaces them. They are the
    // way back when the query fails or finds nothing.
    const QString vorher = listenSql();
    const QVariantMap vorherParameter = listenParameter();
    if (datei.isEmpty()) return;
    if (!CheckDateiVorhanden(QStringLiteral("ADRESSE"), datei)) return;
    try {
        // The log-in read from tblPro1 goes into this statement, unlike the date views, which
        // leave it out.
        const liste::Anweisung a = liste::kennzeichen(datei, feld, wert, liste::leseAnmeldung(DM1->tblPro1));
        // The guard lives inside the try block, so it is already gone when the catch branch shows
        // its message.
        ui::HourglassGuard sanduhr;
        fuehreListeAus(a.sql, a.parameter);
        DateiOffen = true;
        AnzahlAdressen = DM1->tblQAdresse1.recordCount();
    } catch (const db::Error& e) {
        // A view that cannot run (a field that is gone) says why; it is not "nothing found".
        DateiOffen = false;
        zeigeDbFehler(e, QStringLiteral("Die Ansicht nach dem Feld %1 kann nicht gezeigt werden.").arg(feld));
        liste::stelleWiederHer({vorher, vorherParameter});
        return;
    }
    if (AnzahlAdressen == 0) {
        DateiOffen = false;
        info(QStringLiteral("...nichts gefunden!...\n"));
        liste::stelleWiederHer({vorher, vorherParameter});
    }
}

// ---- date views ----------------------------------------------------------------------------------

void TSeite01::FilterDatumsbereich(int code, const QString& caption) {
    // Lists the addresses whose date field, chosen by code, lies in a range the user enters.
    // Cancelling the dialog leaves the list as it was.
    if (!DateiOffen || !dm1Bereit()) return;
    DialogErfolg = AskDatumsbereich(caption);
    if (!DialogErfolg) return;
    RefreshSeite();
    const QString datei = AktuelleAdressDatei();
    if (datei.isEmpty()) return;
    const QString feld = liste::datumsFeld(code);
    // A code without a date field ends here, before the list or the saved statement is touched.
    if (feld.isEmpty()) return;
    // Every address in the range, whatever the log-in says.
    const liste::Anweisung a = liste::datumsbereich(datei, feld, DatumVon, DatumBis);
    SQLText = a.sql;
    // AuswahlKurz holds the previous statement across the query, so nothing called in between may
    // overwrite it. Together with vorherParameter it is what gets restored.
    AuswahlKurz = listenSql();
    const QVariantMap vorherParameter = listenParameter();
    db::Query& q = DM1->tblQAdresse1;
    bool gefunden = false;
    try {
        ui::HourglassGuard sanduhr;
        fuehreListeAus(a.sql, a.parameter);
        gefunden = q.recordCount() >= 1;
    } catch (const db::Error&) {
        // A failed query is handled like one without hits: the same message, then the previous
        // list.
        gefunden = false;
    }
    if (!gefunden) {
        info(QStringLiteral("...nichts gefunden..."));
        // The list shows again what it showed before, even when that was empty.
        liste::stelleWiederHer({AuswahlKurz, vorherParameter});
    }
    // Tested again because the query can be closed at this point, after a failure for instance;
    // the cursor and the menus are touched only with an open list.
    if (q.active()) {
        q.first();
        EnableMenues();
    }
    RefreshSeite();
    if (cxPageControl1->currentIndex() == 0) DBGrid1->setFocus();
}

// ---- "Alle zeigen" -------------------------------------------------------------------------------

void TSeite01::Button1Click() {
    if (!dm1Bereit() || !DM1->tblQAdresse1.active()) return;
    db::Query& q = DM1->tblQAdresse1;
    // The whole file, whatever view was shown and whatever the log-in says: every address, also those
    // of other editors.
    m_ansichtSql = liste::plainListe(AktuelleAdressDatei(), liste::Anmeldung{}).sql;
    // The unrestricted statement has no bound values, so those of the previous view must not stay
    // behind.
    m_ansichtParameter.clear();
    // Up to here the new statement is only stored in m_ansichtSql, and the query still holds the
    // old one. SortListe below then works with the new view, sorted by Name ascending.
    m_ausgefuehrtSql = q.sql();
    DBGrid1->clearSorting(false);
    SortListe(QStringLiteral("Name"), false);
    RestoreListenLayout();
    BindKartenansicht();
    EnableMenues();
    if (q.active()) q.first();
}

// ---- View menu toggles ---------------------------------------------------------------------------

void TSeite01::Sortierungzurcksetzen1Click() {
    // The sort marks are cleared even without an open list; the reload and the message need one.
    DBGrid1->clearSorting();
    if (dm1Bereit() && DM1->tblQAdresse1.active()) {
        DM1->tblQAdresse1.first();
        DM1->tblQAdresse1.refresh();
        info(QStringLiteral("...Sortierung wurde zurückgesetzt..."));
        if (cxPageControl1->currentIndex() == 0) DBGrid1->setFocus();
    }
    RefreshSeite();
}

// Flips a yes/no field in the first row of tblStamm2, posts it at once and returns the new value:
// a stored true becomes false, and false is returned. It moves the table's cursor to the first row
// and relies on the caller having checked dm1Bereit().
bool TSeite01::setzeStamm2Schalter(const char* feld) {
    db::Table& st2 = DM1->tblStamm2;
    st2.first();
    const bool neu = !st2.fieldByName(QLatin1String(feld)).asBoolean();
    st2.edit();
    st2.fieldByName(QLatin1String(feld)).setAsBoolean(neu);
    st2.post();
    return neu;
}

// Flips the same BBLeiste field as Buchstabenleistezeigen1Click, so both commands work on one
// setting.
void TSeite01::Buchstabenleiste1Click() {
    if (!dm1Bereit()) return;
    setzeStamm2Schalter("BBLeiste");
    ApplyAnsichtOptionen();
}

// Flips SLeiste as setzeStamm2Schalter does, but keeps the new value in the shared HilfsFlag as
// well.
void TSeite01::FSuchLeiste1Click() {
    if (!dm1Bereit()) return;
    db::Table& st2 = DM1->tblStamm2;
    st2.first();
    HilfsFlag = !st2.fieldByName(QStringLiteral("SLeiste")).asBoolean();
    st2.edit();
    st2.fieldByName(QStringLiteral("SLeiste")).setAsBoolean(HilfsFlag);
    st2.post();
    SetSuchleiste(HilfsFlag);
    RefreshSeite();
}

// Shows or hides the find panel of the address list and sets both menu checks. It stores nothing;
// callers write SLeiste themselves. The panel belongs to DBGrid1 alone, but grid mode is switched
// for the document and contact grids too.
void TSeite01::SetSuchleiste(bool on) {
    QList<grid::DataGrid*> grids{DBGrid1};
    for (QTableView* v : {cxGridDBTableView1, cxGridDBTableView2})
        if (grid::DataGrid* g = datenGrid(v)) grids << g;
    if (on) {
        // These values apply when the settings table is not open: panel on top, no automatic
        // search, buttons shown.
        bool oben = true, sofort = false, knoepfe = true;
        if (dm1Bereit() && DM1->tblStamm2.active()) {
            db::Table& st2 = DM1->tblStamm2;
            st2.first();
            oben = st2.fieldByName(QStringLiteral("FPPos")).asBoolean();
            sofort = st2.fieldByName(QStringLiteral("FPAutoSearch")).asBoolean();
            knoepfe = st2.fieldByName(QStringLiteral("FPButton")).asBoolean();
        }
        DBGrid1->setFindPanelPosition(oben ? grid::DataGrid::FindPanelPosition::Top
                                           : grid::DataGrid::FindPanelPosition::Bottom);
        DBGrid1->setFindAutoSearch(sofort);
        DBGrid1->setFindButtonsVisible(knoepfe);
        // Grid mode goes off before the panel appears and comes back only after it is hidden, so
        // within this method the panel is never visible with grid mode on.
        for (grid::DataGrid* g : grids)
            g->setGridMode(false);
        DBGrid1->setFindPanelVisible(true);
    } else {
        DBGrid1->setFindPanelVisible(false);
        for (grid::DataGrid* g : grids)
            g->setGridMode(true);
    }
    // Both entries are set whichever one was clicked, so they cannot drift apart. A name without
    // an action is skipped.
    if (QAction* a = action(QStringLiteral("FSuchLeiste1"))) a->setChecked(on);
    if (QAction* a = action(QStringLiteral("PMSuchleiste1"))) a->setChecked(on);
}

// ---- popup view options --------------------------------------------------------------------------

void TSeite01::SWSuchAWertVg1Click() {
    if (!dm1Bereit()) return;
    // The check mark follows the value just stored, not the action's own state. The action is used
    // without a null test, so the command tables must contain this name.
    action(QStringLiteral("SWSuchAWertVg1"))->setChecked(setzeStamm2Schalter("BSWA"));
}

void TSeite01::SWSuchBWertVg1Click() {
    if (!dm1Bereit()) return;
    action(QStringLiteral("SWSuchBWertVg1"))->setChecked(setzeStamm2Schalter("BSWB"));
}

void TSeite01::SWZeigBearb1Click() {
    if (!dm1Bereit()) return;
    action(QStringLiteral("SWZeigBearb1"))->setChecked(setzeStamm2Schalter("BZB"));
    // Runs after the new BZB value is posted, so the field on the tool bar can follow it.
    ShowBearbeiterFeld();
}

void TSeite01::HintergrundfarbeListendarstellung1Click() {
    if (!dm1Bereit()) return;
    db::Table& st2 = DM1->tblStamm2;
    st2.first();
    // The dialog starts with the list's present background. Cancelling or an invalid colour leaves
    // both the list and the stored value alone.
    QColorDialog dlg(DBGrid1DBTableView1->palette().color(QPalette::Base), this);
    dlg.setObjectName(QStringLiteral("dxColorDialog1"));
    if (ui::execModal(&dlg) != QDialog::Accepted) return;
    const QColor farbe = dlg.selectedColor();
    if (!farbe.isValid()) return;
    QPalette p = DBGrid1DBTableView1->palette();
    p.setColor(QPalette::Base, farbe);
    DBGrid1DBTableView1->setPalette(p);
    // Stored blue-green-red, as the start reads it.
    st2.refresh();
    // The dialog ran its own event loop since the first call, so the row is read afresh and
    // selected again before editing.
    st2.first();
    st2.edit();
    // Red takes the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    // Swapping the shifts would exchange red and blue at the next start. Transparency is not
    // stored.
    st2.fieldByName(QStringLiteral("AdColor"))
        .setAsInteger(farbe.red() | (farbe.green() << 8) | (farbe.blue() << 16));
    st2.post();
}

void TSeite01::Buchstabenleistezeigen1Click() {
    if (!dm1Bereit()) return;
    setzeStamm2Schalter("BBLeiste");
    ApplyAnsichtOptionen();
}

void TSeite01::PMSuchleiste1Click() {
    if (!dm1Bereit()) return;
    // The argument is evaluated first, so SLeiste is already posted when SetSuchleiste runs and
    // when the view options are applied afterwards.
    SetSuchleiste(setzeStamm2Schalter("SLeiste"));
    ApplyAnsichtOptionen();
}

void TSeite01::SWZDLeiste1Click() {
    if (!dm1Bereit()) return;
    setzeStamm2Schalter("ZDLeiste");
    ApplyAnsichtOptionen();
}

void TSeite01::SWTerEr1Click() {
    if (!dm1Bereit()) return;
    // CAlarm is posted and the check mark set before the view options are applied.
    action(QStringLiteral("SWTerEr1"))->setChecked(setzeStamm2Schalter("CAlarm"));
    ApplyAnsichtOptionen();
}

void TSeite01::SpeedButton18Click() {
    if (!dm1Bereit()) return;
    const bool neu = setzeStamm2Schalter("ZDLeiste");
    ApplyAnsichtOptionen();
    // Set last, after ApplyAnsichtOptionen, so the value just stored decides whether the
    // extra-data panel shows. SWZDLeiste1Click flips the same field but leaves the panel to
    // ApplyAnsichtOptionen.
    Panel7->setVisible(neu);
}
