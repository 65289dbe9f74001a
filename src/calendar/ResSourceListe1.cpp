/*
 * Lists the scheduler's resources in a grid and runs the dialogs that create, change and delete
 * them. zeige opens the window; FormActivate then opens the query on ADRDAT and ties it to the
 * grid, and the query's cursor decides which resource is changed or deleted. A completed command
 * ends in neuLesen, which reads the rows again and sets the buttons. If the query cannot be
 * opened, the grid stays empty and no new resource is offered. done closes the query again.
 */
#include "calendar/ResSourceListe1.h"

#include "calendar/NewTerminRes1.h"
#include "calendar/Ressourcen.h"
#include "calendar/TermResDel1.h"
#include "calendar/Terminhaken.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/ModalFenster.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/scheduler/ColorBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TResSourceListe1* ResSourceListe1 = nullptr;

namespace {

const QString kLayout = QStringLiteral("TermResLst1");
// Used for the column definition and for finding the column again in FormActivate, so both must
// name the same field.
const QString kFarbe = QStringLiteral("ResourceColor");

// The colour column: a swatch of the resource's appointment colour instead of its number.
class Farbfeld : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws in two passes: the style paints the item without text, so the selection looks as in
    // the other columns, then the swatch goes on top. A cell without a value in UserRole keeps
    // just the background.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        o.text.clear();
        QStyle* stil = o.widget ? o.widget->style() : QApplication::style();
        stil->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QVariant wert = index.data(Qt::UserRole);
        if (!wert.isValid()) return;
        // A cell 120 wide and 24 high gives a swatch of 108 by 16. A cell 300 wide would give 288,
        // which the next line cuts to 108.
        QRect feld = option.rect.adjusted(6, 4, -6, -4);
        feld.setWidth(std::min(feld.width(), 108)); // the column's width, however wide it is drawn
        p->save();
        p->fillRect(feld, scheduler::toQColor(wert.toInt()));
        p->setPen(Qt::darkGray);
        // drawRect with a thin pen reaches one pixel further right and down than the rectangle, so
        // the frame is drawn one smaller to stay on the filled area.
        p->drawRect(feld.adjusted(0, 0, -1, -1));
        p->restore();
    }
};

using ui::info;

} // namespace

// Builds widgets and connections without touching the database; tblResListe1 gets its database and
// statement in FormActivate.
TResSourceListe1::TResSourceListe1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TResSourceListe1"));
    setWindowTitle(QStringLiteral("Ressourcenverwaltung für Termine"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    tblResListe1.setObjectName(QStringLiteral("tblResListe1"));

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("AdvPanel1"));
    SpBtnNeu1 = ui::barButton(leiste, "SpBtnNeu1", "neu", "Neu", "neue Ressource anlegen, Einfg");
    SpBtnEdit1 = ui::barButton(leiste, "SpBtnEdit1", "aendern", "Ändern", "aktuelle Ressource bearbeiten, A");
    SpBtnDel1 = ui::barButton(leiste, "SpBtnDel1", "loeschen", "Löschen", "aktuelle Ressource löschen, Entf");
    SpeedButton1 = ui::barButton(leiste, "SpeedButton1", "zurueck", "Zurück", "Zurück");
    auto* l = new QHBoxLayout(leiste);
    l->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {SpBtnNeu1, SpBtnEdit1, SpBtnDel1})
        l->addWidget(b);
    l->addStretch();
    l->addWidget(SpeedButton1);

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    grid::Column name(QStringLiteral("ResourceName"), QStringLiteral("Name"));
    name.width = 260;
    grid::Column farbe(kFarbe, QStringLiteral("Terminfarbe"));
    farbe.width = 120;
    DBGrid1->setColumns({name, farbe});
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    DBGrid1->setAutoSortQuery(true);
    DBGrid1->view()->horizontalHeader()->setStretchLastSection(true);
    // The delegate for the ordinary columns; the one FormActivate sets for the colour column takes
    // precedence over it there.
    DBGrid1->view()->setItemDelegate(new QStyledItemDelegate(DBGrid1->view()));
    DBGrid1->view()->installEventFilter(this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    resize(520, 420);

    connect(SpBtnNeu1, &QToolButton::clicked, this, &TResSourceListe1::SpBtnNeu1Click);
    connect(SpBtnEdit1, &QToolButton::clicked, this, &TResSourceListe1::SpBtnEdit1Click);
    connect(SpBtnDel1, &QToolButton::clicked, this, &TResSourceListe1::SpBtnDel1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::reject);
    // The keys the hints name.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TResSourceListe1::SpBtnNeu1Click);
    // Delete key and row activation reach the handlers without passing the buttons, so the
    // handlers check for themselves whether there is anything to work on.
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TResSourceListe1::SpBtnDel1Click);
    connect(DBGrid1, &grid::DataGrid::rowActivated, this, &TResSourceListe1::SpBtnEdit1Click);
}

