/*
 * Shows the tasks of Aufgabe1 in a grid with the current one's long text below it, and runs the
 * commands on them. Grid, text view and commands share one cursor, tblQTable1, which ladeListe
 * opens. Changing, deleting and finishing a task take the Lfdnr under that cursor, call a function
 * of aufgaben or open a registered dialog, and then read the list again through neuLesen. Buttons,
 * the grid's insert and delete signals and the keys of the text view end in the same handlers.
 * Printing uses a query of its own, tblQDruck1, and leaves the list's cursor alone.
 */
#include "calendar/Aufgabenliste1.h"

#include "calendar/Aufgaben.h"
#include "calendar/SuchAufgabe1.h"
#include "calendar/TerminSpeichern.h"
#include "calendar/Zeitregeln.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Listenlauf.h"
#include "core/Shared.h"
#include "core/Tabellen.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/DruckLaeufe.h"
#include "printing/Fensterteile.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

namespace {

using listen::info;

const QString kAdrDat = QStringLiteral("ADRDAT");

// A free function, because the base class constructor needs the result before any member of the
// window exists.
listen::Listenfenster::Art art() {
    listen::Listenfenster::Art a;
    a.name = QStringLiteral("Aufgabenliste1");
    a.titel = QStringLiteral("Aufgabenliste");
    a.layout = QStringLiteral("Aufgabe1");
    a.zustand = QStringLiteral("AufgState");
    return a;
}

// Throws instead of returning null, so callers invoke it inside their try block and a closed
// database is reported like any other db::Error.
db::Database& adrdat() {
    db::Database* d = db::Database::byAlias(kAdrDat);
    if (!d || !d->isOpen()) throw db::Error(QStringLiteral("Die Datenbank ADRDAT ist nicht geöffnet."));
    return *d;
}

} // namespace

TAufgabenliste1::TAufgabenliste1(QWidget* owner) : listen::Listenfenster(art(), QString(), owner) {
    using druckfenster::knopf;
    SBtnEnde1 = knopf(leiste(), "SBtnEnde1", "Ende", " ", "ende", 70);
    SpeedButton2 = knopf(leiste(), "SpeedButton2", "Neu", "neue Aufgabe", "neu", 70);
    SpeedButton1 = knopf(leiste(), "SpeedButton1", "Ändern", "aktuelle Aufgabe ändern", "aendern", 70);
    SBtnDel1 = knopf(leiste(), "SBtnDel1", "Löschen", "aktuelle Aufgabe löschen", "loeschen", 70);
    SBtnDelAll1 = knopf(leiste(), "SBtnDelAll1", "Alle löschen", "alle Aufgaben löschen", "alle", 70);
    SpeedButton5 = knopf(leiste(), "SpeedButton5", "Fertig", "Status auf fertig setzen", "aufgaben", 70);
    SpeedButton6 = knopf(leiste(), "SpeedButton6", "Suchen", "Suchen", "suchen", 70);
    SpeedButton7 =
        knopf(leiste(), "SpeedButton7", "Kunde", "zur Aufgabe gehörende Kundendaten zeigen", "person", 70);
    SpeedButton3 = knopf(leiste(), "SpeedButton3", "Drucken", "Taste P, Drucken", "drucken", 70);
    SpeedButton4 = knopf(leiste(), "SpeedButton4", "Vorschau", "Taste V, Druckvorschau", "drucken", 70);
    setzeKnoepfe({SBtnEnde1, SpeedButton2, SpeedButton1, SBtnDel1, SBtnDelAll1, SpeedButton5, SpeedButton6,
                  SpeedButton7, SpeedButton3, SpeedButton4});
    // Print and preview are reached by their keys.
    SpeedButton3->hide();
    SpeedButton4->hide();

    DBGrid1->setColumnFiltersVisible(false);
    using listen::spalte;
    // Finished before setColumns, since the braced list there takes a copy of it.
    grid::Column fortschritt = spalte("Fortschritt", "Fortschritt", 110);
    fortschritt.progressBar = true;
    DBGrid1->setColumns({spalte("Startzeit", "Startzeit", 125, Qt::AlignCenter, "dd.MM.yyyy HH:mm"),
                         spalte("Endzeit", "Endzeit", 125, Qt::AlignCenter, "dd.MM.yyyy HH:mm"),
                         spalte("Aufgabe", "Aufgabe", 220), spalte("Prio", "Priorität", 90), fortschritt,
                         spalte("Status", "Status", 90), spalte("KdNr", "Kundennr.", 90),
                         spalte("Bearbeiter", "Bearbeiter", 100)});

    DBRichEdit1 = new QTextEdit(this);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    DBRichEdit1->setAccessibleName(QStringLiteral("Text der Aufgabe"));
    DBRichEdit1->setReadOnly(true);
    DBRichEdit1->setAcceptRichText(false);
    DBRichEdit1->setToolTip(QStringLiteral("Doppelklick und ich zeige mich"));
    DBRichEdit1->setFixedHeight(130);
    // Both filters are needed: key presses reach the text edit itself, while mouse events go to
    // its viewport.
    DBRichEdit1->installEventFilter(this);
    DBRichEdit1->viewport()->installEventFilter(this);
    fuegeEin(DBRichEdit1);
    // No second label: this is the base window's label under another object name, and
    // ShowRecordCount writes the number of records into it.
    GradientLabel2 = GradientLabel1;
    GradientLabel2->setObjectName(QStringLiteral("GradientLabel2"));
    resize(1000, 640);

    connect(SBtnEnde1, &QToolButton::clicked, this, &QDialog::reject);
    connect(SBtnDel1, &QToolButton::clicked, this, &TAufgabenliste1::SBtnDel1Click);
    connect(SBtnDelAll1, &QToolButton::clicked, this, &TAufgabenliste1::SBtnDelAll1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TAufgabenliste1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TAufgabenliste1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TAufgabenliste1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TAufgabenliste1::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TAufgabenliste1::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TAufgabenliste1::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TAufgabenliste1::SpeedButton7Click);
    // In the list, too, Einfg adds a task and Entf deletes the current one, as in every list window.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TAufgabenliste1::SpeedButton2Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TAufgabenliste1::SBtnDel1Click);
}

