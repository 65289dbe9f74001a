/*
 * A dialog base that lists the entries of a table by name and lets the user delete one or take one
 * over. The constructor builds the grid and two buttons, and FormActivate attaches the table,
 * switching it to an index on the first column where there is one. Keys from the grid and the
 * watched buttons pass through the event filter into taste, so they act the same wherever the
 * focus is, except for Enter. done undoes the index switch, whichever way the dialog ends.
 */
#include "search/Eintragsliste.h"

#include "core/DbFehler.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The index that orders the table by that field alone; empty when it has none.
QString indexAuf(db::Table& t, const QString& feld) {
    db::Database* d = t.database();
    if (!d || feld.isEmpty()) return QString();
    // An index over several fields does not count, even when `feld` is its first one.
    for (const db::IndexDef& i : d->indexDefs(t.tableName()))
        if (i.fields.size() == 1 && i.fields.first().compare(feld, Qt::CaseInsensitive) == 0) return i.name;
    return QString();
}

} // namespace

// The first pair names the column the list is ordered by. Bemerkung and Anweisung are used only
// when the table lacks Bezeichnung but has Bemerkung; in all other cases the usual pair is
// returned.
QList<QPair<QString, int>> eintragsSpalten(db::Table& t, int breite) {
    if (!t.findField(QStringLiteral("Bezeichnung")) && t.findField(QStringLiteral("Bemerkung")))
        return {{QStringLiteral("Bemerkung"), 200}, {QStringLiteral("Anweisung"), breite}};
    return {{QStringLiteral("Bezeichnung"), 200}, {QStringLiteral("Beschreibung"), breite}};
}

Eintragsliste::Eintragsliste(db::Table& tabelle, const QString& loeschFrage, QWidget* owner)
    : ui::Form(owner), m_tabelle(tabelle), m_loeschFrage(loeschFrage) {
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEmptyText(QStringLiteral("<...keine Daten vorhanden...>"));
    // The list is sorted by the name; the header does not sort it otherwise.
    DBGrid1->view()->horizontalHeader()->setSectionsClickable(false);
    DBGrid1->view()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->view()->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoVisible(false);
    BtnDel1 = ui::button(QStringLiteral("&Löschen"), QStringLiteral("BtnDel1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    beobachte(DBGrid1->view());
    beobachte(BtnDel1);
    beobachte(BtnAbr1);
    connect(BtnDel1, &QPushButton::clicked, this, &Eintragsliste::BtnDel1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) uebernehmen();
    });
}

void Eintragsliste::knoepfe(std::initializer_list<QWidget*> unten, QWidget* darueber) {
    // The cast relies on the constructor having installed a QVBoxLayout; a different layout must
    // not be set before this call.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    if (darueber) lay->addWidget(darueber);
    lay->addLayout(ui::buttonRow(unten));
}

void Eintragsliste::beobachte(QWidget* w) {
    w->installEventFilter(this);
}

void Eintragsliste::FormActivate() {
    QList<grid::Column> spaltenListe;
    const QList<QPair<QString, int>> felder = spalten();
    for (const auto& [feld, breite] : felder) {
        grid::Column c(feld);
        c.width = breite;
        c.headerAlignment = Qt::AlignCenter;
        spaltenListe << c;
    }
    DBGrid1->setColumns(spaltenListe);
    // Ordered by the name through its index; the caller's order comes back when the window closes.
    if (m_tabelle.active() && !felder.isEmpty()) {
        const QString index = indexAuf(m_tabelle, felder.first().first);
        // When the window is activated again the index is already in place, so the saved order is
        // not overwritten by our own.
        if (!index.isEmpty() && index.compare(m_tabelle.indexName(), Qt::CaseInsensitive) != 0) {
            m_alterIndex = m_tabelle.indexName();
            m_tabelle.setIndexName(index);
            m_indexGesetzt = true;
        }
        DBGrid1->setSort(felder.first().first, Qt::AscendingOrder, false);
    }
    DBGrid1->setDataSet(&m_tabelle);
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

// Also moves the table to its first entry, so a caller loses the current row.
void Eintragsliste::UpdateButtons() {
    const bool zeilen = m_tabelle.active() && !m_tabelle.isEmpty();
    BtnDel1->setEnabled(zeilen);
    if (m_tabelle.active()) m_tabelle.first();
}

void Eintragsliste::BtnDel1Click() {
    // The Delete key gets here without a click, so the state of the button has to be checked as
    // well.
    if (!BtnDel1->isEnabled() || !m_tabelle.active() || m_tabelle.isEmpty()) return;
    if (ui::confirmDestructive(m_loeschFrage)) {
        try {
            m_tabelle.del();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Der Eintrag konnte nicht gelöscht werden."));
        }
        UpdateButtons();
    } else {
        m_tabelle.first();
    }
    DBGrid1->view()->setFocus();
}

bool Eintragsliste::taste(QKeyEvent* e, bool imGrid) {
    // Enter on the number pad carries KeypadModifier and has to pass; with Shift, Ctrl or Alt the
    // key is left to others.
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (e->key()) {
    case Qt::Key_Delete:
        BtnDel1Click();
        return true;
    case Qt::Key_Space:
        // Space counts as used only if uebernehmen reports so; otherwise it goes on, for instance
        // to press the focused button.
        return uebernehmen();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In the grid Enter moves the focus on. On a watched button it stays with that button
        // unless m_enterAufKnoepfenWeiter is set.
        if (!imGrid && !m_enterAufKnoepfenWeiter) return false;
        focusNextChild();
        return true;
    default:
        return false;
    }
}

void Eintragsliste::keyPressEvent(QKeyEvent* e) {
    // A key that reaches the form itself is treated as if it came from the grid, so Enter moves on
    // here too.
    if (taste(e, true)) return;
    ui::Form::keyPressEvent(e);
}

bool Eintragsliste::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && taste(static_cast<QKeyEvent*>(e), o == DBGrid1->view())) return true;
    return ui::Form::eventFilter(o, e);
}

// QDialog leads accept and reject through here, so both restore the order.
void Eintragsliste::done(int r) {
    if (m_indexGesetzt) {
        m_indexGesetzt = false;
        // The grid lets go of the table first, so that it does not follow the change of index
        // while closing.
        DBGrid1->setDataSet(nullptr);
        try {
            m_tabelle.setIndexName(m_alterIndex);
        } catch (const db::Error&) {
            // The caller closes the slot anyway.
        }
    }
    ui::Form::done(r);
}
