/*
 * Lists the contact persons of one address in a grid, with the selected person's note below, and
 * offers entry, deletion, serial flags, export and printing. Nebenliste holds the grid and the
 * list query tblQDatei1; this class supplies the statement in oeffneListe and the columns in the
 * constructor. The list query is never written to here: the entry dialog and the note work on a
 * separately opened table, find their row by key, and the list is brought up to date afterwards.
 * Printing reads the rows again into tblQDruck1, so that the grid keeps its place.
 */
#include "records/AdrAnsprech1.h"
#include "records/Listenfenster.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Auswahl.h"
#include "records/AnsprechDruck.h"
#include "records/NeuAnsprechPart1.h"
#include "records/SetzAnsprechSerie1.h"
#include "records/ZeigKundedaten1.h"
#include "records/ZeigeKontaktMemo1.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TAdrAnsprech1* AdrAnsprech1 = nullptr;

namespace {

// Serial flags and the contact persons' own commands ask the right the main window's tab asks.
constexpr quint16 kRecht = 104;

constexpr Qt::Alignment mitte = Qt::AlignCenter;
constexpr Qt::Alignment links = Qt::AlignLeft | Qt::AlignVCenter;

// The first entry is the suffix of the table name: for an address file "kunden" the contact
// persons are in "kundenas". TAnspSetzSerie appends the same suffix on its own, so both have to
// change together.
const Nebenliste::Art kArt{QStringLiteral("as"), QStringLiteral("AdrAnsp"),
                           grid::loFilterAndSummary | grid::loCreateMissingColumns,
                           QStringLiteral("Die Ansprechpartner in %1 können nicht gelesen werden."),
                           QStringLiteral("Der Ansprechpartner konnte nicht gelöscht werden.")};

using ui::info;

} // namespace