// The follow-up does not depend on the tag, because deletions are already committed while the
// window is still open.
int TResSourceListe1::zeige(const Fensterregister::Aufruf& a) {
    const int tag = Fensterregister::zeigeModal(new TResSourceListe1(a.owner), a);
    // The user order follows the resources (its own message on a failure).
    kalender::folgeRessourcen();
    return tag;
}

// The row count must be known before the data set is attached, as it decides the grid mode. With a
// closed query the grid gets nullptr but still takes its layout.
void TResSourceListe1::FormActivate() {
    try {
        tblResListe1.close();
        tblResListe1.setDatabaseName(QStringLiteral("ADRDAT"));
        tblResListe1.setSql(QStringLiteral("SELECT * FROM ResourcesDev1"));
        tblResListe1.open();
    } catch (const db::Error&) {
        // The list stays empty; new resources cannot be stored either.
        info(QStringLiteral("Datei ResourcesDev1 nicht gefunden"));
    }
    // TResList: normal when set, maximized otherwise.
    bool normal = true;
    // A failing read keeps the normal size. NULL or 0 turns into false and so maximizes the
    // window.
    try {
        normal = OffeneDatenbank("A1DAT")
                     .scalar(QStringLiteral("SELECT TResList FROM stammtermin ORDER BY rowid LIMIT 1"))
                     .toBool();
    } catch (const db::Error&) {
    }
    if (!normal) setWindowState(windowState() | Qt::WindowMaximized);

    if (tblResListe1.active()) {
        // A long list holds only a window of rows.
        if (tblResListe1.recordCount() > 250) {
            // With 250 rows the grid keeps its usual mode; from 251 on it works with a buffer of
            // 250.
            DBGrid1->setGridModeBufferCount(250);
            DBGrid1->setGridMode(true);
        }
    }
    DBGrid1->setDataSet(tblResListe1.active() ? &tblResListe1 : nullptr);
    LadeGridLayout(DBGrid1, kLayout);
    // Set after the layout is loaded, so that the list opens sorted by name.
    DBGrid1->setSort(QStringLiteral("ResourceName"), Qt::AscendingOrder);
    // Searched by field, since the position may differ once the layout is loaded. A negative
    // answer means there is no such column, and the swatch is left out.
    const int spalte = DBGrid1->columnOfField(kFarbe);
    if (spalte >= 0) DBGrid1->view()->setItemDelegateForColumn(spalte, new Farbfeld(DBGrid1->view()));
    if (tblResListe1.active()) tblResListe1.first();
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

void TResSourceListe1::done(int r) {
    tblResListe1.close();
    ui::Form::done(r);
}

// A opens the edit dialog with or without Shift, while Ctrl+A and Alt+A go on to the base class.
// Returning true keeps the key from the view.
bool TResSourceListe1::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_A && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            SpBtnEdit1Click();
            return true;
        }
    }
    return ui::Form::eventFilter(o, e);
}

// Counts in the table and not in the grid, so rows stored by other workstations count too. A
// failed count disables both buttons.
void TResSourceListe1::UpdateButtons() {
    bool zeilen = false;
    try {
        zeilen = ressourcen::anzahl(OffeneDatenbank("ADRDAT")) > 0;
    } catch (const db::Error&) {
    }
    SpBtnEdit1->setEnabled(zeilen);
    SpBtnDel1->setEnabled(zeilen);
}

