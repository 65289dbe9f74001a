/*
 * Runs a window that lists the dependent rows of one address in a grid over its own query, which a
 * derived class opens through oeffneListe. ladeListe takes the grid off the query, opens the query
 * again and reattaches the grid only if that worked; nachEingabe and loescheZeile build on it and
 * then bring the count, the buttons and the dependent panes up to date. UpdateButtons has to
 * follow a reload, because exportMoeglich goes by the count stored there. done saves the layout
 * before it lets go of the data.
 */
#include "core/Nebenliste.h"

#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/GridLayoutDatei.h"
#include "core/Shared.h"
#include "platform/grid/LayoutFile.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>

Nebenliste::Nebenliste(const Art& art, std::initializer_list<Spalte> spalten, const QString& datei,
                       qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner)
    : ui::Form(owner), m_art(art), m_datei(datei), m_lfdnr(lfdnr), m_adr1Lfdnr(adr1Lfdnr) {
    tblQDatei1.setObjectName(QStringLiteral("tblQDatei1"));
    tblQDatei1.setRequestLive(true);

    QList<grid::Column> c;
    int i = 1;
    for (const Spalte& s : spalten) {
        grid::Column k(s.feld, s.kopf);
        // Names are numbered by position from 1, so the second entry of `spalten` becomes
        // cxGridDBTableView1Column2. An entry inserted in the middle renames all columns after it.
        k.name = QStringLiteral("cxGridDBTableView1Column%1").arg(i++);
        k.alignment = s.ausrichtung;
        k.headerAlignment = Qt::AlignCenter;
        k.width = s.breite;
        k.format = QString::fromUtf8(s.format);
        c << k;
    }
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(c);
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    if (grid::Navigator* nav = DBGrid1->navigator())
        nav->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    DBGrid1->view()->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-weight: bold; background-color: silver; padding: 3px; "
                       "border: none; border-right: 1px solid gray; border-bottom: 1px solid gray; }"));
    // The filter sits on the inner view, not on the grid around it, and eventFilter compares with
    // that same object.
    DBGrid1->view()->installEventFilter(this);
}

// The query is a member and is destroyed right after this body, while the grid, a child widget,
// lives on until the base class destructor deletes its children. Without the detaching it would
// refer to a dead query in between.
Nebenliste::~Nebenliste() {
    // The grid lets go of the query before it goes.
    DBGrid1->setDataSet(nullptr);
}

QToolButton* Nebenliste::knopf(QWidget* parent, const char* name, const char* icon, const char* text,
                               const char* hint) {
    return ui::barButton(parent, name, icon, text, hint);
}

QToolButton* Nebenliste::exportKnopf(QWidget* parent) {
    return knopf(parent, "SpBtnExport1", "export", "Export", "SpBtnExport1");
}

bool Nebenliste::exportMoeglich() const {
    // Uses the count from the last UpdateButtons, not the query itself.
    return m_zeilen > 0 && Fensterregister::instanz().contains(QStringLiteral("TEMSExport1"));
}

void Nebenliste::exportiere(const QString& caption) {
    if (tabelle().isEmpty()) return;
    Fensterregister::Aufruf a;
    a.owner = this;
    a.tabelle = tabelle();
    a.caption = caption;
    a.werte.insert(QStringLiteral("alias"), QStringLiteral("NEBENDAT"));
    AuswahlText = QStringLiteral("Export von ") + tabelle();
    Fensterregister::instanz().zeige(QStringLiteral("TEMSExport1"), a);
}

void Nebenliste::FormActivate() {
    LadeGridLayout(DBGrid1, m_art.layout, m_art.layoutOptionen);
}

bool Nebenliste::eventFilter(QObject* o, QEvent* e) {
    // Return and the keypad's Enter both count, as the keypad flag is masked out of the modifiers.
    // With Shift, Ctrl or Alt held the key goes on to the base class.
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter moves on; no key changes a row.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return ui::Form::eventFilter(o, e);
}

void Nebenliste::ladeListe() {
    ui::HourglassGuard sanduhr;
    // Detached first, so that the grid does not follow the query while it is closed and opened
    // again.
    DBGrid1->setDataSet(nullptr);
    try {
        oeffneListe(tblQDatei1);
    } catch (const db::Error& e) {
        // The list stays empty; the user learns why.
        tblQDatei1.close();
        zeigeDbFehler(e, m_art.lesefehler.arg(tabelle()));
    }
    if (tblQDatei1.active()) DBGrid1->setDataSet(&tblQDatei1);
}

void Nebenliste::UpdateButtons() {
    m_zeilen = tblQDatei1.active() ? tblQDatei1.recordCount() : 0;
}

void Nebenliste::nachEingabe(bool gespeichert, int tag, qint64 key) {
    if (gespeichert) {
        ladeListe();
        // Reopening does not keep the current row, so it is looked up by its key; with another tag
        // or a negative key no row is searched for.
        if (tag == 1 && key >= 0 && tblQDatei1.active()) tblQDatei1.findKey(key);
    } else if (tblQDatei1.active()) {
        tblQDatei1.refresh();
    }
    UpdateButtons();
    zeigeZeile();
    repaint();
    DBGrid1->view()->setFocus();
}

void Nebenliste::loescheZeile() {
    db::Query& q = tblQDatei1;
    if (!q.active() || q.isEmpty()) return;
    if (!ui::confirmDestructive(QStringLiteral("...wirklich löschen?..."))) return;
    try {
        q.del();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, m_art.loeschfehler);
    }
    // Read again after a failed deletion too, so that the grid shows what the table really holds.
    ladeListe();
    UpdateButtons();
    zeigeZeile();
    DBGrid1->view()->setFocus();
}

void Nebenliste::done(int r) {
    // done can be called more than once; the flag keeps a second call from saving the layout of a
    // grid that has already lost its data.
    if (!m_geschlossen) {
        m_geschlossen = true;
        const QString datei = GridLayoutDatei(m_art.layout);
        // Stored only where the folder grd exists under the local data folder.
        if (!datei.isEmpty() && QFileInfo(datei).dir().exists()) {
            grid::LayoutWritesBeside nebenher;
            DBGrid1->saveLayout(datei);
        }
        DBGrid1->setDataSet(nullptr);
        tblQDatei1.close();
    }
    ui::Form::done(r);
}
