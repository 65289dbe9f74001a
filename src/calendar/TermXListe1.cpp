/*
 * Shows the scheduler's events from the work table TAnzeige in a modal list, with the text of the
 * current event below, and deletes, prints or previews them. Opening goes through registriere,
 * where fuelleListe has to fill TAnzeige before the window exists, because ladeListe then reads
 * that table on tblQTable1. Deleting goes through termxliste, so the scheduler's event and its
 * list row go together. A print opens tblQDruck1 as a second query and leaves the list's cursor
 * where it is. The maximized state survives in the field WSTListe of stammtermin, which ladeListe
 * reads and schliesseEigenes writes.
 */
#include "calendar/TermXListe1.h"

#include "calendar/TermXListe.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Listenlauf.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Fensterteile.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

using listen::info;

listen::Listenfenster::Art art() {
    listen::Listenfenster::Art a;
    a.name = QStringLiteral("TermXListe1");
    a.titel = QStringLiteral("Terminliste");
    a.layout = QStringLiteral("TerminL1");
    // The window state lives in the appointment settings (WSTListe), not in the workstation settings.
    a.zustand = QString();
    a.anzahl = QStringLiteral(" Termine");
    return a;
}

// The first row of the appointment settings, or null when they cannot be read.
std::unique_ptr<db::Table> stammtermin() {
    // The caller owns the table and gets it open on its first row, so it can read or edit WSTListe
    // at once.
    auto t = std::make_unique<db::Table>();
    try {
        t->setDatabaseName(QStringLiteral("A1DAT"));
        t->setTableName(QStringLiteral("stammtermin"));
        t->open();
        t->first();
        // A table without the column WSTListe counts as unreadable. That lets the callers use
        // fieldByName without a check of their own.
        if (t->isEmpty() || !t->findField(QStringLiteral("WSTListe"))) return nullptr;
    } catch (const db::Error&) {
        // No message here: both callers take null as "no stored state" and carry on without it.
        return nullptr;
    }
    return t;
}

} // namespace

TTermXListe1::TTermXListe1(QWidget* owner) : listen::Listenfenster(art(), QString(), owner) {
    using druckfenster::knopf;
    SBtnEnde1 = knopf(leiste(), "SBtnEnde1", "Zurück", "Zurück", "zurueck", 80);
    SBtnDel1 = knopf(leiste(), "SBtnDel1", "Löschen", "aktuellen Datensatz löschen", "loeschen", 80);
    SBtnDelAll1 =
        knopf(leiste(), "SBtnDelAll1", "Alle löschen", "alle sichtbaren Datensätze löschen", "alle", 80);
    SpeedButton3 = knopf(leiste(), "SpeedButton3", "Drucken", "Drucken", "drucken", 80);
    SpeedButton4 = knopf(leiste(), "SpeedButton4", "Vorschau", "Druckvorschau", "suchen", 80);
    SpBtnFormular1 =
        knopf(leiste(), "SpBtnFormular1", "Druckvorlage", "Druckvorlage bearbeiten", "aendern", 80);
    setzeKnoepfe({SBtnEnde1, SBtnDel1, SBtnDelAll1, SpeedButton3, SpeedButton4, SpBtnFormular1});

    // All rows are the visible ones: the list has no column filters.
    DBGrid1->setColumnFiltersVisible(false);
    using listen::spalte;
    DBGrid1->setColumns({spalte("ResName", "Ressource\\Name", 120, Qt::AlignCenter),
                         spalte("Startzeit", "Startzeit", 120, {}, "dd.MM.yyyy HH:mm"),
                         spalte("Endzeit", "Endezeit", 120, {}, "dd.MM.yyyy HH:mm"),
                         spalte("Grund", "Grund", 230), spalte("Ort", "Ort", 150)});

    DBMemo1 = neuesMemo();
    DBMemo1->setAccessibleName(QStringLiteral("Text des Termins"));
    DBMemo1->setFixedHeight(120);
    fuegeEin(DBMemo1);
    resize(900, 620);

    connect(SBtnEnde1, &QToolButton::clicked, this, &QDialog::reject);
    connect(SBtnDel1, &QToolButton::clicked, this, &TTermXListe1::SBtnDel1Click);
    connect(SBtnDelAll1, &QToolButton::clicked, this, &TTermXListe1::SBtnDelAll1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TTermXListe1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TTermXListe1::SpeedButton4Click);
    connect(SpBtnFormular1, &QToolButton::clicked, this, &TTermXListe1::SpBtnFormular1Click);
    // The grid's own delete request ends in the same handler as the button, so it passes the same
    // confirmation.
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TTermXListe1::SBtnDel1Click);
}

