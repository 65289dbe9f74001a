/*
 * Builds the grid window for one main address's secondary addresses and sends new, change, delete
 * and export requests on to the shared list base, the entry form and the export dialog. Activation
 * loads the list first and sets the buttons afterwards, since their state comes from the row
 * count. New and change both run through eingabe, which opens the shared tables the form needs,
 * shows it modally, takes over its results and closes the tables again. The query tblQDatei1 is
 * the common state: the grid window lists from it, the entry form receives a pointer to it, and
 * export requires it to be active.
 */
#include "addresses/AdrNebenAdr1.h"

#include "addresses/Modul.h"
#include "addresses/Nebenadressen.h"
#include "addresses/NewNebenAdresse2.h"
#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Table.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

// Starts as null and is not set by the constructor, so test it before use.
TAdrNebenAdr1* AdrNebenAdr1 = nullptr;

namespace {

constexpr Qt::Alignment mitte = Qt::AlignCenter;
constexpr Qt::Alignment links = Qt::AlignLeft | Qt::AlignVCenter;

// The read-failure text carries a %1 still to be filled in when it is used; the delete-failure
// text has no placeholder.
const Nebenliste::Art kArt{QStringLiteral("Nn"), QStringLiteral("AdrNeben1"), grid::loNone,
                           QStringLiteral("...die Nebenadressen in %1 können nicht gelesen werden..."),
                           QStringLiteral("...die Nebenadresse kann nicht gelöscht werden...")};

} // namespace

// Each column entry gives the field name, the caption and the alignment. Umsatz alone goes
// further, with a number format that shows two decimals and the euro sign, right-aligned so that
// the amounts line up.
TAdrNebenAdr1::TAdrNebenAdr1(const QString& datei, qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner)
    : Nebenliste(kArt,
                 {
                     {"Firma1", "Firma 1", links},
                     {"Firma2", "Firma 2", links},
                     {"Branche", "", links},
                     {"Abteilung", "", links},
                     {"Anrede", "", mitte},
                     {"Vorname", "", links},
                     {"Name", "", links},
                     {"BAnrede", "Briefanrede", links},
                     {"Land", "", mitte},
                     {"BLand", "Bundesland", links},
                     {"Plz", "", mitte},
                     {"Ort", "", links},
                     {"Strasse", "Straße", links},
                     {"Postfach", "", mitte},
                     {"PlzP", "Postfach-Plz", mitte},
                     {"SuchwertA", "Suchwert A", links},
                     {"SuchwertB", "Suchwert B", links},
                     {"Gruppe", "", mitte},
                     {"Fon1", "Fon 1", links},
                     {"Fon2", "Fon 2", links},
                     {"Fax1", "Fax 1", links},
                     {"Fax2", "Fax 2", links},
                     {"Mobil1", "Mobil 1", links},
                     {"Mobil2", "Mobil 2", links},
                     {"EMail1", "eMail 1", links},
                     {"EMail2", "eMail 2", links},
                     {"Internet1", "Internet 1", links},
                     {"Internet2", "Internet 2", links},
                     {"GebDat", "Geburtsdatum", mitte},
                     {"Bank", "", links},
                     {"Blz", "", links},
                     {"KtNr", "Kontonr.", links},
                     {"IBAN", "", links},
                     {"BIC", "", links},
                     {"UstID1", "UstId1", links},
                     {"UstID2", "UstId2", links},
                     {"Kreditkarte", "", links},
                     {"KartenNr", "Kartennr.", links},
                     {"GueltigBis", "gültig bis", mitte},
                     {"Zahlungsbed", "Zahlungsbed.", mitte},
                     {"Umsatz", "", Qt::AlignRight | Qt::AlignVCenter, 0, ",0.00 €"},
                     {"LUmsatz", "letzter Umsatz", mitte},
                 },
                 datei, lfdnr, adr1Lfdnr, owner) {
    setObjectName(QStringLiteral("AdrNebenAdr1"));
    setWindowTitle(QStringLiteral("Nebenadressen"));
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("ToolBar1"));
    // The button pointers have no value until these lines run, and UpdateButtons dereferences
    // three of them, so it must not be called earlier.
    SpBtnNeu1 = knopf(leiste, "SpBtnNeu1", "neu", "Neu", "neuer Datensatz");
    SBtnEdit1 = knopf(leiste, "SBtnEdit1", "aendern", "Ändern", "aktuellen Datensatz bearbeiten");
    SBtnDel1 = knopf(leiste, "SBtnDel1", "loeschen", "Löschen", "aktuellen Datensatz löschen");
    SpBtnExport1 = exportKnopf(leiste);
    SBtnEnde1 = knopf(leiste, "SBtnEnde1", "zurueck", "Zurück", "Zurück");
    auto* l = new QHBoxLayout(leiste);
    l->setContentsMargins(0, 0, 0, 0);
    // This order is the order on screen, from left to right.
    for (QToolButton* b : {SpBtnNeu1, SBtnEdit1, SBtnDel1, SpBtnExport1, SBtnEnde1})
        l->addWidget(b);
    // Takes up the spare width, which keeps the buttons together at the left.
    l->addStretch();

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(leiste);
    // Stretch 1 gives the grid all the extra height when the window grows; the toolbar has stretch
    // 0.
    lay->addWidget(DBGrid1, 1);
    resize(900, 480);

    connect(SpBtnNeu1, &QToolButton::clicked, this, &TAdrNebenAdr1::SpBtnNeu1Click);
    connect(SBtnEdit1, &QToolButton::clicked, this, &TAdrNebenAdr1::SBtnEdit1Click);
    connect(SBtnDel1, &QToolButton::clicked, this, &TAdrNebenAdr1::SBtnDel1Click);
    connect(SpBtnExport1, &QToolButton::clicked, this, &TAdrNebenAdr1::SpBtnExport1Click);
    // Leaves through reject, so the dialog ends with the result Rejected even after rows were
    // saved or deleted.
    connect(SBtnEnde1, &QToolButton::clicked, this, &QDialog::reject);
    // Requests raised in the grid itself end in the same slots as the buttons, so both ways share
    // one behaviour.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TAdrNebenAdr1::SpBtnNeu1Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TAdrNebenAdr1::SBtnDel1Click);
}