// Closes first, so it can be called again on an open query. On failure the query stays closed,
// which ShowRecordCount and neuLesen recognise by active().
bool TAufgabenliste1::ladeListe() {
    db::Query& q = tblQTable1;
    try {
        q.close();
        q.setDatabaseName(kAdrDat);
        q.setRequestLive(true);
        // All columns are fetched because the handlers also read Lfdnr, TextM and KdDat, which
        // have no column in the grid.
        q.setSql(QStringLiteral("SELECT * FROM Aufgabe1"));
        q.open();
    } catch (const db::Error&) {
        q.close();
        info(QStringLiteral("...kann Datei Aufgabe1 nicht öffnen..."));
        return false;
    }
    return true;
}

void TAufgabenliste1::FormShow() {
    ShowRecordCount();
}

// Without a current row the view is emptied, so the text of a deleted task does not stay on
// screen. Plain text keeps markup in TextM visible as typed.
void TAufgabenliste1::zeigeZeile() {
    db::Query& q = tblQTable1;
    DBRichEdit1->setPlainText(hatZeilen() && !q.eof() ? q.fieldByName(QStringLiteral("TextM")).asString()
                                                      : QString());
}

void TAufgabenliste1::ShowRecordCount() {
    GradientLabel2->setText(QStringLiteral("Anz. Datensätze: ") +
                            QString::number(tblQTable1.active() ? tblQTable1.recordCount() : 0));
}

// 0 stands for "no current row", and the commands that need a task return on it.
qint64 TAufgabenliste1::aktuelleLfdnr() {
    if (!hatZeilen() || tblQTable1.eof()) return 0;
    return tblQTable1.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
}

// The default 0 skips the key lookup, which suits a delete: the task is gone and the cursor stays
// where the refresh left it.
void TAufgabenliste1::neuLesen(qint64 lfdnr) {
    if (tblQTable1.active()) {
        tblQTable1.refresh();
        if (lfdnr <= 0 || !tblQTable1.findKey(lfdnr)) {
            // If the refresh left the cursor behind the last row, it moves to the first one;
            // otherwise the commands would find no current task although the list has rows.
            if (tblQTable1.eof() && !tblQTable1.isEmpty()) tblQTable1.first();
        }
    }
    ShowRecordCount();
    zeigeZeile();
    repaint();
    fokusListe();
}

bool TAufgabenliste1::eventFilter(QObject* o, QEvent* e) {
    if (o == DBRichEdit1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        DBRichEdit1DblClick();
        return true;
    }
    if (o == DBRichEdit1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Keypad and Shift are masked out, so Insert and Delete on the number pad and capital
        // letters work too. Ctrl, Alt and the like remain: Ctrl+A goes on to the base filter
        // instead of opening the change dialog.
        const auto mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (mods != Qt::NoModifier) return listen::Listenfenster::eventFilter(o, e);
        // Returning true keeps the key from the text view. Keys without a case, such as the
        // arrows, reach the base filter at the end.
        switch (k->key()) {
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_F8:
            SBtnDelAll1Click();
            return true;
        case Qt::Key_Insert:
            SpeedButton2Click();
            return true;
        case Qt::Key_Delete:
            SBtnDel1Click();
            return true;
        case Qt::Key_A:
            SpeedButton1Click();
            return true;
        case Qt::Key_F:
            SpeedButton5Click();
            return true;
        case Qt::Key_P:
            SpeedButton3Click();
            return true;
        case Qt::Key_S:
            SpeedButton6Click();
            return true;
        case Qt::Key_V:
            SpeedButton4Click();
            return true;
        case Qt::Key_Z:
            SpeedButton7Click();
            return true;
        default:
            break;
        }
    }
    return listen::Listenfenster::eventFilter(o, e);
}