bool TTermXListe1::ladeListe() {
    // WSTListe holds the opposite of "maximized". A window closed maximized stores false, and the
    // next opening reads false, negates it and maximizes. Without readable settings the window
    // state is left as it is. The negation must match the one in schliesseEigenes.
    if (const auto st = stammtermin(); st && !st->fieldByName(QStringLiteral("WSTListe")).asBoolean())
        setWindowState(windowState() | Qt::WindowMaximized);
    db::Query& q = tblQTable1;
    try {
        // The guard lives inside the try block, so it is destroyed before the handler below shows
        // its message.
        ui::HourglassGuard sanduhr;
        q.close();
        q.setDatabaseName(QStringLiteral("A1DAT"));
        // SBtnDel1Click deletes rows through this very cursor, which is why a live result is
        // requested.
        q.setRequestLive(true);
        // The events in the order the scheduler stored them until the user sorts.
        q.setSql(QStringLiteral("SELECT * FROM TAnzeige"));
        q.open();
        q.first();
    } catch (const db::Error& e) {
        q.close();
        zeigeDbFehler(e, QStringLiteral("Die Terminliste kann nicht gelesen werden."));
        return false;
    }
    return true;
}

// Without a current row the memo is emptied, so the text of an event just deleted does not stay on
// screen.
void TTermXListe1::zeigeZeile() {
    db::Query& q = tblQTable1;
    DBMemo1->setPlainText(hatZeilen() && !q.eof() ? q.fieldByName(QStringLiteral("Text")).asString()
                                                  : QString());
}

void TTermXListe1::schliesseEigenes() {
    const auto st = stammtermin();
    if (!st) return;
    try {
        st->edit();
        // Stored negated, as ladeListe expects it: true stands for a window that was not
        // maximized.
        st->fieldByName(QStringLiteral("WSTListe")).setAsBoolean(!(windowState() & Qt::WindowMaximized));
        st->post();
    } catch (const db::Error&) {
        // Drops the pending edit when the write fails; closing the window goes on without a
        // message.
        st->cancel();
    }
}

// Deletes the event in the scheduler first and its row in TAnzeige second. If the first step
// throws, the row stays in the list and the user can try again.
void TTermXListe1::SBtnDel1Click() {
    if (!hatZeilen()) return;
    if (ui::confirmDestructive(QStringLiteral("...aktuellen Datensatz wirklich löschen?..."))) {
        db::Query& q = tblQTable1;
        try {
            // An event deleted meanwhile elsewhere leaves only the list row to go.
            termxliste::loescheEreignis(q.fieldByName(QStringLiteral("TermLfdnr")).asLargeInt());
            // If only this step fails, a second attempt still works: loescheEreignis then answers
            // false for the event already gone, and the row is deleted here.
            q.del();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Der Termin konnte nicht gelöscht werden."));
            // After a failure the cursor is read again, so that count and memo below describe what
            // the table really holds.
            if (q.active()) q.refresh();
        }
        zeigeAnzahl();
        zeigeZeile();
        repaint();
    }
    // Reached after a refused confirmation as well, so the keyboard is back in the list either
    // way.
    fokusListe();
}