void TAdrNebenAdr1::FormActivate() {
    Nebenliste::FormActivate();
    RunNebenAdrQuery();
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

// Asks for the link number at each opening, so a number that eingabe has taken over counts from
// the next opening on.
void TAdrNebenAdr1::oeffneListe(db::Query& q) {
    nebenadressen::oeffneListe(q, tabelle(), adr1Lfdnr());
}

void TAdrNebenAdr1::UpdateButtons() {
    Nebenliste::UpdateButtons();
    // Change and delete need at least one row; export follows its own condition from the base
    // class.
    SBtnDel1->setEnabled(zeilen() > 0);
    SBtnEdit1->setEnabled(zeilen() > 0);
    SpBtnExport1->setEnabled(exportMoeglich());
}

// Tag 0 stands for a new record and 1 for a change; it goes to the form and later to nachEingabe.
void TAdrNebenAdr1::eingabe(int tag, const QString& caption) {
    db::Query& q = tblQDatei1;
    // Noted before the form gets the query, which may move meanwhile; -1 means there was no
    // current row.
    const qint64 aktuell = q.active() && !q.isEmpty() ? q.currentKey() : -1;
    // The tables the entry form reads; a missing one leaves its prefill empty.
    QList<db::Table*> offen;
    // Closed before being pointed at ADRDAT, because these tables belong to shared modules and may
    // still be open. Only a table that got through every step enters the list of those to close.
    for (db::Table* t : {&DM1->tblLand1, &DM1->tblvbn1, &adressenModul().tblKoNa1}) {
        try {
            t->close();
            t->setDatabaseName(QStringLiteral("ADRDAT"));
            t->open();
            t->first();
            offen << t;
        } catch (const db::Error&) {
        }
    }
    // Table2 is shared too: it is opened on this list's own table before the form is constructed.
    DialogErfolg = OpenTabelle(DM1->Table2, QStringLiteral("NEBENDAT"), tabelle());
    bool gespeichert = false;
    {
        // The surrounding block ends this wrapper's life before the tables are closed below.
        ModalFenster<TNewNebenAdresse2> dlg(NewNebenAdresse2,
                                            new TNewNebenAdresse2({datei(), lfdnr(), adr1Lfdnr(), &q}, this));
        dlg->Tag = tag;
        dlg->setWindowTitle(caption);
        dlg.zeige();
        // A first save gave the main address its link number: the list follows it.
        if (dlg) {
            // Reached only if the form still exists after zeige; otherwise gespeichert stays false
            // and the link number is unchanged.
            gespeichert = dlg->gespeichert();
            setAdr1Lfdnr(dlg->adr1Lfdnr());
        }
    }
    for (db::Table* t : offen)
        t->close();
    CloseTabelle(DM1->Table2);
    // Comes last, once the link number is taken over and the form's tables are closed.
    nachEingabe(gespeichert, tag, aktuell);
}

void TAdrNebenAdr1::SpBtnNeu1Click() {
    eingabe(0, QStringLiteral("neue Nebenadresse anlegen"));
}

void TAdrNebenAdr1::SBtnEdit1Click() {
    // The slot is public and can be called without the button, so it checks for rows itself.
    if (zeilen() == 0) return;
    eingabe(1, QStringLiteral("Nebenadresse ändern"));
}

void TAdrNebenAdr1::SBtnDel1Click() {
    loescheZeile();
}

// The file's secondary-address table through the export dialog (right 54).
void TAdrNebenAdr1::SpBtnExport1Click() {
    // The right is checked first; with the right but no active query, the click ends without a
    // message from here.
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 54, true)) return;
    if (!tblQDatei1.active()) return;
    exportiere(QStringLiteral("Export von Nebenadresse"));
}