void TAufgabenliste1::SpeedButton2Click() {
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = QStringLiteral("neue Aufgabe");
    a.tag = 0;
    a.datei = AktuelleAdressDatei();
    a.werte.insert(QStringLiteral("Datum"), zeitregeln::heute());
    // A result above 0 is taken as the new task's Lfdnr, and the cursor is placed on it after the
    // list is read again.
    const int lfdnr = Fensterregister::instanz().zeige(QStringLiteral("TNewAufgabe1"), a);
    // A cancelled dialog leaves the list where it was.
    if (lfdnr > 0) neuLesen(lfdnr);
}

void TAufgabenliste1::SpeedButton1Click() {
    const qint64 lfdnr = aktuelleLfdnr();
    if (!lfdnr) return;
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = QStringLiteral("Aufgabe ändern");
    a.tag = 1;
    a.schluessel = lfdnr;
    a.datei = AktuelleAdressDatei();
    // The dialog's answer is not used: the list is read again after a cancel too, with the cursor
    // back on the same task.
    Fensterregister::instanz().zeige(QStringLiteral("TAenderAufgabe1"), a);
    neuLesen(lfdnr);
}

void TAufgabenliste1::SBtnDel1Click() {
    const qint64 lfdnr = aktuelleLfdnr();
    if (!lfdnr) return;
    if (ui::confirmDestructive(QStringLiteral("aktuelle Aufgabe wirklich löschen?"))) {
        try {
            aufgaben::loesche(adrdat(), lfdnr);
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Die Aufgabe konnte nicht gelöscht werden."));
        }
    }
    // Also reached after a "no" or an error; the list then shows what the table really holds.
    neuLesen();
}

void TAufgabenliste1::SBtnDelAll1Click() {
    if (!hatZeilen()) return;
    if (!ui::confirmDestructive(QStringLiteral("Sollen alle Aufgaben gelöscht werden?"))) return;
    // The tasks listed now, each once.
    const std::vector<qint64> keys = DBGrid1->listedKeys();
    // Declared outside the try because the cancel message below reads it, also after an error.
    db::WalkResult e;
    try {
        // Lives only inside the try block, so the progress display is released before the error or
        // cancel message opens.
        const auto fortschritt = listenlauf::fortschritt(this, QStringLiteral("Aufgaben löschen"));
        // On a connection of its own beside the window: the window keeps painting while the batches
        // commit.
        const db::ConnectionTarget ziel(adrdat());
        // The connection is opened inside the lambda, by the code that uses it, while its target
        // was taken from the window's connection beforehand. keys is captured by reference and
        // outlives the call, as the result is awaited here.
        e = db::onWorker(fortschritt.get(), [&](db::Progress* schritte) {
            return aufgaben::loescheAlle(*ziel.open(), keys, schritte);
        });
    } catch (const db::Error& fehler) {
        zeigeDbFehler(fehler, QStringLiteral("Die Aufgaben konnten nicht alle gelöscht werden."));
    }
    // With 5000 tasks and a cancel after two batches of 2000, the message says 4000 of 5000,
    // provided none of them was already gone.
    if (e.cancelled)
        info(QStringLiteral("Abgebrochen: %1 von %2 Aufgaben wurden gelöscht.\n\nDie übrigen Aufgaben sind "
                            "unverändert.")
                 .arg(text::count(e.done), text::count(qint64(keys.size()))));
    neuLesen();
}

void TAufgabenliste1::SpeedButton5Click() {
    const qint64 lfdnr = aktuelleLfdnr();
    if (!lfdnr) return;
    try {
        aufgaben::erledigt(adrdat(), lfdnr);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Aufgabe konnte nicht geändert werden."));
    }
    // Keeps the cursor on the finished task, so the new status and the full progress bar show in
    // place.
    neuLesen(lfdnr);
}

void TAufgabenliste1::SpeedButton6Click() {
    if (!hatZeilen()) return;
    TSuchAufgabe1 such(this);
    ui::execModal(&such);
    // A negative Tag means no search was made; the sorting and the cursor then stay as they are.
    const int feld = such.Tag;
    if (feld >= 0 && tblQTable1.active()) {
        // The list is sorted by the searched column before the cursor is placed, so tasks with
        // similar values stand next to the one found. The column test skips sorting for a field
        // the grid does not show.
        DBGrid1->clearSorting(false);
        const QString spalte = aufgaben::suchSpalte(feld);
        if (DBGrid1->columnOfField(spalte) >= 0) DBGrid1->setSort(spalte, Qt::AscendingOrder);
        // The first row is the starting point for the lookup of the key the search dialog found.
        tblQTable1.first();
        tblQTable1.findKey(such.gefunden());
        ShowRecordCount();
        zeigeZeile();
    }
    fokusListe();
}

