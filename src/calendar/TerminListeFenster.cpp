/*
 * Lists the appointments of one date range with the notes of the current one, and deletes,
 * previews or prints them. The range is set in the constructor and bound to the list query, the
 * print query and the check after deleting, so all three speak of the same days. Both delete
 * handlers end in nachLoeschen, which reads the list again and decides whether the window stays
 * open. A print runs on tblQDruck1 with the list's filter state and the grid's order, so it shows
 * the rows the user sees.
 */
#include "calendar/TerminListeFenster.h"

#include "calendar/TerminListe.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Listenlauf.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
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
    a.name = QStringLiteral("ZeigAllTermin1");
    a.titel = QStringLiteral("Termindaten");
    a.layout = QStringLiteral("Termin1");
    a.zustand = QStringLiteral("WSATe");
    a.anzahl = QStringLiteral(" Termine");
    return a;
}

} // namespace

TZeigAllTermin1::TZeigAllTermin1(const QDate& von, const QDate& bis, QWidget* owner)
    : listen::Listenfenster(art(), QString(), owner), m_von(von), m_bis(bis) {
    using druckfenster::knopf;
    AdvToolButton1 = knopf(leiste(), "AdvToolButton1", "Zurück", "Zurück", "zurueck", 80);
    AdvToolButton6 = knopf(leiste(), "AdvToolButton6", "Löschen", "aktuellen Termin löschen", "loeschen", 80);
    AdvToolButton2 = knopf(leiste(), "AdvToolButton2", "Vorschau", "Druckvorschau", "suchen", 80);
    AdvToolButton3 = knopf(leiste(), "AdvToolButton3", "Drucken", "Drucken", "drucken", 80);
    AdvToolButton4 =
        knopf(leiste(), "AdvToolButton4", "Alle löschen", "alle sichtbaren Termine löschen", "alle", 80);
    setzeKnoepfe({AdvToolButton1, AdvToolButton6, AdvToolButton2, AdvToolButton3, AdvToolButton4});

    using listen::spalte;
    DBGrid1->setColumns(
        {spalte("Starttime", "Startzeit", 125, Qt::AlignCenter, "dd.MM.yyyy HH:mm"),
         spalte("Endtime", "Endzeit", 125, Qt::AlignRight | Qt::AlignVCenter, "dd.MM.yyyy HH:mm"),
         spalte("User", "Bearbeiter", 110), spalte("Art", "Art", 120), spalte("Subject", "Grund", 250)});

    DBMemo1 = neuesMemo();
    DBMemo1->setAccessibleName(QStringLiteral("Text des Termins"));
    DBMemo1->setFixedHeight(120);
    fuegeEin(DBMemo1);
    resize(900, 620);

    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton2, &QToolButton::clicked, this, &TZeigAllTermin1::AdvToolButton2Click);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TZeigAllTermin1::AdvToolButton3Click);
    connect(AdvToolButton4, &QToolButton::clicked, this, &TZeigAllTermin1::AdvToolButton4Click);
    connect(AdvToolButton6, &QToolButton::clicked, this, &TZeigAllTermin1::AdvToolButton6Click);
    // The grid's insert request runs the delete-all handler, as the Insert key does in
    // keyPressEvent; the confirmation there comes before anything is deleted.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TZeigAllTermin1::AdvToolButton4Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TZeigAllTermin1::AdvToolButton6Click);
}

bool TZeigAllTermin1::ladeListe() {
    db::Query& q = tblQTable1;
    try {
        ui::HourglassGuard sanduhr;
        q.close();
        q.setDatabaseName(QStringLiteral("ADRDAT"));
        // AdvToolButton6Click deletes through this cursor, so a live result is requested.
        q.setRequestLive(true);
        // The latest appointment comes first until the user sorts. The dates can only be bound
        // once this statement is set.
        q.setSql(terminliste::bereichsSql(QStringLiteral("Starttime DESC")));
        terminliste::bindeBereich(q, m_von, m_bis);
        q.open();
        q.first();
    } catch (const db::Error&) {
        q.close();
        info(QStringLiteral("...Suchwert nicht gefunden...\n"));
        // False covers both a failed read and, further down, a range without appointments; each
        // has shown its own message by then.
        return false;
    }
    if (q.isEmpty()) {
        // The window stays with the empty list.
        info(QStringLiteral("...leider nichts gefunden..\n"));
        return false;
    }
    return true;
}

void TZeigAllTermin1::zeigeZeile() {
    db::Query& q = tblQTable1;
    DBMemo1->setPlainText(hatZeilen() && !q.eof() ? q.fieldByName(QStringLiteral("Notes")).asString()
                                                  : QString());
}

// Answers whether the window should stay. Example: the range has 10 appointments, a filter shows 4
// and those are deleted. The list is empty but a filter is set, so the table is asked, finds the
// other 6 and the answer is true.
bool TZeigAllTermin1::nachLoeschen() {
    db::Query& q = tblQTable1;
    // Has to come before the count and the memo, which would otherwise describe rows that are
    // gone.
    if (q.active()) q.refresh();
    zeigeAnzahl();
    zeigeZeile();
    if (hatZeilen()) return true;
    // Appointments hidden by a column filter are still there: the window stays for the user to lift it.
    if (DBGrid1->columnFilters().isEmpty()) return false;
    try {
        return terminliste::bereichHatTermine(m_von, m_bis);
    } catch (const db::Error&) {
        // When the table cannot be asked, the answer is false and the callers close the window.
        return false;
    }
}

