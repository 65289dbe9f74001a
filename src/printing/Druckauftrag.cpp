/*
 * Takes a print or preview request from the permission check through to its print run.
 * druckeVorlage checks the right, turns some kinds away, names the companion tables and calls
 * DruckNachArt, which fills or opens the record source of the kind and calls the matching entry of
 * laeufe(). Those entries build an Umgebung from the window and pass it on with the source. The
 * cursors on DM1 and druckModul() are shared between kinds, as are globals such as GeburtsMonat,
 * DatumVon and DatumBis, so a branch has to reset what it uses. Work tables are written on a
 * second connection off the window's thread, and guard objects undo scope, filter and list
 * position when a branch ends.
 */
#include "printing/Druckauftrag.h"

#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/GetDatum1.h"
#include "core/Globfunk1.h"
#include "core/KalenderTexte.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "core/report/LLJob.h"
#include "platform/db/BackgroundWork.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/OffThread.h"
#include "platform/db/Query.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Auswahl.h"
#include "printing/DruckLaeufe.h"
#include "printing/Modul.h"

#include <QScopeGuard>

namespace druckcenter {

namespace {

using ui::info;

// A shared cursor closed and without names, as the branches leave it for the next one.
void loesen(db::Table& t) {
    // The index name has to go along with the table name: tblTable1 serves a1aw1 with index
    // a1aw1-00 and later Aufgabe1, and an index left over from one table would be asked of the
    // other.
    t.close();
    t.setDatabaseName(QString());
    t.setTableName(QString());
    t.setIndexName(QString());
}

// Opens a work table through OpenTabelle, empties it (beside the window: the rows of the last print go
// with their commit) and opens it again; false after the message.
bool leerOeffnen(db::Table& t, const QString& alias, const QString& tabelle) {
    // The first opening supplies the database that clearTable needs, the second gives the caller a
    // cursor on the emptied table. When either opening fails the result is false, and the cursor
    // keeps the names OpenTabelle left on it; callers that want them gone call loesen themselves.
    loesen(t);
    if (!OpenTabelle(t, alias, tabelle)) return false;
    t.close();
    db::BackgroundWork::clearTable(*t.database(), tabelle);
    return OpenTabelle(t, alias, tabelle);
}

// Fills the work table `tabelle` of the window's database `ziel` beside the window, in one transaction
// on a connection of its own: its writing and its commit, whose sync grows with the rows, hold no
// window. `fuellen` gets that connection and opens what it reads itself (on that thread). The window's
// cursors on the table read it again afterwards.
void fuelleNebenDemFenster(db::Database& ziel, const QString& tabelle,
                           const std::function<void(db::Database&)>& fuellen) {
    // The target is taken from the window's connection here, on the calling thread; the worker
    // sees nothing but this description and opens its own connection from it.
    const db::ConnectionTarget z(ziel);
    ziel.aboutToWrite(tabelle, nullptr);
    // A scope guard, so the announcement made by aboutToWrite gets its counterpart even when the
    // filling throws and the commit is never reached.
    const auto danach = qScopeGuard([&] { ziel.written(tabelle, nullptr, {}, true, -1); });
    // The lambda holds references to locals of this function and of its caller, and callers
    // refresh their cursor straight afterwards. Both rely on run coming back only once the work is
    // finished.
    db::offthread::run([&] {
        const std::unique_ptr<db::Database> w = z.open();
        db::Database::Transaction tx(*w);
        fuellen(*w);
        tx.commit();
    });
}

// Reads a timestamp stored as ISO text. NULL gives an invalid QDateTime; text that does not parse
// as date and time is tried as a date and then stands for the start of that day. If that fails
// too, the result stays invalid instead of raising an error.
QDateTime zeitpunkt(const db::RowStream& s, int spalte) {
    if (s.isNull(spalte)) return {};
    const QString text = s.asString(spalte);
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) dt = QDate::fromString(text, Qt::ISODate).startOfDay();
    return dt;
}

// The file's main table: the one open on tblAdresse1, else the current file.
QString hauptTabelle() {
    const QString name = DM1->tblAdresse1.tableName();
    return name.isEmpty() ? aktuelleDatei() : name;
}

// ---- appointments

bool LeereTerminAnzeige() {
    return leerOeffnen(DM1->Table1, QStringLiteral("A1DAT"), QStringLiteral("TAnzeige"));
}

// Opens the scheduler's events on tblDatei1, where KopiereTermine expects them. The cursor is
// shared, so its former names are dropped first.
bool OeffneTerminTabelle() {
    loesen(DM1->tblDatei1);
    return OpenTabelle(DM1->tblDatei1, QStringLiteral("ADRDAT"), QStringLiteral("TerminDev1"));
}

// Needs TerminDev1 open on tblDatei1 and TAnzeige already emptied, because rows are appended
// without a look at what is there. The open cursor just answers whether there are events at all;
// the rows themselves are read through a separate connection.
bool KopiereTermine() {
    db::Table& ereignisse = DM1->tblDatei1;
    if (ereignisse.recordCount() == 0) {
        info(QStringLiteral("...es liegen keine Termindaten vor..."));
        return false;
    }
    ui::HourglassGuard sanduhr;
    db::Database& adrdat = OffeneDatenbank("ADRDAT");
    db::Database& a1dat = OffeneDatenbank("A1DAT");
    // The resource's name, or empty when it has none (or there is no resource table).
    const QString name =
        adrdat.tableExists(QStringLiteral("ResourcesDev1"))
            ? QStringLiteral("(SELECT r.\"ResourceName\" FROM \"ResourcesDev1\" r WHERE r.\"ResourceID\" = "
                             "e.\"ResourceID\" ORDER BY r.rowid LIMIT 1)")
            : QStringLiteral("NULL");
    // The resource name comes from a subquery and not from a join: an event without a matching
    // resource keeps its row with an empty name, and two resources with the same ResourceID do not
    // double the event.
    const QString sql = QStringLiteral("SELECT e.\"ID\", e.\"Start\", e.\"Finish\", e.\"Caption\", "
                                       "e.\"Message\", e.\"Location\", ") +
                        name + QStringLiteral(" FROM \"TerminDev1\" e ORDER BY e.rowid");
    // Reading gets a connection of its own too, since the filling runs on another thread and must
    // not touch the window's connection to ADRDAT.
    const db::ConnectionTarget von(adrdat);
    fuelleNebenDemFenster(a1dat, QStringLiteral("TAnzeige"), [&](db::Database& w) {
        const std::unique_ptr<db::Database> q = von.open();
        db::RowStream quelle(*q, sql);
        db::RowAppender ziel(w, QStringLiteral("TAnzeige"),
                             {QStringLiteral("TermLfdnr"), QStringLiteral("Startzeit"),
                              QStringLiteral("Endzeit"), QStringLiteral("Grund"), QStringLiteral("Text"),
                              QStringLiteral("Ort"), QStringLiteral("ResName"), QStringLiteral("TLfdnr")});
        while (quelle.next()) {
            // The event's ID is written twice, to TermLfdnr and to TLfdnr, so event 41 carries 41
            // in both columns.
            const qint64 id = quelle.asLargeInt(0);
            ziel.append({id, zeitpunkt(quelle, 1), zeitpunkt(quelle, 2), quelle.asString(3),
                         quelle.asString(4), quelle.asString(5),
                         quelle.isNull(6) ? QString() : quelle.asString(6), id});
        }
    });
    return true;
}

// Opens TAnzeige on tblDatei2 once it has been filled; druckeVorlage gives up the print when this
// fails.
bool OeffneTerminDruckTabelle() {
    CloseTabelle(DM1->tblDatei2);
    return OpenTabelle(DM1->tblDatei2, QStringLiteral("A1DAT"), QStringLiteral("TAnzeige"));
}

// The appointments newest first; a column the table lacks orders by its first column.
void OeffneTerminAnzeige(db::Query* abfrage, const QString& spalte, bool absteigend) {
    if (!abfrage) return;
    ui::HourglassGuard sanduhr;
    try {
        abfrage->close();
        abfrage->setDatabaseName(QStringLiteral("A1DAT"));
        abfrage->setSql(
            QStringLiteral("SELECT * FROM TAnzeige ORDER BY ") +
            sortierSpalte(QStringLiteral("A1DAT"), QStringLiteral("TAnzeige"), spalte, absteigend));
        abfrage->open();
        abfrage->first();
        // An empty result and a database error end alike, with the query closed. Whoever uses it
        // afterwards has to reckon with an inactive query, not with an exception.
        if (abfrage->isEmpty()) abfrage->close();
    } catch (const db::Error&) {
        abfrage->close();
    }
}

// Restores the scope however a branch ends.
struct UmfangZurueck {
    // Held by reference, so the window description must outlive this guard.
    const DruckFenster& f;
    int vorher;
    ~UmfangZurueck() {
        if (f.setzeUmfang) f.setzeUmfang(vorher);
    }
};

} // namespace