// Callers take 0 as "no resource" and stop. The cursor may stand behind the last row, where there
// is no field to read, hence the eof test.
qint64 TResSourceListe1::aktuelleNummer() {
    if (!tblResListe1.active() || tblResListe1.isEmpty() || tblResListe1.eof()) return 0;
    return tblResListe1.fieldByName(QStringLiteral("ResourceID")).asLargeInt();
}

// A positive number puts the cursor back on that resource; with 0 it stays where the refresh
// leaves it. The focus returns to the grid so that its keys work again.
void TResSourceListe1::neuLesen(qint64 aufNummer) {
    if (tblResListe1.active()) {
        tblResListe1.refresh();
        if (aufNummer > 0) tblResListe1.locate(QStringLiteral("ResourceID"), aufNummer);
    }
    UpdateButtons();
    update();
    DBGrid1->view()->setFocus();
}

// Without a number from the dialog neu stays 0, and neuLesen then looks for no particular row.
void TResSourceListe1::SpBtnNeu1Click() {
    if (!tblResListe1.active()) return;
    qint64 neu = 0;
    {
        ModalFenster<TNewTerminRes1> dlg(NewTerminRes1, new TNewTerminRes1(this));
        dlg->setWindowTitle(QStringLiteral("neue Daten"));
        dlg->Tag = 0;
        dlg.zeige();
        if (dlg) neu = dlg->nummer();
    }
    neuLesen(neu);
}

void TResSourceListe1::SpBtnEdit1Click() {
    if (!SpBtnEdit1->isEnabled()) return;
    // Fetched before the dialog and used again after it, because a new name can move the row in
    // the sort order.
    const qint64 nummer = aktuelleNummer();
    if (nummer == 0) return;
    {
        ModalFenster<TNewTerminRes1> dlg(NewTerminRes1, new TNewTerminRes1(this));
        dlg->setWindowTitle(QStringLiteral("Daten ändern"));
        dlg->Tag = 1;
        dlg->setNummer(nummer);
        dlg.zeige();
    }
    neuLesen(nummer);
}

// The count here spares the user a pointless question. It does not replace the check in loeschen,
// as another workstation may delete while the dialog is open.
void TResSourceListe1::SpBtnDel1Click() {
    int anzahl = 0;
    try {
        anzahl = ressourcen::anzahl(OffeneDatenbank("ADRDAT"));
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        return;
    }
    if (anzahl == 0) return;
    const QString letzte = QStringLiteral("...min. ein Benutzer muss stehen bleiben, um mit der "
                                          "Terminverwaltung arbeiten zu können...");
    if (anzahl == 1) {
        info(letzte);
        return;
    }
    // Stays -1 when no choice was made, which ends the command. 1 deletes the appointments too,
    // any other choice from 0 up leaves them.
    int wahl = -1;
    {
        ModalFenster<TTermResDel1> dlg(TermResDel1, new TTermResDel1(this));
        dlg.zeige();
        if (dlg) wahl = dlg->Tag;
    }
    if (wahl < 0) return;
    const qint64 nummer = aktuelleNummer();
    if (nummer == 0) return;
    const QString name = tblResListe1.fieldByName(QStringLiteral("ResourceName")).asString();
    ressourcen::Loeschung l;
    try {
        // The guard belongs to the try block, so it is gone before the catch block shows its
        // message.
        ui::HourglassGuard sanduhr;
        l = ressourcen::loeschen(OffeneDatenbank("ADRDAT"), nummer, wahl == 1);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...die Ressource %1 wurde nicht gelöscht...").arg(name));
        neuLesen(nummer);
        return;
    }
    // Reached when the other resources vanished after the count above. For Fehlt there is no
    // message; the list is just read again.
    if (l.ergebnis == ressourcen::Loeschung::Letzte) info(letzte);
    if (l.termine > 0) {
        ShowHinweis(QStringLiteral("...") + QString::number(l.termine) +
                    QStringLiteral(" Termine gelöscht..."));
    }
    if (tblResListe1.active()) {
        tblResListe1.refresh();
        tblResListe1.first();
    }
    neuLesen(0);
}
