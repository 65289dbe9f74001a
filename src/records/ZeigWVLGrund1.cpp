/*
 * Lists the addresses of one file that are flagged for resubmission and lets the user delete them,
 * mark them done, open their card or print them. oeffne has oeffneListe open the data first and
 * shows the window only when there are rows. tblQTable1 is the editable query behind the grid,
 * tblQDruck1 is opened per print, and tblZusatz is the file's side table, handed to the print.
 * After a deletion wiederOeffnen reads the list again; when it answers false, the caller closes
 * the window.
 */
#include "records/ZeigWVLGrund1.h"

#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sql.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"
#include "printing/Fensterteile.h"
#include "records/Wiedervorlage.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QToolButton>

#include <memory>

namespace {

using listen::info;

// Deleting and marking resubmissions ask the right the main window's resubmission commands ask.
bool darfAendern() {
    return HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 7, true);
}

// The card of the list's current address, by its key in the file.
void zeigeKarte(QWidget* owner, const QString& datei, qint64 lfdnr) {
    Fensterregister::Aufruf aufruf;
    aufruf.owner = owner;
    aufruf.datei = datei;
    aufruf.lfdnr = lfdnr;
    Fensterregister::instanz().zeige(QStringLiteral("TWVLKontaktdaten1"), aufruf);
}

// A free function, because the constructor needs the description before the base class exists.
listen::Listenfenster::Art art() {
    listen::Listenfenster::Art a;
    a.name = QStringLiteral("ZeigWVLGrund1");
    a.titel = QStringLiteral("Wiedervorlagedaten");
    a.layout = QStringLiteral("WVL1");
    a.zustand = QStringLiteral("WSAVL");
    a.anzahl = QStringLiteral(" Wiedervorlage(n)");
    a.leiste = QStringLiteral("Panel1");
    a.unten = QStringLiteral("Panel2");
    a.anzahlRechts = false;
    return a;
}

// The file name is quoted, but `ordnung` goes in as it is and must be finished SQL. "ADKontakt
// DESC" adds ORDER BY ADKontakt DESC; an empty text adds no ORDER BY.
QString wvlSql(const QString& datei, const QString& ordnung) {
    QString sql =
        QStringLiteral("SELECT * FROM ") + db::quoteName(datei) + QStringLiteral(" WHERE WVLDa = 1");
    if (!ordnung.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordnung;
    return sql;
}

} // namespace

// Builds the buttons, columns and memo and opens no data; oeffneListe does that before the window
// is shown.
TZeigWVLGrund1::TZeigWVLGrund1(const QString& datei, QWidget* owner)
    : listen::Listenfenster(art(), datei, owner) {
    using druckfenster::knopf;
    AdvToolButton1 = knopf(leiste(), "AdvToolButton1", "Zurück", "Zurück", "zurueck", 80);
    AdvToolButton3 = knopf(leiste(), "AdvToolButton3", "Drucken", "Drucken", "drucken", 80);
    AdvToolButton2 = knopf(leiste(), "AdvToolButton2", "Vorschau", "Druckvorschau", "suchen", 80);
    AdvToolButton5 = knopf(leiste(), "AdvToolButton5", "Kontaktdaten", "Kontaktdaten zeigen", "person", 80);
    AdvToolButton7 =
        knopf(leiste(), "AdvToolButton7", "erledigt", "Wiedervorlage erledigt", "wiedervorlage", 80);
    AdvToolButton6 = knopf(leiste(), "AdvToolButton6", "Löschen", "aktuellen Termin löschen", "loeschen", 80);
    AdvToolButton4 =
        knopf(leiste(), "AdvToolButton4", "Alle löschen", "alle sichtbaren Termine löschen", "alle", 80);
    setzeKnoepfe({AdvToolButton1, AdvToolButton3, AdvToolButton2, AdvToolButton5, AdvToolButton7,
                  AdvToolButton6, AdvToolButton4});

    using listen::spalte;
    const Qt::Alignment kopf = {};
    DBGrid1->setColumns(
        {spalte("Erledigt", "erledigt", 100, Qt::AlignCenter, "", kopf),
         spalte("ADKontakt", "Wiedervorlage", 110, Qt::AlignCenter, "dd.MM.yyyy", kopf),
         spalte("WVLZeit", "Zeit", 100, {}, "HH:mm:ss", kopf), spalte("WVLGrund", "Grund", 250, {}, "", kopf),
         spalte("Firma1", "Firma 1", 150, {}, "", kopf), spalte("Firma2", "Firma 2", 150, {}, "", kopf),
         spalte("Name", "Name", 150, {}, "", kopf), spalte("Vorname", "Vorname", 150, {}, "", kopf),
         spalte("Plz", "Plz", 80, Qt::AlignCenter, "", kopf), spalte("Ort", "Ort", 150, {}, "", kopf),
         spalte("Strasse", "Straße", 150, {}, "", kopf)});

    DBMemo1 = neuesMemo();
    DBMemo1->setAccessibleName(QStringLiteral("Text der Wiedervorlage"));
    DBMemo1->setFixedHeight(110);
    fuegeEin(DBMemo1);
    resize(1100, 620);

    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton2, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton2Click);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton3Click);
    connect(AdvToolButton4, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton4Click);
    connect(AdvToolButton5, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton5Click);
    connect(AdvToolButton6, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton6Click);
    connect(AdvToolButton7, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton7Click);
    // The list takes no new rows, so the grid's insert request means "Alle löschen" here and its
    // delete request the single deletion. keyPressEvent maps the two keys the same way.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TZeigWVLGrund1::AdvToolButton4Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TZeigWVLGrund1::AdvToolButton6Click);
}

