/*
 * Runs the modal pick lists of kinds: a grid over a live sorted query, with buttons, keys and
 * double clicks that end in the same click methods. zeige builds the list, whose constructor opens
 * the query, and shows it only if that worked. The choice leaves through Tag and the shared
 * AuswahlText, which FormShow clears, so a caller must copy the text before another list is shown.
 * Adding and changing go through eintrag, which runs the entry dialog and then uses the shared
 * SQLText to find the row again.
 */
#include "records/ArtWahl.h"

#include "core/DbFehler.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "core/Textlisten.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"
#include "records/NDokument1.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What differs between the three lists apart from behaviour: the object names of the window, the
// grid and three buttons, and the table that is read.
struct Art {
    const char* name;
    const char* tabelle;
    const char* grid;
    const char *neu, *uebernehmen, *zurueck;
};

// DokArt1 leaves the switch for the last return, so every path returns a value; with no default
// branch a compiler can warn when a new member is not handled.
Art art(TArtWahl::Mitglied m) {
    switch (m) {
    case TArtWahl::Mitglied::KoArt1:
        return {"KoArt1", "a1kat", "cxGrid1", "NewDokArt1", "BtnUebernahme1", "cxButton4"};
    case TArtWahl::Mitglied::KoArt2:
        return {"KoArt2", "a1kat", "DBGrid1", "BtnNeu1", "Button1", "BtnAbr1"};
    case TArtWahl::Mitglied::DokArt1:
        break;
    }
    return {"DokArt1", "a1da", "cxGrid1", "NewDokArt1", "BtnUebernahme1", "cxButton4"};
}

QPushButton* knopf(QWidget* panel, const char* name, const char* caption, const char* hint) {
    return ui::button(QString::fromUtf8(caption), QLatin1String(name), panel, false, QString::fromUtf8(hint));
}

} // namespace

TArtWahl::TArtWahl(Mitglied mitglied, QWidget* owner) : ui::Form(owner), m_mitglied(mitglied) {
    const Art a = art(mitglied);
    setObjectName(QLatin1String(a.name));
    setWindowTitle(QStringLiteral("Art"));

    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QLatin1String(a.grid));
    grid::Column spalte(QStringLiteral("Text"));
    spalte.width = 400;
    cxGrid1->setColumns({spalte});
    cxGrid1->view()->horizontalHeader()->setStretchLastSection(true);
    // The filter sees a key before the grid's view does, so Space or A reaches the list's commands
    // and not the view's own selection and search.
    cxGrid1->view()->installEventFilter(this);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    NewDokArt1 = knopf(panel, a.neu, "&Neu", "Taste Einfg");
    BtnDel1 = knopf(panel, "BtnDel1", "&Löschen", "Taste Entf");
    BtnEdit1 = knopf(panel, "BtnEdit1", "&Ändern", "Taste A oder a");
    BtnUebernahme1 = knopf(panel, a.uebernehmen, "&Übernehmen", "Leertaste");
    cxButton4 = knopf(panel, a.zurueck, "&Zurück", "Taste Esc");
    auto* leiste = new QHBoxLayout(panel);
    leiste->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {NewDokArt1, BtnDel1, BtnEdit1, BtnUebernahme1, cxButton4}) {
        leiste->addWidget(b);
        // The keys of the list act on the buttons too, except in the first contact list.
        if (mitglied != Mitglied::KoArt1) b->installEventFilter(this);
    }
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(cxGrid1, 1);
    lay->addWidget(panel);
    resize(460, 380);

    connect(NewDokArt1, &QPushButton::clicked, this, &TArtWahl::NewDokArt1Click);
    connect(BtnDel1, &QPushButton::clicked, this, &TArtWahl::BtnDel1Click);
    connect(BtnEdit1, &QPushButton::clicked, this, &TArtWahl::BtnEdit1Click);
    connect(BtnUebernahme1, &QPushButton::clicked, this, &TArtWahl::BtnUebernahme1Click);
    connect(cxButton4, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid1->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) BtnUebernahme1Click();
    });

    tabelle.setDatabaseName(QStringLiteral("ADRDAT"));
    tabelle.setRequestLive(true);
    tabelle.setSql(
        QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"Text\" COLLATE BVDE").arg(QLatin1String(a.tabelle)));
    // A read error is caught here so that the window is still fully built; m_geoeffnet stays false
    // and zeige gives up after the message.
    try {
        tabelle.open();
        tabelle.first();
        m_geoeffnet = true;
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Liste der Arten kann nicht gelesen werden."));
    }
}

int TArtWahl::zeige(Mitglied mitglied, QWidget* owner) {
    TArtWahl* instanz = nullptr;
    // The casts give the three branches one common pointer type, which the conditional operator
    // needs.
    TArtWahl* neu = mitglied == Mitglied::KoArt1   ? static_cast<TArtWahl*>(new TKoArt1(owner))
                    : mitglied == Mitglied::KoArt2 ? static_cast<TArtWahl*>(new TKoArt2(owner))
                                                   : static_cast<TArtWahl*>(new TDokArt1(owner));
    ModalFenster<TArtWahl> dlg(instanz, neu);
    if (!dlg->geoeffnet()) return 0;
    dlg.zeige();
    // The window is tested again after the modal run; if it no longer exists, the answer is 0, as
    // if nothing was taken.
    return dlg ? dlg->Tag : 0;
}