void TZeigAllTermin1::AdvToolButton6Click() {
    if (!hatZeilen()) return;
    if (ui::confirmDestructive(QStringLiteral("Termin wirklich löschen?"))) {
        try {
            // The list row is the appointment itself, so this one delete is enough; there is no
            // work table as in TTermXListe1.
            tblQTable1.del();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Der Termin konnte nicht gelöscht werden."));
        }
    }
    // Runs after a refused confirmation or a failed delete too. The refresh inside may then find
    // the range emptied from elsewhere, and the window closes.
    if (!nachLoeschen()) {
        info(QStringLiteral("Es liegen keine Daten mehr vor."));
        reject();
        return;
    }
    fokusListe();
}

void TZeigAllTermin1::AdvToolButton4Click() {
    if (!hatZeilen()) return;
    if (!ui::confirmDestructive(QStringLiteral("Möchten Sie wirklich alle Termine löschen?"))) return;
    // The rows listed now, after the column filters: each of them once.
    const std::vector<qint64> keys = DBGrid1->listedKeys();
    // Stays as constructed when the run throws. The list is read again below in that case too, so
    // it shows what is left.
    db::WalkResult e;
    try {
        const auto fortschritt = listenlauf::fortschritt(this, QStringLiteral("Termine löschen"));
        e = terminliste::loesche(keys, fortschritt.get());
    } catch (const db::Error& fehler) {
        zeigeDbFehler(fehler, QStringLiteral("Die Termine konnten nicht alle gelöscht werden."));
    }
    const bool bleibt = nachLoeschen();
    // nachLoeschen has filled the memo for the row current after the refresh. This moves to the
    // first row, which is why zeigeZeile is called once more at the end.
    if (tblQTable1.active()) tblQTable1.first();
    if (e.cancelled)
        info(QStringLiteral("Abgebrochen: %1 von %2 Terminen wurden gelöscht.\n\nDie übrigen Termine sind "
                            "unverändert.")
                 .arg(text::count(e.done), text::count(qint64(keys.size()))));
    if (!bleibt) {
        info(QStringLiteral("Es liegen keine Termine mehr vor."));
        reject();
        return;
    }
    zeigeZeile();
    fokusListe();
}

void TZeigAllTermin1::AdvToolButton2Click() {
    drucken(512);
}

void TZeigAllTermin1::AdvToolButton3Click() {
    drucken(2048);
}

// Starttime is used when the grid has no sort key. The result goes into the ORDER BY of
// bereichsSql and so has to be a column of a1term.
listen::Sortierung TZeigAllTermin1::druckSortierung() const {
    return Listenfenster::druckSortierung(QStringLiteral("Starttime"));
}

void TZeigAllTermin1::drucken(int optionswort) {
    // The right and the appointment-list form (kind 12).
    const QString vorlage = druckvorlage(optionswort, 12);
    // An empty name ends the action before any query is opened.
    if (vorlage.isEmpty()) return;
    {
        ui::HourglassGuard sanduhr;
        try {
            // The rows the list shows, in the grid's order: the column filters narrow the print as
            // they narrow the list.
            tblQDruck1.close();
            tblQDruck1.setDatabaseName(QStringLiteral("ADRDAT"));
            tblQDruck1.setRequestLive(true);
            tblQDruck1.setSql(terminliste::bereichsSql(listen::ordnungsText(druckSortierung())));
            terminliste::bindeBereich(tblQDruck1, m_von, m_bis);
            // Set before the query is opened. Without it the print would hold every appointment of
            // the range, including those the column filters hide.
            tblQDruck1.setFilterState(tblQTable1.filter(), tblQTable1.filtered(), tblQTable1.filterOptions());
            tblQDruck1.open();
            tblQDruck1.first();
            // Closing an empty result lets the single active() test below cover both cases, no
            // rows and a failed query.
            if (tblQDruck1.isEmpty()) tblQDruck1.close();
        } catch (const db::Error&) {
            // Nothing is printed; the list shows what there is.
            tblQDruck1.close();
        }
    }
    // Outside the inner block, so the hourglass is gone before the print run begins.
    if (tblQDruck1.active()) {
        terminliste::Druck d;
        d.fenster = this;
        d.optionswort = optionswort;
        d.projekttyp = 2;
        d.vorlage = vorlage;
        d.von = m_von;
        d.bis = m_bis;
        d.fokusListe = [this] { fokusListe(); };
        // The data module may be missing; drucke takes null and prints without own columns.
        terminliste::drucke(d, tblQDruck1, DM1 ? &DM1->tblQAdresse1 : nullptr);
    }
    druckEnde();
}

void TZeigAllTermin1::keyPressEvent(QKeyEvent* e) {
    // Without the mask, Insert and Delete on the numeric keypad would carry the keypad flag and
    // miss both tests below.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Insert) {
        AdvToolButton4Click();
        return;
    }
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Delete) {
        AdvToolButton6Click();
        return;
    }
    Listenfenster::keyPressEvent(e);
}