// Answers 0 without showing a window when no file is named or the list cannot be opened.
int TZeigWVLGrund1::oeffne(const Fensterregister::Aufruf& a) {
    if (a.datei.isEmpty()) return 0;
    // Until release() the pointer owns the window, so a list that does not open deletes it again.
    auto w = std::make_unique<TZeigWVLGrund1>(a.datei, a.owner);
    if (!w->oeffneListe()) return 0;
    return Fensterregister::zeigeModal(w.release(), a);
}

// Checks in turn that the file exists, that it has flagged rows and that its side table opens. The
// first step that fails shows its message, leaves the queries closed and answers false.
bool TZeigWVLGrund1::oeffneListe() {
    bool da = false;
    try {
        da = OffeneDatenbank("ADRESSE").tableExists(datei());
    } catch (const db::Error&) {
        da = false;
    }
    if (!da) {
        info(QStringLiteral("Datei: ADRESSE\\") + datei() + QStringLiteral(" ist nicht vorhanden."));
        // The file is gone: the program does not offer it again at the next start.
        if (db::Table* st = druckfenster::stamm2()) {
            try {
                st->edit();
                st->fieldByName(QStringLiteral("ADatei")).setAsString(QString());
                st->post();
            } catch (const db::Error&) {
                // The failure is not reported; cancel() takes the shared table out of edit mode.
                st->cancel();
            }
        }
        return false;
    }
    bool gefunden = false;
    try {
        ui::HourglassGuard sanduhr;
        // Every address flagged for resubmission, whoever entered it.
        tblQTable1.close();
        tblQTable1.setDatabaseName(QStringLiteral("ADRESSE"));
        // Makes the result editable, which AdvToolButton7Click needs to write Erledigt through
        // this query.
        tblQTable1.setRequestLive(true);
        // The first opening asks for no order; wiederOeffnen later sorts by date, latest first.
        tblQTable1.setSql(wvlSql(datei(), QString()));
        tblQTable1.open();
        tblQTable1.first();
        gefunden = !tblQTable1.isEmpty();
    } catch (const db::Error&) {
        gefunden = false;
    }
    if (!gefunden) {
        info(QStringLiteral("...keine Wiedervorlagen gefunden..."));
        tblQTable1.close();
        return false;
    }
    try {
        tblZusatz.close();
        tblZusatz.setDatabaseName(QStringLiteral("NEBENDAT"));
        // The side table is named after the address file: a file Kunden has the side table
        // Kundenzu.
        tblZusatz.setTableName(datei() + QStringLiteral("zu"));
        tblZusatz.open();
        tblZusatz.first();
    } catch (const db::Error& e) {
        // Without the side table the window does not open, so the list opened above is closed too.
        zeigeDbFehler(e);
        tblZusatz.close();
        tblQTable1.close();
        return false;
    }
    return true;
}

