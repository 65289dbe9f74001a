/*
 * Shows the postcode register as a list, opens TNewPlOrt1 for its rows and lets the user take one
 * over. tblPlz1 drives the grid; tblPlz2 is refreshed after entries and deletions so that it sees
 * the same rows. FormShow switches tblPlz1 to the postcode index, and done, which accept and
 * reject both pass through, restores the previous one and looks up the current row again. Both
 * tables must be open while the window shows.
 */
#include "masterdata/PlOrt1.h"

#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "masterdata/Modul.h"
#include "masterdata/NewPlOrt1.h"
#include "masterdata/Stammlisten.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"

#include <QHeaderView>
#include <QPushButton>

TPlOrt1* PlOrt1 = nullptr;

namespace {

// Used for loading and for saving the grid layout, so both have to keep the same name.
const char* const kLayout = "Plz2";
const char* const kPlzIndex = "Plz-00";

} // namespace

// Grid columns of the register, shared with the chooser: bold headers on silver.
void plzSpalten(grid::DataGrid* g, int ortBreite, int vorwahlBreite) {
    g->view()->horizontalHeader()->setHighlightSections(false);
    // In the list the widths add up to 90 + 90 + 280 + 100 = 560 in a window of 640; the last
    // column takes up what is left.
    g->view()->horizontalHeader()->setStretchLastSection(true);
    auto spalte = [](const char* name, const char* feld, int breite, Qt::Alignment a) {
        grid::Column c(QString::fromLatin1(feld));
        c.name = QLatin1String(name);
        c.width = breite;
        c.alignment = a;
        c.headerAlignment = a;
        return c;
    };
    g->setColumns(
        {spalte("cxGridDBTableView1Column6", "Land", 90, Qt::AlignCenter),
         spalte("cxGridDBTableView1Column1", "Plz", 90, Qt::AlignCenter),
         spalte("cxGridDBTableView1Column2", "Ort", ortBreite, Qt::AlignLeft | Qt::AlignVCenter),
         spalte("cxGridDBTableView1Column3", "Vorwahl", vorwahlBreite, Qt::AlignLeft | Qt::AlignVCenter)});
    g->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    g->view()->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-weight: bold; background-color: silver; padding: 3px; "
                       "border: none; border-right: 1px solid gray; border-bottom: 1px solid gray; }"));
}

TPlOrt1::TPlOrt1(QWidget* owner) : Listendialog(owner, "BtnNeu1", "Button1", "BtnAbr1") {
    setObjectName(QStringLiteral("PlOrt1"));
    setWindowTitle(QStringLiteral("Plz/Orte"));
    plzSpalten(DBGrid1, 280, 100);
    setFixedSize(640, 460);
    // Activating a row does the same as the take-over button.
    connect(DBGrid1, &grid::DataGrid::rowActivated, this, &TPlOrt1::Button1Click);
}

db::Table& TPlOrt1::tabelle() const {
    return stammdatenModul().tblPlz1;
}

void TPlOrt1::FormShow() {
    LadeGridLayout(DBGrid1, QLatin1String(kLayout));
    // Rows by postcode; the caller's order comes back when the list closes.
    db::Table& t = stammdatenModul().tblPlz1;
    // If the index is already the right one, m_indexGesetzt stays false and done leaves the order
    // alone.
    if (t.indexName().compare(QLatin1String(kPlzIndex), Qt::CaseInsensitive) != 0) {
        try {
            m_alterIndex = t.indexName();
            t.setIndexName(QLatin1String(kPlzIndex));
            // Reached only if setIndexName did not throw; otherwise done has nothing to restore.
            m_indexGesetzt = true;
        } catch (const db::Error&) {
            // A register without the index shows its rows in table order.
        }
    }
    // Attached after the index is chosen, so the grid starts with the final order.
    DBGrid1->setDataSet(&t);
    // The postcode column shows the order; typing into the grid jumps by it.
    if (t.indexName().compare(QLatin1String(kPlzIndex), Qt::CaseInsensitive) == 0)
        DBGrid1->setSort(QStringLiteral("Plz"), Qt::AscendingOrder, false);
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

void TPlOrt1::eintrag(int tag) {
    if (tag == 0) stammdatenModul().tblPlz2.first();
    ModalFenster<TNewPlOrt1> dlg(NewPlOrt1, new TNewPlOrt1(nullptr));
    dlg->setWindowTitle(tag == 0 ? QStringLiteral("neu") : QStringLiteral("ändern"));
    // Must be set before zeige, because the dialog's FormShow decides by Tag which fields to fill.
    dlg->Tag = tag;
    dlg.zeige();
    // A new row on the second cursor shows there too.
    stammdatenModul().tblPlz2.refresh();
    UpdateButtons();
    DBGrid1->view()->viewport()->update();
    DBGrid1->view()->setFocus();
}

void TPlOrt1::BtnNeu1Click() {
    eintrag(0);
}

// Change, delete and take over need a row: on an empty register they do nothing.
void TPlOrt1::BtnEdit1Click() {
    if (stammdatenModul().tblPlz1.isEmpty()) return;
    eintrag(1);
}

void TPlOrt1::BtnDel1Click() {
    db::Table& t = stammdatenModul().tblPlz1;
    if (t.isEmpty()) return;
    if (ui::confirmDestructive(QStringLiteral("...wirklich löschen?..."))) {
        t.del();
        // Button1Click counts the rows of this cursor, so it must see the deletion too.
        stammdatenModul().tblPlz2.refresh();
        UpdateButtons();
    }
    DBGrid1->view()->setFocus();
}

void TPlOrt1::Button1Click() {
    // Cleared first, so that the early returns below leave no success behind; the window then
    // stays open.
    DialogErfolg = false;
    db::Table& t = stammdatenModul().tblPlz1;
    if (t.isEmpty()) return;
    const qint64 nr = t.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    if (stammlisten::zeilen(stammdatenModul().tblPlz2) == 0) return;
    DialogErfolg = true;
    // Puts tblPlz1 on the chosen row by its Lfdnr, since the opener reads the row from there; done
    // looks the same row up again after changing the index.
    LocateFeldwert(t, QStringLiteral("Lfdnr"), QString::number(nr), false, 2);
    accept();
}

void TPlOrt1::done(int r) {
    // Runs on OK and on cancel alike, so the layout is saved either way.
    SpeichereGridLayout(DBGrid1, QLatin1String(kLayout));
    if (m_indexGesetzt) {
        // Cleared before the work, so a further call of done does not restore the index twice.
        m_indexGesetzt = false;
        db::Table& t = stammdatenModul().tblPlz1;
        // The key is noted before the order changes; -1 stands for a closed table, where no row is
        // looked up again.
        const qint64 key = t.active() ? t.currentKey() : -1;
        // Detached first, so the grid does not follow the index change while the window closes.
        DBGrid1->setDataSet(nullptr);
        try {
            t.setIndexName(m_alterIndex);
            if (key >= 0) t.findKey(key);
        } catch (const db::Error&) {
            // The caller closes the table anyway.
        }
    }
    // Comes last, because it ends the dialog with the result r; by then the table is back in its
    // earlier order.
    Listendialog::done(r);
}
