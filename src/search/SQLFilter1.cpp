/*
 * Lets the user put together a filter from ten rows of connector, field, comparison and value, and
 * replaces the address list with the result. zeilen() reads the rows as box positions,
 * suchfilter::anweisung turns them into a statement, and ApplyFilter hands that to
 * liste::ersetzeListe. Saved filters hold the same positions in the file's "gf" table, opened on
 * the shared slot tblGFilter1. StoreFilterRows and RestoreFilterRows need that slot open, and the
 * field boxes must be filled before positions are set.
 */
#include "search/SQLFilter1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/HolFilter1.h"
#include "search/Modul.h"
#include "search/SpeicherFilter1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Component numbers of each row: connector, field, comparison box (0: none).
constexpr int kBoxen[10][3] = {{0, 1, 2},    {5, 3, 4},    {6, 7, 8},    {13, 9, 10},  {14, 11, 12},
                               {17, 15, 16}, {20, 18, 19}, {23, 21, 22}, {26, 24, 25}, {29, 27, 28}};

// The position in this list is what zeilen() passes on and what saved filters store, for example 5
// for "gleich". Moving or inserting an entry would change the meaning of filters already saved.
// Position 0 stands for no choice.
const char* const kVergleiche[] = {"(Ihre Wahl)",         "größer als", "kleiner als", "größer oder gleich",
                                   "kleiner oder gleich", "gleich",     "ungleich"};

const QString kNichtsGefunden = QStringLiteral("...nichts gefunden...");

// The hint holds two texts: the part before the "|" becomes the tool tip, the part after it the
// status tip. Without a "|" indexOf gives -1, and both calls then return the whole text.
QComboBox* box(QWidget* eltern, int nummer, const QString& hinweis) {
    auto* b = new QComboBox(eltern);
    b->setObjectName(QStringLiteral("ComboBox%1").arg(nummer));
    b->setEditable(false);
    const int strich = int(hinweis.indexOf(QLatin1Char('|')));
    b->setToolTip(hinweis.left(strich));
    b->setStatusTip(hinweis.mid(strich + 1));
    return b;
}

} // namespace