// oeffneListe has opened the rows already, so this just tells whether there are any.
bool TZeigWVLGrund1::ladeListe() {
    return hatZeilen();
}

// The memo is not tied to the query. It gets a copy of the current row's note and is emptied when
// there is no row, so it must be called again after the list changes.
void TZeigWVLGrund1::zeigeZeile() {
    db::Query& q = tblQTable1;
    DBMemo1->setPlainText(q.active() && !q.isEmpty() && !q.eof()
                              ? q.fieldByName(QStringLiteral("WVLNotiz")).asString()
                              : QString());
}

// Reads the list again after a deletion. False means that the file or its last flagged row is
// gone; the message has then been shown and the caller closes the window.
bool TZeigWVLGrund1::wiederOeffnen() {
    const QString name = datei();
    if (name.isEmpty()) return false;
    if (!OffeneDatenbank("ADRESSE").tableExists(name)) {
        info(QStringLiteral("Datei: ") + QStringLiteral("ADRESSE") + QStringLiteral("/") + name +
             QStringLiteral(" ist nicht vorhanden."));
        if (db::Table* st = druckfenster::stamm2()) {
            st->edit();
            st->fieldByName(QStringLiteral("ADatei")).setAsString(QString());
            st->post();
        }
        return false;
    }
    db::Query& q = tblQTable1;
    bool zeilen = false;
    try {
        ui::HourglassGuard sanduhr;
        // The grid stays on the query, so its column filters hold for the new rows too.
        q.close();
        q.setDatabaseName(QStringLiteral("ADRESSE"));
        q.setSql(wvlSql(name, QStringLiteral("ADKontakt DESC")));
        q.open();
        q.first();
        // This sees the rows left by the column filters. When it finds none and filters are set,
        // the table itself is asked for one flagged row, which is enough to keep the window open.
        zeilen = !q.isEmpty();
        // The column filters may hide every row left: the window stays for the user to lift them.
        if (!zeilen && !DBGrid1->columnFilters().isEmpty())
            zeilen = OffeneDatenbank("ADRESSE")
                         .scalar(QStringLiteral("SELECT 1 FROM ") + db::quoteName(name) +
                                 QStringLiteral(" WHERE WVLDa = 1 LIMIT 1"))
                         .isValid();
    } catch (const db::Error&) {
        // A failed query is treated like a list without rows.
        zeilen = false;
    }
    if (!zeilen) {
        info(QStringLiteral("...keine Wiedervorlage mehr vorhanden..."));
        q.close();
        return false;
    }
    return true;
}

void TZeigWVLGrund1::AdvToolButton6Click() {
    db::Query& q = tblQTable1;
    // Without a row there is no key to delete, so this comes before the right and the question.
    if (!q.active() || q.isEmpty()) return;
    if (!darfAendern()) return;
    if (!ui::confirmDestructive(QStringLiteral("...Wiedervorlage wirklich löschen?..."))) return;
    try {
        // A single key needs no progress window, hence the null pointer.
        wiedervorlage::loesche(datei(), {q.currentKey()}, nullptr);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Wiedervorlage konnte nicht gelöscht werden."));
        return;
    }
    // The side table has its own cursor and is read again after the deletion, since the print uses
    // it.
    if (tblZusatz.active()) tblZusatz.refresh();
    if (!wiederOeffnen()) {
        reject();
        return;
    }
    // An empty list with column filters set stays open: the count and the memo are brought up to
    // date, and the user can lift the filters.
    if (!q.isEmpty() || !DBGrid1->columnFilters().isEmpty()) {
        zeigeAnzahl();
        zeigeZeile();
    } else {
        info(QStringLiteral("Es liegen keine Daten mehr vor."));
        reject();
    }
}