void TTermXListe1::SBtnDelAll1Click() {
    if (!hatZeilen()) return;
    if (!ui::confirmDestructive(QStringLiteral("Sollen alle Positionen gelöscht werden?"))) return;
    // These are keys of TAnzeige rows, not the TermLfdnr of the events; loescheAlle takes row ids.
    // They are collected before the run because the run removes the rows they come from.
    const std::vector<qint64> zeilen = DBGrid1->listedKeys();
    db::WalkResult e;
    bool fehler = false;
    try {
        ui::HourglassGuard sanduhr;
        const auto fortschritt = listenlauf::fortschritt(this, QStringLiteral("Termine löschen"));
        e = termxliste::loescheAlle(zeilen, fortschritt.get());
    } catch (const db::Error& f) {
        // An exception leaves `e` as it was constructed, which looks like a run that was not
        // cancelled. The flag keeps the test below from taking a broken run for a complete one.
        fehler = true;
        zeigeDbFehler(f, QStringLiteral("Die Termine konnten nicht alle gelöscht werden."));
    }
    // After a complete run nothing is left to list, so the window closes instead of showing an
    // empty grid.
    if (!fehler && !e.cancelled) {
        reject();
        return;
    }
    // Stopped on the way: the list shows what is left.
    tblQTable1.refresh();
    tblQTable1.first();
    zeigeAnzahl();
    zeigeZeile();
    if (e.cancelled)
        info(QStringLiteral("Abgebrochen: %1 von %2 Terminen wurden gelöscht.\n\nDie übrigen Termine sind "
                            "unverändert.")
                 .arg(text::count(e.done), text::count(qint64(zeilen.size()))));
    fokusListe();
}

void TTermXListe1::SpeedButton3Click() {
    PrintOrPreview(2048);
}

void TTermXListe1::SpeedButton4Click() {
    PrintOrPreview(512);
}

// ResName is the fallback when the grid has no sort key. Whatever comes back ends up in the ORDER
// BY of druckSql, so it has to name a real column of TAnzeige.
listen::Sortierung TTermXListe1::druckSortierung() const {
    return Listenfenster::druckSortierung(QStringLiteral("ResName"));
}

// The option word is 2048 for the printer and 512 for the preview. It picks the right that is
// asked for (33 for 2048, otherwise 34) and is passed on unchanged to the run.
void TTermXListe1::PrintOrPreview(int optionswort) {
    if (!hatZeilen()) return;
    // Printing and previewing ask the print centre's rights.
    if (!listen::darf(optionswort == 2048 ? 33 : 34)) return;
    {
        // The inner block ends the hourglass before drucke starts, so the print run does not begin
        // under the wait pointer.
        ui::HourglassGuard sanduhr;
        try {
            tblQDruck1.close();
            tblQDruck1.setDatabaseName(QStringLiteral("A1DAT"));
            tblQDruck1.setRequestLive(true);
            // The order is taken from the grid at this moment, so a sort the user has just chosen
            // applies to the print.
            tblQDruck1.setSql(termxliste::druckSql(listen::ordnungsText(druckSortierung())));
            tblQDruck1.open();
            tblQDruck1.first();
            if (tblQDruck1.isEmpty()) tblQDruck1.close();
        } catch (const db::Error&) {
            tblQDruck1.close();
        }
    }
    termxliste::drucke(this, optionswort, tblQDruck1, [this] { fokusListe(); });
    druckEnde();
}

void TTermXListe1::SpBtnFormular1Click() {
    // Editing the project asks the print centre's layout right.
    if (!listen::darf(36)) return;
    termxliste::bearbeiteVorlage(this);
    fokusListe();
}

void TTermXListe1::keyPressEvent(QKeyEvent* e) {
    // The keypad flag is masked out so that Delete on the numeric keypad works like the main key.
    // With Ctrl, Shift or Alt held the key goes on to the base class.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Delete) {
        SBtnDel1Click();
        return;
    }
    if (mods == Qt::NoModifier && e->key() == Qt::Key_F8) {
        SBtnDelAll1Click();
        return;
    }
    Listenfenster::keyPressEvent(e);
}

namespace termxliste {

void registriere(Fensterregister& fenster) {
    // The list is built afresh each time it opens; without events it does not open.
    fenster.addOeffner(QStringLiteral("TTermXListe1"), [](const Fensterregister::Aufruf& a) {
        // Answers 0 without building a window; fuelleListe has already told the user why.
        if (!fuelleListe()) return 0;
        return Fensterregister::zeigeModal(new TTermXListe1(a.owner), a);
    });
}

} // namespace termxliste