// Builds the ten rows from kBoxen, one grid line each below the headings. The field boxes stay
// empty here, because the column names are read only in FormActivate.
TSQLFilter1::TSQLFilter1(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("SQLFilter1"));
    setWindowTitle(QStringLiteral("Filter"));
    auto* raster = new QGridLayout;
    raster->addWidget(new QLabel(QStringLiteral("Feldname"), this), 0, 1);
    raster->addWidget(new QLabel(QStringLiteral("vergleichen"), this), 0, 2);
    raster->addWidget(new QLabel(QStringLiteral("mit"), this), 0, 3);
    // The widget last put into the tab order; it carries the chain over from the end of one row to
    // the start of the next.
    QWidget* vorher = nullptr;
    for (int r = 0; r < 10; ++r) {
        Reihe& z = reihen[size_t(r)];
        // Only the first row has 0 here: nothing stands before it to be joined with. Code that
        // goes through the rows later tests verknuepfung for null because of this.
        if (kBoxen[r][0]) {
            z.verknuepfung = box(this, kBoxen[r][0],
                                 QStringLiteral("weitere Vergleichskriterien|und/oder mit diesem Wert die "
                                                "Selektion durchführen"));
            z.verknuepfung->addItems({QStringLiteral("und"), QStringLiteral("oder")});
            raster->addWidget(z.verknuepfung, r + 1, 0);
        }
        z.feld = box(this, kBoxen[r][1],
                     QStringLiteral("Selektionsfeld bestimmen|legen Sie hier das Selektionsfeld fest"));
        // The width comes from this number of characters, not from the longest column name, so
        // filling the box later does not widen the window.
        z.feld->setMinimumContentsLength(22);
        z.feld->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        z.vergleich = box(this, kBoxen[r][2],
                          QStringLiteral("Vergleichsoperator bestimmen|legen Sie hier den Vergleichsoperator "
                                         "fest"));
        // Every comparison box gets the full list in the same order, so a position means the same
        // in each row.
        for (const char* v : kVergleiche)
            z.vergleich->addItem(QString::fromUtf8(v));
        z.wert = new QLineEdit(this);
        z.wert->setObjectName(QStringLiteral("Edit%1").arg(r + 1));
        // The saved filters keep 120 characters of a value.
        z.wert->setMaxLength(120);
        z.wert->setMinimumWidth(240);
        // Ten rows under one heading each: the row's number tells them apart.
        if (z.verknuepfung) z.verknuepfung->setAccessibleName(QStringLiteral("Verknüpfung %1").arg(r + 1));
        z.feld->setAccessibleName(QStringLiteral("Feldname %1").arg(r + 1));
        z.vergleich->setAccessibleName(QStringLiteral("vergleichen %1").arg(r + 1));
        z.wert->setAccessibleName(QStringLiteral("mit %1").arg(r + 1));
        raster->addWidget(z.feld, r + 1, 1);
        raster->addWidget(z.vergleich, r + 1, 2);
        raster->addWidget(z.wert, r + 1, 3);
        for (QWidget* w : {static_cast<QWidget*>(z.verknuepfung), static_cast<QWidget*>(z.feld),
                           static_cast<QWidget*>(z.vergleich), static_cast<QWidget*>(z.wert)}) {
            // The first row's missing connector is left out of the chain.
            if (!w) continue;
            if (vorher) setTabOrder(vorher, w);
            vorher = w;
        }
    }
    raster->setColumnStretch(3, 1);

    BitBtn1 = ui::button(QStringLiteral("Filter &laden..."), QStringLiteral("BitBtn1"), this);
    // OK is the default: Enter on a box applies the filter without a walk through all ten rows.
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnDel1 = ui::button(QStringLiteral("Lösc&hen"), QStringLiteral("BtnDel1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    BitBtn2 = ui::button(QStringLiteral("Filter &speichern..."), QStringLiteral("BitBtn2"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(raster);
    lay->addStretch();
    lay->addLayout(ui::buttonRow({BitBtn1, BtnSp1, BtnDel1, BtnAbr1, BitBtn2}));
    // Enter in a value moves on to the next row's boxes; in a box it applies the filter.
    for (Reihe& z : reihen) {
        ui::enterAlwaysMovesNext(z.wert);
        for (QComboBox* b : {z.verknuepfung, z.feld, z.vergleich})
            ui::keepEnter(b);
    }

    connect(BitBtn1, &QPushButton::clicked, this, &TSQLFilter1::BitBtn1Click);
    connect(BtnSp1, &QPushButton::clicked, this, &TSQLFilter1::BtnSp1Click);
    connect(BtnDel1, &QPushButton::clicked, this, &TSQLFilter1::BtnDel1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &TSQLFilter1::BitBtn2Click);
}

// The boxes are filled before ResetRows, which selects position 0 and needs an entry there. Tag
// stays -1 unless OK replaces the list.
void TSQLFilter1::FormActivate() {
    Tag = -1;
    FillFieldCombos();
    ResetRows();
    reihen[0].feld->setFocus();
}

// Leaves each field box with the one entry for no choice, which keeps position 0 free of a real
// column.
void TSQLFilter1::ClearFieldCombos() {
    for (Reihe& z : reihen) {
        z.feld->clear();
        z.feld->addItem(suchfilter::keineWahl());
    }
}

// Reads the column names of the file into m_spalten and gives all ten boxes the same list. If
// reading fails, a message is shown and the window stays usable; without the database alias
// m_spalten is simply empty.
void TSQLFilter1::FillFieldCombos() {
    m_spalten.clear();
    try {
        if (db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE")))
            for (const db::FieldDef& f : d->fieldDefs(m_datei))
                m_spalten << f.name;
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("Die Felder der Adressdatei %1 können nicht gelesen werden.").arg(m_datei));
    }
    ClearFieldCombos();
    // The first entry of feldliste() is skipped when the boxes are filled, because
    // ClearFieldCombos has already put the entry for no choice there.
    const QStringList felder = suchfilter::feldliste(m_spalten);
    for (Reihe& z : reihen)
        z.feld->addItems(felder.mid(1));
}

// Sets positions only and leaves the lists in the boxes, so the window can be used again at once
// without reading the columns.
void TSQLFilter1::ResetRows() {
    for (Reihe& z : reihen) {
        if (z.verknuepfung) z.verknuepfung->setCurrentIndex(0);
        z.feld->setCurrentIndex(0);
        z.vergleich->setCurrentIndex(0);
        z.wert->clear();
    }
}

// Gives ten rows in every case, unused ones included, so callers may index 0 to 9. The first row
// has no connector and reports 0; a box without a selected entry reports -1.
QList<suchfilter::Zeile> TSQLFilter1::zeilen() const {
    QList<suchfilter::Zeile> l;
    for (const Reihe& z : reihen)
        l.append({z.verknuepfung ? z.verknuepfung->currentIndex() : 0, z.feld->currentIndex(),
                  z.vergleich->currentIndex(), z.wert->text()});
    return l;
}

void TSQLFilter1::setzeZeilen(const QList<suchfilter::Zeile>& l) {
    // A position outside a box's list leaves the box without an entry.
    auto setze = [](QComboBox* b, int pos) { b->setCurrentIndex(pos >= 0 && pos < b->count() ? pos : -1); };
    // A list of fewer than ten rows sets only those rows and leaves the rest as they are.
    for (int r = 0; r < 10 && r < l.size(); ++r) {
        Reihe& z = reihen[size_t(r)];
        if (z.verknuepfung) setze(z.verknuepfung, l.at(r).verknuepfung);
        setze(z.feld, l.at(r).feld);
        setze(z.vergleich, l.at(r).vergleich);
        z.wert->setText(l.at(r).wert);
    }
}

// Turns the rows into a statement and runs it; true only when ApplyFilter reports success. The
// other outcomes return false, with a message for a value that does not convert or is not a
// number.
bool TSQLFilter1::BuildWhereClause() {
    // The first row's box serves for all ten, since they were filled alike. Its texts let the
    // positions in zeilen() be turned back into field names.
    QStringList felder;
    for (int i = 0; i < reihen[0].feld->count(); ++i)
        felder << reihen[0].feld->itemText(i);
    suchfilter::Ergebnis e;
    try {
        e = suchfilter::anweisung(m_datei, m_spalten, felder, zeilen(), liste::anmeldung());
    } catch (const db::Error& fehler) {
        // A value that does not convert: its message, and no statement runs.
        zeigeDbFehler(fehler);
        return false;
    }
    switch (e.art) {
    case suchfilter::Ergebnis::Anweisung:
        return ApplyFilter(e.anweisung);
    case suchfilter::Ergebnis::KeineZahl:
        // As a statement that fails: the list stays as it was.
        ui::MessageDlg(kNichtsGefunden + QStringLiteral("\n\n") + e.fehler, ui::MsgType::Information,
                       ui::mbOk);
        return false;
    // No message is shown here for these two; the caller just gets false.
    case suchfilter::Ergebnis::Leer:
    case suchfilter::Ergebnis::Abgelehnt:
        break;
    }
    return false;
}

// An empty statement is turned away before the list is touched. For the rest ersetzeListe decides,
// with the same text given for a failure and for no rows.
bool TSQLFilter1::ApplyFilter(const liste::Anweisung& anweisung) {
    if (anweisung.sql.isEmpty()) return false;
    liste::Ersetzung art;
    art.keineZeilen = kNichtsGefunden;
    art.fehler = kNichtsGefunden;
    art.hinweiston = true;
    art.ergebnisOhneZeilen = false;
    return liste::ersetzeListe(anweisung, art);
}

// Closes the window whether or not the filter worked. The caller has to look at Tag or AbfrageOk,
// because the dialog result is Accepted in both cases.
void TSQLFilter1::BtnSp1Click() {
    AbfrageOk = BuildWhereClause();
    if (AbfrageOk) Tag = 1;
    accept();
}

void TSQLFilter1::BtnDel1Click() {
    ResetRows();
    reihen[0].feld->setFocus();
}

// The dialog gets the open table and supplies name and description; the rows are read from the
// boxes only after it ends with Tag 1. The slot outlives the dialog and closes the table on every
// way out, the early returns included.
void TSQLFilter1::BitBtn2Click() {
    SlotAufDatei slot;
    if (!slot.oeffne(m_datei + QStringLiteral("gf"))) return;
    auto dlg = std::make_unique<TSpeicherFilter1>(slot.tabelle(), this);
    dlg->setWindowTitle(QStringLiteral("Filter speichern"));
    ui::execModal(dlg.get());
    if (dlg->Tag != 1) return;
    try {
        StoreFilterRows(dlg->name(), dlg->beschreibung());
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Der Filter konnte nicht gespeichert werden."));
    }
}

void TSQLFilter1::BitBtn1Click() {
    {
        SlotAufDatei slot;
        if (!slot.oeffne(m_datei + QStringLiteral("gf"))) return;
        slot.tabelle().setIndexName(QStringLiteral("Filter-01"));
        slot.tabelle().first();
        auto dlg = std::make_unique<THolFilter1>(slot.tabelle(), this);
        dlg->setWindowTitle(QStringLiteral("Filter laden"));
        ui::execModal(dlg.get());
        // Must run inside the block: it reads the record the dialog left current in the still open
        // table.
        if (dlg->Tag == 1) RestoreFilterRows();
    }
    reihen[0].feld->setFocus();
}

// Adds one record with name, description and all ten rows. The column names come from the row
// number: row 1 uses R1CB1, R1CB2 and R1Ed1, row 2 adds R2Lg1 for its connector. An error is
// passed on to BitBtn2Click, which reports it.
void TSQLFilter1::StoreFilterRows(const QString& name, const QString& beschreibung) {
    db::Table& t = suchModul().tblGFilter1;
    db::EditGuard neu(t, db::EditGuard::Insert);
    t.fieldByName(QStringLiteral("Bezeichnung")).setAsString(name);
    t.fieldByName(QStringLiteral("Beschreibung")).setAsString(beschreibung);
    const QList<suchfilter::Zeile> l = zeilen();
    for (int r = 0; r < 10; ++r) {
        const QString p = QStringLiteral("R%1").arg(r + 1);
        // The first row has no connector, so no R1Lg1 is written; RestoreFilterRows leaves it out
        // in the same way.
        if (r > 0) t.fieldByName(p + QStringLiteral("Lg1")).setAsInteger(l.at(r).verknuepfung);
        t.fieldByName(p + QStringLiteral("CB1")).setAsInteger(l.at(r).feld);
        t.fieldByName(p + QStringLiteral("CB2")).setAsInteger(l.at(r).vergleich);
        t.fieldByName(p + QStringLiteral("Ed1")).setAsString(l.at(r).wert);
    }
    neu.post();
}

// The counterpart of StoreFilterRows, with the same column names; a change to one has to be made
// in both. It reads the slot's current record and does not move the table.
void TSQLFilter1::RestoreFilterRows() {
    db::Table& t = suchModul().tblGFilter1;
    QList<suchfilter::Zeile> l;
    for (int r = 0; r < 10; ++r) {
        const QString p = QStringLiteral("R%1").arg(r + 1);
        suchfilter::Zeile z;
        // An empty column loads as position 0 and an empty text.
        if (r > 0) z.verknuepfung = t.fieldByName(p + QStringLiteral("Lg1")).asInteger();
        z.feld = t.fieldByName(p + QStringLiteral("CB1")).asInteger();
        z.vergleich = t.fieldByName(p + QStringLiteral("CB2")).asInteger();
        z.wert = t.fieldByName(p + QStringLiteral("Ed1")).asString();
        l.append(z);
    }
    // The boxes are set only after all ten rows have been read, so an error while reading leaves
    // the filter on screen unchanged.
    setzeZeilen(l);
}