void TZeigWVLGrund1::AdvToolButton4Click() {
    db::Query& q = tblQTable1;
    if (!q.active() || q.isEmpty()) return;
    if (!darfAendern()) return;
    if (!ui::confirmDestructive(QStringLiteral("...wirklich alle Wiedervorlagen löschen?..."))) return;
    // The rows listed now, after the column filters: each of them once.
    const std::vector<qint64> keys = DBGrid1->listedKeys();
    try {
        // Declared inside the try block, so the progress window is gone before an error message
        // appears.
        ui::ProgressDialog fortschritt(this, QStringLiteral("Wiedervorlagen löschen"));
        wiedervorlage::loesche(datei(), keys, &fortschritt);
    } catch (const db::Error& e) {
        // Unlike the single deletion this goes on after an error: some rows may be gone already,
        // so the list has to be read again.
        zeigeDbFehler(e, QStringLiteral("Die Wiedervorlagen konnten nicht alle gelöscht werden."));
    }
    if (tblZusatz.active()) tblZusatz.refresh();
    if (!wiederOeffnen()) {
        reject();
        return;
    }
    q.first();
    zeigeAnzahl();
    zeigeZeile();
}

void TZeigWVLGrund1::AdvToolButton7Click() {
    // Besides a row in this list, the program's own address table must be open and not empty.
    if (!DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty()) return;
    db::Query& q = tblQTable1;
    if (!q.active() || q.isEmpty()) return;
    if (!darfAendern()) return;
    try {
        db::EditGuard b(q);
        db::Field& f = q.fieldByName(QStringLiteral("Erledigt"));
        // Flips the mark, so a second click on the same row takes it back.
        f.setAsBoolean(!f.asBoolean());
        b.post();
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        return;
    }
    // The data module's address query is separate from this one and must be refreshed too. The
    // marked row stays in the list, which asks for WVLDa and not for Erledigt.
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
    q.refresh();
}

void TZeigWVLGrund1::AdvToolButton5Click() {
    db::Query& q = tblQTable1;
    if (!q.active() || q.isEmpty()) return;
    // The card finds the address by its key Lfdnr in the same file.
    zeigeKarte(this, datei(), q.fieldByName(QStringLiteral("Lfdnr")).asLargeInt());
    fokusListe();
}

void TZeigWVLGrund1::AdvToolButton3Click() {
    drucken(2048);
}

void TZeigWVLGrund1::AdvToolButton2Click() {
    drucken(512);
}

listen::Sortierung TZeigWVLGrund1::druckSortierung() const {
    // The base class must be named, because this method hides the base's version with arguments.
    return Listenfenster::druckSortierung(QStringLiteral("Erledigt"), listen::Ersatz::Richtung);
}

void TZeigWVLGrund1::drucken(int optionswort) {
    // An empty template name ends the call before the print query is touched.
    const QString vorlage = druckvorlage(optionswort, 11);
    if (vorlage.isEmpty()) return;
    db::Query& q = tblQTable1;
    {
        // The inner block ends the hourglass before the print run begins.
        ui::HourglassGuard sanduhr;
        try {
            // The rows the list shows: the column filters narrow the print as they narrow the list.
            tblQDruck1.close();
            tblQDruck1.setDatabaseName(QStringLiteral("ADRESSE"));
            tblQDruck1.setSql(wvlSql(datei(), listen::ordnungsText(druckSortierung())));
            // Set before opening, so the emptiness test counts filtered rows: a list of 12
            // narrowed to 3 prints 3.
            tblQDruck1.setFilterState(q.filter(), q.filtered(), q.filterOptions());
            tblQDruck1.open();
            tblQDruck1.first();
            if (tblQDruck1.isEmpty()) tblQDruck1.close();
        } catch (const db::Error&) {
            tblQDruck1.close();
        }
    }
    // A closed query means nothing to print or a failed opening, and no run starts. The side table
    // is passed only while open, else as null.
    if (tblQDruck1.active())
        PrintWiedervorlageList(this, tblQDruck1, tblZusatz.active() ? &tblZusatz : nullptr, optionswort, 2,
                               vorlage);
    // Reached whether or not a run took place.
    druckEnde(false);
}

void TZeigWVLGrund1::keyPressEvent(QKeyEvent* e) {
    // Insert and Delete on the numeric keypad carry the keypad modifier, so it is masked out. With
    // Shift or Ctrl the keys go on to the base class.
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

// Closes the side table that oeffneListe opened for this window.
void TZeigWVLGrund1::schliesseEigenes() {
    tblZusatz.close();
}