// The base class is built first from the kind, the columns and the address, so DBGrid1 already
// exists when the body lays out the window around it.
TAdrAnsprech1::TAdrAnsprech1(const QString& datei, qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner)
    : Nebenliste(kArt,
                 {
                     {"Name", "", links, 140},
                     {"Vorname", "", links, 120},
                     {"Land", "", mitte, 60},
                     {"Plz", "", mitte, 60},
                     {"Ort", "", links, 120},
                     {"Strasse", "Straße", links, 140},
                     {"Postfach", "", mitte, 70},
                     {"Titel", "", mitte, 60},
                     {"Anrede", "", mitte, 70},
                     {"BAnrede", "Briefanrede", links, 160},
                     {"Fon1", "Fon 1", links, 110},
                     {"Fon2", "Fon 2", links, 110},
                     {"Fax1", "Fax 1", links, 110},
                     {"Fax2", "Fax 2", links, 110},
                     {"Mobil1", "Mobil 1", links, 110},
                     {"Mobil2", "Mobil 2", links, 110},
                     {"Internet1", "Internet 1", links, 140},
                     {"Internet2", "Internet 2", links, 140},
                     {"GebDat", "Geburtsdatum", mitte, 100, "dd.MM.yyyy"},
                     {"Abteilung", "", links, 120},
                     {"SEMail", "Serien-eMail", mitte, 90},
                     {"SEBrief", "Serienbrief", mitte, 90},
                 },
                 datei, lfdnr, adr1Lfdnr, owner) {
    setObjectName(QStringLiteral("AdrAnsprech1"));
    setWindowTitle(QStringLiteral("Ansprechpartner"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    tblQDruck1.setObjectName(QStringLiteral("tblQDruck1"));

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("AdvPanel1"));
    SpBtnNeu1 = knopf(leiste, "SpBtnNeu1", "neu", "Neu", "neuer Datensatz");
    SBtnEdit1 = knopf(leiste, "SBtnEdit1", "aendern", "Ändern", "aktuellen Datensatz bearbeiten");
    SBtnDel1 = knopf(leiste, "SBtnDel1", "loeschen", "Löschen", "aktuellen Datensatz löschen");
    SpBtnZeigDaten1 = knopf(leiste, "SpBtnZeigDaten1", "person", "Kontaktdaten", "Kontaktdaten zeigen");
    SpBtnExport1 = exportKnopf(leiste);
    SpBtnSB1 = knopf(leiste, "SpBtnSB1", "serienbrief", "Serienflags",
                     "Serienbrief, Serien-eMail setzen/zurücksetzen");
    SBtnDruck1 = knopf(leiste, "SBtnDruck1", "drucken", "Drucken", "Drucken");
    SBtnDruck1->setStatusTip(QStringLiteral("Daten drucken"));
    SBtnPrev1 = knopf(leiste, "SBtnPrev1", "suchen", "Vorschau", "Druckvorschau");
    SBtnPrev1->setStatusTip(QStringLiteral("Druckvorschau"));
    SBtnEnde1 = knopf(leiste, "SBtnEnde1", "zurueck", "Zurück", "Zurück");
    auto* l = new QHBoxLayout(leiste);
    l->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b :
         {SpBtnNeu1, SBtnEdit1, SBtnDel1, SpBtnZeigDaten1, SpBtnExport1, SpBtnSB1, SBtnDruck1, SBtnPrev1})
        l->addWidget(b);
    l->addStretch();
    l->addWidget(SBtnEnde1);

    DBGrid1->setAutoSortQuery(true);

    cxDBMemo1 = new QPlainTextEdit(this);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setAccessibleName(QStringLiteral("Notiz zum Ansprechpartner"));
    cxDBMemo1->setReadOnly(true);
    cxDBMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    cxDBMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxDBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxDBMemo1->setToolTip(QStringLiteral("Doppelklick und ich zeige mich"));
    cxDBMemo1->setFixedHeight(110);
    // A QPlainTextEdit gets its mouse events on the viewport, so the filter has to sit there; on
    // the edit itself it would not see the double click.
    cxDBMemo1->viewport()->installEventFilter(this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(cxDBMemo1);
    resize(1100, 600);

    connect(SpBtnNeu1, &QToolButton::clicked, this, &TAdrAnsprech1::SpBtnNeu1Click);
    connect(SBtnEdit1, &QToolButton::clicked, this, &TAdrAnsprech1::SBtnEdit1Click);
    connect(SBtnDel1, &QToolButton::clicked, this, &TAdrAnsprech1::SBtnDel1Click);
    connect(SpBtnZeigDaten1, &QToolButton::clicked, this, &TAdrAnsprech1::SpBtnZeigDaten1Click);
    connect(SpBtnSB1, &QToolButton::clicked, this, &TAdrAnsprech1::SpBtnSB1Click);
    connect(SpBtnExport1, &QToolButton::clicked, this, &TAdrAnsprech1::SpBtnExport1Click);
    connect(SBtnDruck1, &QToolButton::clicked, this, &TAdrAnsprech1::SBtnDruck1Click);
    connect(SBtnPrev1, &QToolButton::clicked, this, &TAdrAnsprech1::SBtnPrev1Click);
    connect(SBtnEnde1, &QToolButton::clicked, this, &QDialog::reject);
    // The grid's own commands run the same handlers as the buttons. They can arrive while a button
    // is disabled, so edit and print test for rows themselves instead of relying on UpdateButtons.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TAdrAnsprech1::SpBtnNeu1Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TAdrAnsprech1::SBtnDel1Click);
    connect(DBGrid1, &grid::DataGrid::printRequested, this, &TAdrAnsprech1::SBtnDruck1Click);
    connect(DBGrid1, &grid::DataGrid::previewRequested, this, &TAdrAnsprech1::SBtnPrev1Click);
    // Keeps the note in step with the selected row; the other calls of zeigeNotiz cover reloads,
    // after which the row may be the same but its text new.
    connect(DBGrid1, &grid::DataGrid::currentRowChanged, this, &TAdrAnsprech1::zeigeNotiz);
}

void TAdrAnsprech1::FormActivate() {
    Nebenliste::FormActivate();
    // Centres the window on the free area of its screen. For an area of 1920 x 1040 at 0,0 and a
    // window of 1100 x 600 the centres are 959,519 and 549,299, which puts the top left corner at
    // 410,220.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    reload();
    if (tblQDatei1.active()) tblQDatei1.first();
    UpdateButtons();
    zeigeNotiz();
    DBGrid1->view()->setFocus();
}

// Rows are chosen by the address's link number, not by its key. The number is bound as a
// parameter, while the table name, which cannot be bound, is quoted. Sort keys of the grid are
// worked into the statement, so the database delivers the rows in the order shown.
void TAdrAnsprech1::oeffneListe(db::Query& q) {
    // In the order the grid shows, the rows of this address.
    const QString sql =
        QStringLiteral("SELECT * FROM ") + db::quoteName(tabelle()) + QStringLiteral(" WHERE Adr1Lfdnr = :n");
    OeffneAbfrage(q, QStringLiteral("NEBENDAT"),
                  DBGrid1->sortKeys().isEmpty() ? sql
                                                : grid::DataGrid::sortedStatement(sql, DBGrid1->sortKeys()),
                  {{QStringLiteral(":n"), adr1Lfdnr()}});
}

void TAdrAnsprech1::UpdateButtons() {
    Nebenliste::UpdateButtons();
    const bool da = zeilen() > 0;
    // The button for a new person is left out on purpose of this list: it has to work for an
    // address that has no contact persons yet. Export follows a condition of its own.
    for (QToolButton* b : {SBtnEdit1, SBtnDel1, SpBtnZeigDaten1, SpBtnSB1, SBtnDruck1, SBtnPrev1})
        b->setEnabled(da);
    SpBtnExport1->setEnabled(exportMoeglich());
}

void TAdrAnsprech1::zeigeNotiz() {
    db::Query& q = tblQDatei1;
    // Without a current row the field is emptied, so that the note of a row shown earlier does not
    // stay on screen.
    cxDBMemo1->setPlainText(q.active() && !q.isEmpty() && !q.eof()
                                ? q.fieldByName(QStringLiteral("Notiz")).asString()
                                : QString());
}

bool TAdrAnsprech1::eventFilter(QObject* o, QEvent* e) {
    if (o == cxDBMemo1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        cxDBMemo1DblClick();
        // Consumes the event, which keeps the text field from also selecting the word under the
        // mouse.
        return true;
    }
    return Nebenliste::eventFilter(o, e);
}

// Serves both entry commands: tag 0 adds a person, tag 1 changes the selected one. The dialog
// works on a table opened just for this call, and the outcome goes to nachEingabe whether the
// entry was saved, cancelled or failed.
void TAdrAnsprech1::eingabe(int tag, const QString& caption) {
    // The key is taken from the list before anything is opened; -1 means there is no selected row,
    // which only a new entry may go on with.
    const qint64 key = tblQDatei1.active() && !tblQDatei1.isEmpty() ? tblQDatei1.currentKey() : -1;
    if (tag == 1 && key < 0) return;
    db::Table t;
    if (!OpenTabelle(t, QStringLiteral("NEBENDAT"), tabelle())) return;
    bool gespeichert = false;
    try {
        // A row another workstation removed meanwhile: a change never edits another one.
        if (tag == 0 || t.findKey(key)) {
            ModalFenster<TNeuAnsprechPart1> dlg(NeuAnsprechPart1,
                                                new TNeuAnsprechPart1({&t, adr1Lfdnr()}, this));
            dlg->Tag = tag;
            dlg->setWindowTitle(caption);
            dlg.zeige();
            // The window is tested for still existing before it is asked, as the dialog may be
            // gone once zeige returns.
            gespeichert = dlg && dlg->gespeichert();
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
    CloseTabelle(t);
    // The table is closed by now. For a new entry the key is that of the row selected before, not
    // that of the added one.
    nachEingabe(gespeichert, tag, key);
}

void TAdrAnsprech1::SpBtnNeu1Click() {
    eingabe(0, QStringLiteral("neuer Ansprechpartner"));
}

void TAdrAnsprech1::SBtnEdit1Click() {
    if (zeilen() == 0) return;
    eingabe(1, QStringLiteral("Ansprechpartner ändern"));
}

void TAdrAnsprech1::SBtnDel1Click() {
    loescheZeile();
}

void TAdrAnsprech1::SpBtnZeigDaten1Click() {
    if (!tblQDatei1.active() || tblQDatei1.isEmpty()) return;
    // The card reads the list's own query and so shows the row selected at this moment. It is
    // modal and lives only for this call.
    TZeigKundedaten1 karte(tblQDatei1, this);
    karte.setWindowTitle(QStringLiteral("Ansprechpartner"));
    ui::execModal(&karte);
}

// The contact-person table of the file through the export dialog (rights 104 and 54).
void TAdrAnsprech1::SpBtnExport1Click() {
    // Both rights have to be granted; the second is not asked once the first is refused.
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, kRecht, true)) return;
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 54, true)) return;
    exportiere(QStringLiteral("Export von Ansprechpartner"));
}

