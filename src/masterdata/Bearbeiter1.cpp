/*
 * Lists the editors by first name and lets the user add, change or delete them. Grid, buttons and
 * entry dialog share the cursor of DM1->tblBearb1, so the row marked in the grid is the one a
 * button acts on. FormShow sets the order and attaches the grid; after adding and deleting,
 * UpdateButtons adapts the buttons, as both can change whether there are rows. Deleting goes
 * through DeleteEditorRights first and touches the editor only when that succeeded.
 */
#include "masterdata/Bearbeiter1.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "masterdata/Bearbeiter.h"
#include "masterdata/Modul.h"
#include "masterdata/NewBearb1.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TBearbeiter1* Bearbeiter1 = nullptr;

namespace {
// The index on the first name alone; empty in a database that has none.
QString vornamenIndex(db::Table& t) {
    db::Database* d = t.database();
    if (!d) return QString();
    // Takes the first index whose single field is VName; one on VName and NName together is passed
    // over.
    for (const db::IndexDef& i : d->indexDefs(t.tableName()))
        if (i.fields.size() == 1 &&
            i.fields.first().compare(QLatin1String("VName"), Qt::CaseInsensitive) == 0)
            return i.name;
    return QString();
}
} // namespace

TBearbeiter1::TBearbeiter1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TBearbeiter1"));
    setWindowTitle(QStringLiteral("Bearbeiter"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto knopf = [this](const char* name, const char* text, const char* hint) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        // Reachable with Tab, but a mouse click leaves the focus where it was, normally in the
        // grid.
        b->setFocusPolicy(Qt::TabFocus);
        ToolBar1->addWidget(b);
        return b;
    };
    SpBtnEdit1 = knopf("SpBtnEdit1", "Ändern", "aktuellen Bearbeiter ändern");
    SpBtnDel1 = knopf("SpBtnDel1", "Löschen", "aktuellen Bearbeiter löschen");
    SpBtnNew1 = knopf("SpBtnNew1", "Neu", "neuen Bearbeiter einfügen");
    ToolBar1->addSeparator();
    AdvToolButton1 = knopf("AdvToolButton1", "Zurück", "Zurück");

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    grid::Column vorname("VName", "Vorname"), nachname("NName", "Nachname"), bname("BName", "Bearbeitername");
    vorname.width = nachname.width = bname.width = 160;
    DBGrid1->setColumns({vorname, nachname, bname});
    DBGrid1->setEmptyText(QStringLiteral("keine Bearbeiter vorhanden"));
    DBGrid1->view()->horizontalHeader()->setStretchLastSection(true);
    // The filter sees a key before the view does, which would otherwise use a letter for its own
    // keyboard search.
    DBGrid1->view()->installEventFilter(this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(ToolBar1);
    lay->addWidget(DBGrid1, 1);
    resize(560, 360);

    connect(SpBtnNew1, &QToolButton::clicked, this, &TBearbeiter1::SpBtnNew1Click);
    connect(SpBtnEdit1, &QToolButton::clicked, this, &TBearbeiter1::SpBtnEdit1Click);
    connect(SpBtnDel1, &QToolButton::clicked, this, &TBearbeiter1::SpBtnDel1Click);
    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    // Insert and delete requests from the grid run the same handlers as the buttons, so the same
    // checks apply to them.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TBearbeiter1::SpBtnNew1Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TBearbeiter1::SpBtnDel1Click);
}

// The grid is detached while index and row change and attached again at the end, so it meets the
// table in its final order. With a closed table the sorting is skipped and UpdateButtons disables
// change and delete.
void TBearbeiter1::FormShow() {
    // Sorted by first name through the table's index on it (the caller's close drops the index).
    DBGrid1->setDataSet(nullptr);
    DBGrid1->clearSorting(false);
    db::Table& bearb = DM1->tblBearb1;
    if (bearb.active()) {
        const QString index = vornamenIndex(bearb);
        if (!index.isEmpty()) {
            bearb.setIndexName(index);
            DBGrid1->setSort(QStringLiteral("VName"), Qt::AscendingOrder, false);
        }
        bearb.first();
    }
    DBGrid1->setDataSet(&bearb);
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

bool TBearbeiter1::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A alone or with Shift opens the change dialog; Ctrl+A and Alt+A go on to the view. The
        // key counts as handled even when the list is empty and nothing opens.
        if (k->key() == Qt::Key_A && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            SpBtnEdit1Click();
            return true;
        }
    }
    return ui::Form::eventFilter(o, e);
}

bool TBearbeiter1::hatZeilen() {
    // The order matters: isEmpty() is asked only of an open table.
    return DM1->tblBearb1.active() && !DM1->tblBearb1.isEmpty();
}

void TBearbeiter1::UpdateButtons() {
    const bool zeilen = hatZeilen();
    SpBtnEdit1->setEnabled(zeilen);
    SpBtnDel1->setEnabled(zeilen);
}

void TBearbeiter1::SpBtnNew1Click() {
    {
        // The inner block ends the dialog's scope before the list moves the cursor.
        ModalFenster<TNewBearb1> dlg(NewBearb1, new TNewBearb1(this));
        dlg->setWindowTitle(QStringLiteral("neuer Bearbeiter"));
        dlg->Tag = 0;
        dlg.zeige();
    }
    // Runs after a cancelled entry too, so the list then stands on its first row in either case.
    DM1->tblBearb1.first();
    UpdateButtons();
}

// Tag 1 marks a change, where a new entry has 0. The list is not sent to the first row afterwards,
// unlike after a new entry.
void TBearbeiter1::SpBtnEdit1Click() {
    if (!hatZeilen()) return;
    ModalFenster<TNewBearb1> dlg(NewBearb1, new TNewBearb1(this));
    dlg->setWindowTitle(QStringLiteral("ändern Bearbeiter"));
    dlg->Tag = 1;
    dlg.zeige();
}

void TBearbeiter1::SpBtnDel1Click() {
    if (!hatZeilen()) return;
    db::Table& bearb = DM1->tblBearb1;
    const QString name = bearb.fieldByName(QStringLiteral("BName")).asString();
    QString angemeldet;
    if (DM1->tblPro2.active()) {
        // The log-in dialog writes through another cursor, tblPro1, so this one is read afresh
        // before the name is compared.
        DM1->tblPro2.refresh();
        angemeldet = bearbeiter::lese(DM1->tblPro2).name;
    }
    if (!angemeldet.isEmpty() && name == angemeldet) {
        ui::MessageDlg(QStringLiteral("dieser Bearbeiter ist gerade angemeldet"), ui::MsgType::Information,
                       ui::mbOk);
    } else if (ui::confirmDestructive(QStringLiteral("...wirklich löschen?..."))) {
        // The rights row goes first, so that no rights outlive their editor.
        const qint64 key = bearb.currentKey();
        if (DeleteEditorRights(name) && bearb.findKey(key)) bearb.del();
    }
    DBGrid1->view()->setFocus();
    UpdateButtons();
}

// True also when the editor had no rights row, so such an editor can still be deleted.
bool TBearbeiter1::DeleteEditorRights(const QString& name) {
    db::Table& rechte = stammdatenModul().tblZgr2;
    if (!OpenTabelle(rechte, QStringLiteral("ADRDAT"), QStringLiteral("zugr1"))) return false;
    try {
        bearbeiter::rechteLoeschen(rechte, name);
    } catch (...) {
        // The table is closed on the error path as well; the rethrown error then skips the
        // deletion of the editor in SpBtnDel1Click.
        CloseTabelle(rechte);
        throw;
    }
    CloseTabelle(rechte);
    return true;
}