// Matches the column without regard to case and uses the table's own spelling, quoted. Asked for
// Startzeit descending, a table with that column gives Startzeit DESC.
QString sortierSpalte(const QString& alias, const QString& tabelle, const QString& spalte, bool absteigend) {
    const db::Database* d = db::Database::byAlias(alias);
    const db::FieldDefs felder = d ? d->fieldDefs(tabelle) : db::FieldDefs();
    for (const db::FieldDef& f : felder)
        if (f.name.compare(spalte, Qt::CaseInsensitive) == 0)
            return db::quoteName(f.name) + (absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // The fallback ignores `absteigend` and sorts ascending. Without any field definitions, as
    // with an unknown alias, rowid is what remains, so the caller gets a usable ORDER BY term in
    // every case.
    return felder.isEmpty() ? QStringLiteral("rowid ASC")
                            : db::quoteName(felder.first().name) + QStringLiteral(" ASC");
}

namespace {

// The runs' view of the window; the supplement table is opened for the run when nothing holds it open.
struct Umgebung {
    // `u.zusatz` may point at the member `zusatz` of this same object. An Umgebung therefore must
    // not be copied or moved and has to live until the run has returned; the lambdas of
    // standardLaeufe keep it as a local.
    printing::Druckumgebung u;
    db::Table zusatz;
    explicit Umgebung(const DruckFenster& f) {
        u.fenster = f.fenster;
        u.umfang = f.umfang;
        u.neuZeichnen = f.neuZeichnen;
        u.fokusListe = f.fokus;
        // The private cursor is used just when tblAdresse2 is closed and the main table is open,
        // since its name is built from the main table's: Kunden leads to Kundenzu. Otherwise
        // `u.zusatz` stays null, which the runs read as the component of the data module.
        if (DM1 && !DM1->tblAdresse2.active() && DM1->tblAdresse1.active()) {
            zusatz.setDatabaseName(QStringLiteral("NEBENDAT"));
            zusatz.setTableName(DM1->tblAdresse1.tableName() + QStringLiteral("zu"));
            try {
                zusatz.open();
                u.zusatz = &zusatz;
            } catch (const db::Error&) {
                // Without the supplement table its names print empty.
            }
        }
    }
};

} // namespace

// Binds each run to the cursor that DruckNachArt or druckeVorlage prepares for it, so a change of
// cursor there has to be made here as well. The environment is built anew per call and thus sees
// the tables as they are at that moment. The PrintRunResult of the runs is dropped.
Laeufe standardLaeufe() {
    Laeufe l;
    l.DruckAdressen = [](const DruckFenster& f, int wort, int typ, const QString& datei) {
        Umgebung e(f);
        printing::DruckAdressen(e.u, wort, typ, datei);
    };
    l.DruckGeburtstage = [](const DruckFenster& f, int wort, int typ, const QString& datei, int monat) {
        Umgebung e(f);
        printing::DruckGeburtstage(e.u, DM1->tblTable1, wort, typ, datei, monat);
    };
    // Shares the MonatsLauf signature with the birthdays, but the last number is the contact flag:
    // 0 writes no contact rows, any other value does.
    l.DruckSerienbrief = [](const DruckFenster& f, int wort, int typ, const QString& datei, int mitKontakt) {
        Umgebung e(f);
        printing::DruckSerienbrief(e.u, druckModul().tblQDruck1, wort, typ, datei, mitKontakt != 0);
    };
    // The appointments come from the window's own query, so without one there is nothing to run
    // over.
    l.DruckTermine = [](const DruckFenster& f, int wort, int typ, const QString& datei) {
        if (!f.abfrage) return;
        Umgebung e(f);
        printing::DruckTermine(e.u, *f.abfrage, wort, typ, datei);
    };
    // Reads tblQTable2 and not tblTable1: the dispatcher fills a1aw1 through the table, then
    // closes it and reads the rows sorted by date through this query.
    l.DruckKontakte = [](const DruckFenster& f, int wort, int typ, const QString& datei) {
        Umgebung e(f);
        printing::DruckKontakte(e.u, DM1->tblQTable2, wort, typ, datei);
    };
    l.DruckWiedervorlagen = [](const DruckFenster& f, int wort, int typ, const QString& datei) {
        Umgebung e(f);
        printing::DruckWiedervorlagen(e.u, wort, typ, datei);
    };
    l.DruckAufgaben = [](const DruckFenster& f, int wort, int typ, const QString& datei) {
        Umgebung e(f);
        printing::DruckAufgaben(e.u, DM1->tblTable1, wort, typ, datei);
    };
    return l;
}

// Built on the first call and shared from then on. The reference is writable, so replacing an
// entry takes effect with the next DruckNachArt.
Laeufe& laeufe() {
    static Laeufe l = standardLaeufe();
    return l;
}

// Moves tblStamm2 to its first row as a side effect. While that table is closed the name is empty,
// and callers that append a suffix are left with the bare suffix.
QString aktuelleDatei() {
    db::Table& st2 = DM1->tblStamm2;
    if (!st2.active()) return QString();
    st2.first();
    return st2.fieldByName(QStringLiteral("ADatei")).asString();
}

// Closes the four tables in both directions, so a cursor still standing on a previously opened
// file is let go before it gets a new name. With file Kunden they are named KundenNn, KundenKo,
// Kundendo and Kundenas. Switching off leaves the names in place and withdraws the readiness.
void OeffneNebenTabellen(bool oeffnen) {
    const std::pair<db::Table*, const char*> tabellen[] = {{&DM1->tblNebenAdr2, "Nn"},
                                                           {&druckModul().tblKontakt2, "Ko"},
                                                           {&druckModul().tblDoku2, "do"},
                                                           {&druckModul().tblAnsprech2, "as"}};
    const QString datei = oeffnen ? aktuelleDatei() : QString();
    for (const auto& [t, suffix] : tabellen) {
        t->close();
        printing::NebenTabelleBereit(*t, oeffnen);
        if (!oeffnen) continue;
        // Opened by the first lookup of a run; a missing one gives empty companion values, and a branch
        // that needs it says so.
        t->setDatabaseName(QStringLiteral("NEBENDAT"));
        t->setTableName(datei + QLatin1String(suffix));
        t->setIndexName(QString());
    }
}

// Needs tblTable1 open on the emptied a1aw1, because target database and table name are taken from
// that cursor. The birthday branch of DruckNachArt sees to this before it asks for the month.
bool FuelleGebTabelle(int monat, const QString& monatsname) {
    const QString datei = hauptTabelle();
    db::Database& adressen = OffeneDatenbank("ADRESSE");
    if (adressen.rowCount(datei) == 0) return false;
    db::Table& liste = DM1->tblTable1;
    {
        ui::HourglassGuard sanduhr;
        // Addresses without a birth date drop out by themselves, as a comparison with NULL is not
        // true in SQL.
        const QString sql = QStringLiteral("SELECT Lfdnr, Adr1Lfdnr, GebDat FROM ") + db::quoteName(datei) +
                            QStringLiteral(" WHERE ") + db::monthOf(QStringLiteral("\"GebDat\"")) +
                            QStringLiteral(" = :monat AND GebDat >= :ab ORDER BY Lfdnr");
        const db::ConnectionTarget von(adressen);
        const QString tabelle = liste.tableName();
        fuelleNebenDemFenster(*liste.database(), tabelle, [&](db::Database& w) {
            const std::unique_ptr<db::Database> q = von.open();
            db::RowStream quelle(*q, sql);
            quelle.bind(QStringLiteral(":monat"), monat);
            // Birth years up to 1901 stand for "unknown".
            quelle.bind(QStringLiteral(":ab"), QStringLiteral("1902-01-01"));
            db::RowAppender ziel(w, tabelle,
                                 {QStringLiteral("ALfdnr"), QStringLiteral("Datum"), QStringLiteral("Tag"),
                                  QStringLiteral("Adr1Lfdnr")});
            while (quelle.next()) {
                const QDate geb = quelle.asDate(2);
                // Tag receives the day of the month: a birth date of 17 May 1970 gives 17. The
                // contact list uses the same column for something else, see FuelleKontaktTabelle.
                ziel.append({quelle.asLargeInt(0), geb.startOfDay(), geb.day(), quelle.asLargeInt(1)});
            }
        });
    }
    // The rows were written through another connection, so the cursor has to read again before
    // isEmpty can tell whether the month has any.
    liste.refresh();
    liste.first();
    if (!liste.isEmpty()) return true;
    AuswahlKurz =
        QStringLiteral("keine Geburtdaten für den Monat ") + monatsname + QStringLiteral(" gefunden.\n");
    info(AuswahlKurz);
    return false;
}

// Needs tblTable1 open on the emptied a1aw1, like FuelleGebTabelle. The contact table is opened
// here if no lookup has done so yet, and a failure to open it ends the print.
bool FuelleKontaktTabelle() {
    db::Table& kontakte = druckModul().tblKontakt2;
    if (!kontakte.active() &&
        !OpenTabelle(kontakte, QStringLiteral("NEBENDAT"), aktuelleDatei() + QStringLiteral("Ko")))
        return false;
    const QString keine = QStringLiteral("Es liegen keine Kontaktdaten vor.");
    if (kontakte.recordCount() == 0) {
        info(keine);
        return false;
    }
    db::Table& liste = DM1->tblTable1;
    {
        ui::HourglassGuard sanduhr;
        const QString sql = QStringLiteral("SELECT Lfdnr, Adr1Lfdnr, Datum FROM ") +
                            db::quoteName(kontakte.tableName()) + QStringLiteral(" ORDER BY Lfdnr");
        const db::ConnectionTarget von(*kontakte.database());
        const QString tabelle = liste.tableName();
        fuelleNebenDemFenster(*liste.database(), tabelle, [&](db::Database& w) {
            const std::unique_ptr<db::Database> q = von.open();
            db::RowStream quelle(*q, sql);
            db::RowAppender ziel(w, tabelle,
                                 {QStringLiteral("Tag"), QStringLiteral("ALfdnr"),
                                  QStringLiteral("Adr1Lfdnr"), QStringLiteral("Datum")});
            while (quelle.next()) {
                const QDate datum = quelle.asDate(2);
                // The columns of a1aw1 are reused with another meaning: Tag holds the contact's
                // number, ALfdnr and Adr1Lfdnr both the address's. Contact 57 of address 12
                // becomes Tag 57, ALfdnr 12, Adr1Lfdnr 12. A contact without a valid date is kept,
                // with Datum NULL.
                ziel.append({quelle.asLargeInt(0), quelle.asLargeInt(1), quelle.asLargeInt(1),
                             datum.isValid() ? QVariant(datum.startOfDay()) : QVariant()});
            }
        });
    }
    liste.refresh();
    liste.first();
    if (!liste.isEmpty()) return true;
    info(keine);
    return false;
}

// The order matters: TAnzeige is emptied first, so rows of an earlier print are gone even when
// there are no events, and the events must be open before KopiereTermine counts them. The first
// step that fails stops the rest.
bool FuelleTerminAnzeige() {
    return LeereTerminAnzeige() && OeffneTerminTabelle() && KopiereTermine();
}

// On success the query stays open, since the run reads from it. A database error counts as no data
// and ends with the same message, after which the query is closed and loses its SQL.
bool HoleSerienbriefAdressen() {
    db::Query& q = druckModul().tblQDruck1;
    bool da = false;
    {
        // The block ends the hourglass before the message box below appears.
        ui::HourglassGuard sanduhr;
        try {
            // A keyset cursor: the run reads the marked addresses by key, never all at once.
            OeffneAbfrage(q, QStringLiteral("ADRESSE"),
                          QStringLiteral("SELECT * FROM ") + db::quoteName(hauptTabelle()) +
                              QStringLiteral(" WHERE SBrief = 1 ORDER BY SBrief"));
            da = !q.isEmpty();
        } catch (const db::Error&) {
            da = false;
        }
    }
    if (da) return true;
    info(QStringLiteral("Keine Daten gefunden"));
    q.close();
    q.clearSql();
    return false;
}

// Month and name are cleared first, so a cancelled dialog cannot leave the month of an earlier
// print behind. On success a1aw1 is already filled when this returns.
bool HoleGebMonat(QWidget* owner) {
    GeburtsMonat = -1;
    GeburtsMonatName.clear();
    int tag = -1;
    {
        TGetMonth1* instanz = nullptr;
        ModalFenster<TGetMonth1> dlg(instanz, new TGetMonth1(owner));
        dlg->Tag = -1;
        dlg.zeige();
        // The dialog may be gone after it was shown, hence the test; `tag` then keeps -1, the same
        // value as for no choice.
        if (dlg) tag = dlg->Tag;
    }
    if (!SetzeGeburtsMonat(tag)) return false;
    return FuelleGebTabelle(GeburtsMonat, GeburtsMonatName);
}

// Returns just whether the dialog was accepted. The range itself is found in the globals DatumVon
// and DatumBis.
bool HoleDatumsbereich(const QString& caption) {
    ModalFenster<TGetDatum1> dlg(GetDatum1, new TGetDatum1(nullptr));
    dlg->setWindowTitle(caption);
    return dlg.zeige() == QDialog::Accepted;
}

void DruckNachArt(const DruckFenster& f, int art, int optionswort, int projekttyp, const QString& datei) {
    // A serial letter leaves this query open after its run, so the remains of the last print are
    // cleared here, whatever the kind.
    druckModul().tblQDruck1.close();
    druckModul().tblQDruck1.clearSql();
    if (DM1->tblStamm2.active()) DM1->tblStamm2.first();
    const Laeufe& l = laeufe();
    // For runs with the plain signature. Birthdays and serial letters take an extra number and
    // test their entry themselves.
    auto lauf = [&](const Lauf& run) {
        if (run) run(f, optionswort, projekttyp, datei);
    };
    switch (art) {
    case 0:
    case 1:
    case 2:
        lauf(l.DruckAdressen);
        break;
    case 3:
    case 4:
    case 5: {
        db::Table& t = DM1->tblTable1;
        DialogErfolg = leerOeffnen(t, QStringLiteral("A1DAT"), QStringLiteral("a1aw1"));
        if (DialogErfolg) {
            // The index decides the order in which the birthday rows are walked. It is set after
            // opening, since leerOeffnen drops the index name.
            t.setIndexName(QStringLiteral("a1aw1-00"));
            t.first();
            if (HoleGebMonat(f.fenster) && l.DruckGeburtstage)
                l.DruckGeburtstage(f, optionswort, projekttyp, datei, GeburtsMonat);
            CloseTabelle(t);
        }
        break;
    }
    case 6:
    case 7:
    case 8:
        // Leaves the function at once, so the repaint at the end is skipped; the user has already
        // seen the message.
        if (!HoleSerienbriefAdressen()) return;
        if (l.DruckSerienbrief) l.DruckSerienbrief(f, optionswort, projekttyp, datei, 0);
        break;
    case 9:
        // The rows were prepared by druckeVorlage before the dispatch; here just the range is
        // asked for.
        if (HoleDatumsbereich(QStringLiteral("von Termistart bis Terminstart"))) lauf(l.DruckTermine);
        break;
    case 10: {
        db::Table& t = DM1->tblTable1;
        if (!leerOeffnen(t, QStringLiteral("A1DAT"), QStringLiteral("a1aw1"))) {
            loesen(t);
            break;
        }
        // The contact list covers all addresses, so the scope is set to 0 for its duration. The
        // guard puts the old value back at the end of the case, also after an exception or when
        // there are no contacts.
        UmfangZurueck zurueck{f, f.umfang ? f.umfang() : 0};
        if (f.setzeUmfang) f.setzeUmfang(0);
        if (FuelleKontaktTabelle()) {
            // From here on a1aw1 is read through the sorted query, so the table cursor that served
            // the filling is closed.
            t.close();
            db::Query& q = DM1->tblQTable2;
            q.close();
            q.clearBindings();
            q.setDatabaseName(QStringLiteral("A1DAT"));
            q.setSql(QStringLiteral("SELECT * FROM a1aw1 ORDER BY ") +
                     sortierSpalte(QStringLiteral("A1DAT"), QStringLiteral("a1aw1"), QStringLiteral("Datum"),
                                   false));
            q.open();
            q.last();
            q.first();
            // Closes the shared query when the inner block ends, before the table is closed below,
            // and also if the run throws.
            struct Schliessen {
                db::Query& q;
                ~Schliessen() { q.close(); }
            } schliessen{q};
            lauf(l.DruckKontakte);
        }
        CloseTabelle(t);
        break;
    }
    case 11: {
        if (!HoleDatumsbereich(QStringLiteral("Wiedervorlage: von Datum - bis Datum"))) break;
        // Only the addresses due for resubmission within the range.
        db::Table& adressen = DM1->tblAdresse1;
        // Both ends belong to the range. The dates go in as ISO text, whose alphabetical order is
        // also the order in time.
        const QString filter = QStringLiteral("WVLDa = true AND ADKontakt >= '%1' AND ADKontakt <= '%2'")
                                   .arg(DatumVon.toString(Qt::ISODate), DatumBis.toString(Qt::ISODate));
        // The filter sits on the main table that the rest of the program uses too; left in place
        // it would hide addresses there. The guard removes it even if the run throws, provided the
        // table is still open.
        struct FilterWeg {
            db::Table& t;
            ~FilterWeg() {
                if (t.active()) ClearTabellenfilter(t);
            }
        } weg{adressen};
        if (adressen.active()) {
            adressen.setFilterOptions(db::foCaseInsensitive);
            adressen.setFilter(filter);
            adressen.setFiltered(true);
            adressen.first();
        }
        lauf(l.DruckWiedervorlagen);
        break;
    }
    case 13: {
        db::Table& t = DM1->tblTable1;
        // tblTable1 may still carry the names and the index of a1aw1 from an earlier print.
        loesen(t);
        if (!OpenTabelle(t, QStringLiteral("ADRDAT"), QStringLiteral("Aufgabe1"))) {
            loesen(t);
            break;
        }
        // Without its index the tasks print in the order they were entered.
        for (const db::IndexDef& i : t.database()->indexDefs(t.tableName()))
            if (i.name.compare(QLatin1String("Aufgabe1-00"), Qt::CaseInsensitive) == 0)
                t.setIndexName(QStringLiteral("Aufgabe1-00"));
        t.first();
        if (t.isEmpty()) {
            info(QStringLiteral("...es liegt keine Aufgabe vor..."));
            CloseTabelle(t);
            break;
        }
        lauf(l.DruckAufgaben);
        CloseTabelle(t);
        break;
    }
    default:
        // Kinds 11 and 12 are refused before; kind 21 and the list kinds of other windows print nothing here.
        break;
    }
    // Reached by the branches that end with break, whether or not they printed.
    if (f.neuZeichnen) f.neuZeichnen();
}

// The list's current address is noted before anything moves, with -1 for a closed or empty list.
// The permission check comes before all other tests, so a refused user triggers no work and no
// further message.
void druckeVorlage(const DruckFenster& f, int art, const QString& datei, int optionswort) {
    db::Query& liste = DM1->tblQAdresse1;
    const qint64 lfdnr =
        liste.active() && !liste.isEmpty() ? liste.fieldByName(QStringLiteral("Lfdnr")).asLargeInt() : -1;
    const bool druck = optionswort == 2048;
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, druck ? 33 : 34, true)) return;
    if (art < 0) return; // an empty registry: nothing to print
    // Appointments are prepared ahead of the dispatch, because their query belongs to the window.
    // Table1 served the emptying and is closed either way; the rows are then opened again on
    // tblDatei2.
    if (art == 9) {
        AbfrageOk = FuelleTerminAnzeige();
        CloseTabelle(DM1->Table1);
        if (!AbfrageOk) {
            CloseTabelle(DM1->tblDatei1);
            return;
        }
        AbfrageOk = OeffneTerminDruckTabelle();
        if (!AbfrageOk) {
            CloseTabelle(DM1->tblDatei1);
            return;
        }
        OeffneTerminAnzeige(f.abfrage, QStringLiteral("Startzeit"), true);
    }
    // This kind and the next are turned away before the cleanup guard exists, so the list is not
    // repositioned. The branch for kind 11 in DruckNachArt is therefore reached by calling that
    // function directly, not from here.
    if (art == 11) {
        AuswahlText =
            QStringLiteral("Eine Wiedervorlageliste kann nur vom Menü Ansicht,\nPunkt Wiedervorlagedaten "
                           "aus gedruckt werden.\n");
        info(AuswahlText);
        return;
    }
    if (art == 12) {
        AuswahlText = QStringLiteral("Eine Tagesübersichtliste kann nur von der Tagesansicht aus ausgedruckt "
                                     "werden.\n(siehe Menü Ansicht)\n");
        info(AuswahlText);
        return;
    }
    const int projekttyp = GetDruckartProjekttyp(art);
    // Forgets the month of an earlier birthday print before the new run starts.
    GeburtsMonat = -1;
    // The runs walk their own cursors, so the main list does not follow them and needs no detaching.
    OeffneNebenTabellen(true);
    // Runs on leaving the function, also after an exception. The companions are closed first, then
    // the window's query; the list goes back to the remembered address, and the focus moves last
    // so that it stays on the form list.
    struct Aufraeumen {
        const DruckFenster& f;
        qint64 lfdnr;
        ~Aufraeumen() {
            OeffneNebenTabellen(false);
            if (f.abfrage) f.abfrage->close();
            db::Query& liste = DM1->tblQAdresse1;
            // With -1 there was no current address, and a list closed in the meantime cannot be
            // searched; in both cases the position is left alone.
            if (lfdnr >= 0 && liste.active())
                LocateFeldwertQuery(liste, QStringLiteral("Lfdnr"), QString::number(lfdnr), false, 2);
            if (f.fokus) f.fokus();
        }
    } aufraeumen{f, lfdnr};
    DruckNachArt(f, art, optionswort, projekttyp, datei);
}

} // namespace druckcenter