void TAufgabenliste1::SpeedButton7Click() {
    if (!hatZeilen()) return;
    const QString kdNr = tblQTable1.fieldByName(QStringLiteral("KdNr")).asString();
    const QString kdDat = tblQTable1.fieldByName(QStringLiteral("KdDat")).asString();
    // Tested before the database is touched: a task may have no customer, and that gets its own
    // message.
    if (kdNr.isEmpty()) {
        info(QStringLiteral("...keine Kundennummer vorhanden..."));
        return;
    }
    qint64 adresse = 0;
    try {
        db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
        // kdDat is the name of a table in ADRESSE, stored with the task. The order counts: the
        // pointer and the empty name are checked before tableExists, and kunde runs only on a
        // table that is there.
        if (!adressen || kdDat.isEmpty() || !adressen->tableExists(kdDat)) {
            info(QStringLiteral("Datei ") + kdDat + QStringLiteral(" nicht gefunden"));
            return;
        }
        adresse = terminspeichern::kunde(*adressen, kdDat, kdNr);
    } catch (const db::Error&) {
        // An error during the lookup gets the same message as a missing table.
        info(QStringLiteral("Datei ") + kdDat + QStringLiteral(" nicht gefunden"));
        return;
    }
    if (!adresse) {
        info(QStringLiteral("Kundennummer ") + kdNr + QStringLiteral(" nicht gefunden"));
        return;
    }
    Fensterregister::Aufruf a;
    a.owner = this;
    a.datei = kdDat;
    // The number of the address record, not of the task; together with datei it tells the card
    // which customer to show.
    a.lfdnr = adresse;
    Fensterregister::instanz().zeige(QStringLiteral("TZeigKdDatTerm1"), a);
}

// Both early returns in the inner block leave without reading the list again, as nothing was
// edited by then. The block also ends t before neuLesen runs.
void TAufgabenliste1::DBRichEdit1DblClick() {
    const qint64 lfdnr = aktuelleLfdnr();
    if (!lfdnr || !DM1) return;
    {
        // The memo editor works on the task's row of tblTable2.
        befehle::Tabellen t;
        if (!t.oeffne(DM1->tblTable2, kAdrDat, aufgaben::kTabelle)) return;
        if (!DM1->tblTable2.findKey(lfdnr)) return;
        Fensterregister::Aufruf a;
        a.owner = this;
        a.tag = 1;
        Fensterregister::instanz().zeige(QStringLiteral("TZeigeMemo1"), a);
    }
    neuLesen(lfdnr);
}

// Differs from SpeedButton4Click only in the option word, which drucken passes on to both
// druckvorlage and DruckAufgaben.
void TAufgabenliste1::SpeedButton3Click() {
    drucken(2048);
}

void TAufgabenliste1::SpeedButton4Click() {
    drucken(512);
}

// Gives the base method its fallback column, the same one aufgaben::druckSql uses for an unknown
// field.
listen::Sortierung TAufgabenliste1::druckSortierung() const {
    return Listenfenster::druckSortierung(QStringLiteral("Startzeit"));
}

void TAufgabenliste1::drucken(int optionswort) {
    // The rights 33 and 34 and a task-list form (kind 13).
    const QString vorlage = druckvorlage(optionswort, 13);
    // Without a form nothing has been opened yet, so this returns before the query and without
    // druckEnde.
    if (vorlage.isEmpty()) return;
    const listen::Sortierung s = druckSortierung();
    {
        // The guard's block ends before DruckAufgaben is called, so the hourglass covers only the
        // query.
        ui::HourglassGuard sanduhr;
        try {
            tblQDruck1.close();
            tblQDruck1.setDatabaseName(kAdrDat);
            tblQDruck1.setRequestLive(true);
            tblQDruck1.setSql(aufgaben::druckSql(s.feld, s.absteigend));
            tblQDruck1.open();
            tblQDruck1.first();
            // An empty result is closed just like a failed one, which leaves active() as the
            // single test for something to print.
            if (tblQDruck1.isEmpty()) tblQDruck1.close();
        } catch (const db::Error&) {
            tblQDruck1.close();
        }
    }
    if (tblQDruck1.active()) {
        printing::Druckumgebung u;
        u.fenster = this;
        u.neuZeichnen = [this] { repaint(); };
        u.fokusListe = [this] { fokusListe(); };
        printing::DruckAufgaben(u, tblQDruck1, optionswort, 2, vorlage);
    }
    // Runs whether or not anything was printed, once a form was chosen.
    druckEnde();
}