void TAdrAnsprech1::SpBtnSB1Click() {
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, kRecht, true)) return;
    if (!tblQDatei1.active()) return;
    {
        // The block ends the dialog's life before the list is refreshed. The refresh is needed
        // because the dialog works on the file's data and not on this query, whose Serien-eMail
        // and Serienbrief columns would otherwise show old values.
        ModalFenster<TSetzAnsprechSerie1> dlg(SetzAnsprechSerie1,
                                              new TSetzAnsprechSerie1(datei(), adr1Lfdnr(), this));
        dlg.zeige();
    }
    if (tblQDatei1.active()) tblQDatei1.refresh();
    zeigeNotiz();
}

// Opens the selected person's note for editing and writes it back by key. The text comes from a
// freshly opened table rather than from the list, which may be older than what another workstation
// has saved.
void TAdrAnsprech1::cxDBMemo1DblClick() {
    db::Query& q = tblQDatei1;
    if (!q.active() || q.isEmpty() || q.eof()) return;
    const qint64 key = q.currentKey();
    db::Table t;
    if (!OpenTabelle(t, QStringLiteral("NEBENDAT"), tabelle())) return;
    // Shared by the two places where the row can turn out to be missing: before the note is opened
    // and again before it is written.
    const auto weg = [this] {
        info(QStringLiteral("Der Ansprechpartner ist nicht mehr vorhanden: Er wurde inzwischen an einem "
                            "anderen Arbeitsplatz gelöscht.\nDie Notiz wurde nicht gespeichert."));
    };
    try {
        if (!t.findKey(key)) {
            weg();
        } else {
            TZeigeKontaktMemo1 memo(this);
            memo.setWindowTitle(QStringLiteral("Ansprechpartner - Notiz"));
            memo.Memo1->setPlainText(t.fieldByName(QStringLiteral("Notiz")).asString());
            ui::execModal(&memo);
            // Only Tag 1 leads to writing; with another value the text typed is dropped and the
            // row stays as it was.
            if (memo.Tag == 1) {
                // Only this row, and only while it exists.
                t.refresh();
                // The dialog may have stood open for a long time, so the row is looked up a second
                // time. Without this the text could not be tied to the right row after the
                // refresh.
                if (!t.findKey(key)) {
                    weg();
                } else {
                    db::EditGuard b(t);
                    t.fieldByName(QStringLiteral("Notiz")).setAsString(memo.Memo1->toPlainText());
                    b.post();
                }
            }
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Notiz konnte nicht gespeichert werden."));
    }
    CloseTabelle(t);
    // The list is read again on every path past the opened table, including a cancelled edit, so a
    // row deleted elsewhere disappears. findKey then returns to the person selected before, as
    // reading again does not by itself keep the place.
    reload();
    if (tblQDatei1.active()) tblQDatei1.findKey(key);
    UpdateButtons();
    zeigeNotiz();
}

void TAdrAnsprech1::SBtnDruck1Click() {
    drucken(2048);
}

void TAdrAnsprech1::SBtnPrev1Click() {
    drucken(512);
}

// Builds the sort term from the grid's sorting and the fields of the list query. drucken calls it
// only after testing that this query is open, since the field names come from there.
QString TAdrAnsprech1::druckOrdnung() const {
    return listen::ordnungsText(
        listen::druckSortierung(DBGrid1, tblQDatei1.fieldNames(), QStringLiteral("Name")));
}

// Runs a print for 2048 and a preview for 512, with rights 33 and 34. The rights come before the
// template choice, and the rows are read only after a template was chosen, so a cancelled choice
// costs no query.
void TAdrAnsprech1::drucken(int optionswort) {
    if (!tblQDatei1.active() || tblQDatei1.isEmpty()) return;
    // Printing and previewing ask the print centre's rights.
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, optionswort == 2048 ? 33 : 34, true)) return;
    const QString vorlage = waehleDruckvorlage(this, 17);
    if (vorlage.isEmpty()) return;
    repaint();
    tblQDruck1.close();
    db::Query adresse;
    {
        ui::HourglassGuard sanduhr;
        try {
            // The same condition as in oeffneListe, read anew: rows changed since the list was
            // loaded are printed in their present state.
            OeffneAbfrage(tblQDruck1, QStringLiteral("NEBENDAT"),
                          QStringLiteral("SELECT * FROM ") + db::quoteName(tabelle()) +
                              QStringLiteral(" WHERE Adr1Lfdnr = :n ORDER BY ") + druckOrdnung(),
                          {{QStringLiteral(":n"), adr1Lfdnr()}});
            if (tblQDruck1.isEmpty()) tblQDruck1.close();
        } catch (const db::Error&) {
            tblQDruck1.close();
        }
        // A block of its own, so that a failure to read the address does not discard the rows
        // already fetched.
        try {
            // The address the rows belong to, by its key; without it by its link number.
            if (lfdnr() >= 0)
                OeffneAbfrage(adresse, QStringLiteral("ADRESSE"),
                              QStringLiteral("SELECT * FROM ") + db::quoteName(datei()) +
                                  QStringLiteral(" WHERE Lfdnr = :k"),
                              {{QStringLiteral(":k"), lfdnr()}});
            else
                OeffneAbfrage(adresse, QStringLiteral("ADRESSE"),
                              QStringLiteral("SELECT * FROM ") + db::quoteName(datei()) +
                                  QStringLiteral(" WHERE Adr1Lfdnr = :n"),
                              {{QStringLiteral(":n"), adr1Lfdnr()}});
        } catch (const db::Error&) {
            // The print still takes place without the address; it then receives a closed query.
            adresse.close();
        }
    }
    // Rows gone meanwhile (another workstation): no print run.
    if (tblQDruck1.active())
        PrintAnsprechList(this, tblQDruck1, &adresse, optionswort, 2, vorlage,
                          [this] { DBGrid1->view()->setFocus(); });
    tblQDruck1.close();
    repaint();
    DBGrid1->view()->setFocus();
}

void TAdrAnsprech1::done(int r) {
    // The print query belongs to this class, so it is closed here before the base class finishes
    // the dialog.
    tblQDruck1.close();
    Nebenliste::done(r);
}