// Resets the result before the user can act: AuswahlText is shared, so without this, leaving by
// Esc would still show the text of an earlier choice. The grid gets the cursor only when it could
// be opened.
void TArtWahl::FormShow() {
    Tag = 0;
    AuswahlText.clear();
    cxGrid1->setSort(QStringLiteral("Text"), Qt::AscendingOrder, false);
    if (m_geoeffnet) cxGrid1->setDataSet(&tabelle);
    UpdateButtons();
    cxGrid1->view()->setFocus();
}

// The enabled state is also the permission for the action: keys and double clicks call the click
// methods directly, and these test isEnabled themselves. Adding stays possible on an empty list.
void TArtWahl::UpdateButtons() {
    const bool zeilen = m_geoeffnet && textlisten::zeilen(tabelle) > 0;
    BtnDel1->setEnabled(zeilen);
    BtnEdit1->setEnabled(zeilen);
    BtnUebernahme1->setEnabled(zeilen);
}

// Returning true consumes the key. Where the buttons carry the filter, Space therefore takes over
// the current row even with the focus on another button, instead of pressing that button. Key_A
// covers a and A, since key() does not tell them apart.
bool TArtWahl::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (o == cxGrid1->view() || qobject_cast<QPushButton*>(o))) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_A:
            BtnEdit1Click();
            return true;
        case Qt::Key_Insert:
            NewDokArt1Click();
            return true;
        case Qt::Key_Delete:
            BtnDel1Click();
            return true;
        case Qt::Key_Space:
            BtnUebernahme1Click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter only moves the focus on, so it cannot trigger a default button and close the
            // list by accident.
            focusNextChild();
            return true;
        default:
            break;
        }
    }
    return ui::Form::eventFilter(o, e);
}

void TArtWahl::mouseDoubleClickEvent(QMouseEvent* e) {
    // The document kinds take over by a double click on the window too.
    if (m_mitglied == Mitglied::DokArt1) {
        BtnUebernahme1Click();
        return;
    }
    ui::Form::mouseDoubleClickEvent(e);
}

// Tag and the text are set before accept(), because the caller reads both as soon as the modal run
// ends.
void TArtWahl::BtnUebernahme1Click() {
    if (!BtnUebernahme1->isEnabled() || tabelle.isEmpty()) return;
    Tag = 1;
    AuswahlText = tabelle.fieldByName(QStringLiteral("Text")).asString();
    accept();
}

// Deletes the current row after a confirmation. The buttons are updated afterwards because the
// last row may be gone; a refusal puts the cursor back on the first row.
void TArtWahl::BtnDel1Click() {
    if (!BtnDel1->isEnabled() || tabelle.isEmpty()) return;
    if (ui::confirmDestructive(QStringLiteral("...wirklich löschen?..."))) {
        try {
            tabelle.del();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Die Art konnte nicht gelöscht werden."));
        }
        UpdateButtons();
    } else {
        tabelle.first();
    }
    cxGrid1->view()->setFocus();
}

void TArtWahl::NewDokArt1Click() {
    eintrag(0);
}

void TArtWahl::BtnEdit1Click() {
    if (!BtnEdit1->isEnabled() || tabelle.isEmpty()) return;
    eintrag(1);
}

// Runs the entry dialog for a new kind (`tag` 0) or the current one (`tag` 1), then reads the
// table again and places the cursor. The refresh happens whatever the dialog's result.
void TArtWahl::eintrag(int tag) {
    const bool zweite = m_mitglied == Mitglied::KoArt2;
    SQLText.clear();
    // The key is noted before the dialog, which gets the same cursor; a renamed kind may stand
    // elsewhere in the sorted list afterwards, but its key finds it.
    const qint64 vorher = tabelle.currentKey();
    {
        // 0 for the document kinds, 1 for both contact lists. The inner block ends the dialog
        // wrapper's life before the table is read again.
        ArtTabelle = m_mitglied == Mitglied::DokArt1 ? 0 : 1;
        TNDokument1* neu = zweite ? new TNewDArt1(this, &tabelle) : new TNDokument1(this, &tabelle);
        ModalFenster<TNDokument1> dlg(NDokument1, neu);
        dlg->setWindowTitle(tag == 0 ? QStringLiteral("neu") : QStringLiteral("ändern"));
        dlg->Tag = tag;
        dlg.zeige();
    }
    // A new or renamed kind takes its place in the sorted list.
    try {
        tabelle.refresh();
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
    if (zweite) {
        // The second contact list stands on its first row after a new kind, on the changed one after
        // a change.
        if (tag == 0)
            UpdateButtons();
        else
            tabelle.findKey(vorher);
    } else {
        UpdateButtons();
        // SQLText was emptied above, so it holds a text only if something filled it during the
        // dialog; otherwise no row is searched for.
        if (!SQLText.isEmpty()) tabelle.locate(QStringLiteral("Text"), SQLText, db::loCaseInsensitive);
    }
    cxGrid1->view()->setFocus();
}
