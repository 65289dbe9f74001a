/*
 * Fills, prunes and prints the appointment list kept in the work table TAnzeige, whose rows refer
 * to events in TerminDev1 through TermLfdnr. Events and list lie behind two different database
 * aliases, so no single transaction covers both and the order of the commits keeps them
 * consistent. For printing, one table of names supplies the sample values of the designer as well
 * as the real values of a run, so both know the same names.
 */
#include "calendar/TermXListe.h"

#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/report/Job.h"
#include "platform/text/ValueText.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Druckauftrag.h"
#include "printing/PrintRun.h"

#include <QScopeGuard>
#include <QWidget>

// The shipped project lives in a resource of this library.
static void ladeProjektRessource() {
    // The macro declares a function and therefore must not be used inside a namespace, which is
    // why this wrapper stands outside termxliste.
    Q_INIT_RESOURCE(kalenderlisten);
}

namespace termxliste {

namespace {

// Rows per batch, which also bounds the key lists in the SQL: 4500 rows are worked off as 2000,
// 2000 and 500.
constexpr int kStapel = 2000;

// One printable value: its name, a sample for the designer and the function reading it from the
// current row. Names are taken as Latin-1, samples as UTF-8 because of texts such as "Köln".
struct Name {
    const char* name;
    const char* muster;
    std::function<QString(db::DataSet&)> wert;
};

// A column the data set lacks yields an empty text instead of an error.
QString textVon(db::DataSet& z, const char* spalte) {
    db::Field* f = z.findField(QLatin1String(spalte));
    return f ? f->asString() : QString();
}
// A null time prints as empty; without the check it would be formatted as if it were a date.
QString zeitpunktVon(db::DataSet& z, const char* spalte) {
    db::Field* f = z.findField(QLatin1String(spalte));
    return f && !f->isNull() ? text::dateTime(f->asDateTime()) : QString();
}

const std::vector<Name>& namen() {
    static const std::vector<Name> n = {
        {"Termin_ResourceName", "Anna Berger", [](db::DataSet& z) { return textVon(z, "ResName"); }},
        {"Termin_Startzeit", "15.04.2021 14:30", [](db::DataSet& z) { return zeitpunktVon(z, "Startzeit"); }},
        {"Termin_Endzeit", "15.04.2021 16:00", [](db::DataSet& z) { return zeitpunktVon(z, "Endzeit"); }},
        {"Termin_Grund", "Besprechung Jahresplanung", [](db::DataSet& z) { return textVon(z, "Grund"); }},
        {"Termin_Ort", "Köln, Besprechungsraum 2", [](db::DataSet& z) { return textVon(z, "Ort"); }},
        {"Termin_Text", "Unterlagen vom Vorjahr mitbringen",
         [](db::DataSet& z) { return textVon(z, "Text"); }},
    };
    return n;
}

using ui::info;

} // namespace

// False can also mean a database error, which has already been reported here; the cursors are
// closed in that case too.
bool fuelleListe() {
    bool gefuellt = false;
    try {
        gefuellt = druckcenter::FuelleTerminAnzeige();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Terminliste kann nicht aufgebaut werden."));
        gefuellt = false;
    }
    // The shared cursors go back as they were; the window reads the list on a cursor of its own.
    if (DM1) {
        CloseTabelle(DM1->Table1);
        CloseTabelle(DM1->tblDatei1);
    }
    return gefuellt;
}

// Deletes the event alone and leaves its row in TAnzeige. False means that no event had this id;
// if the statement throws, commit is not reached.
bool loescheEreignis(qint64 id) {
    db::Database& d = OffeneDatenbank("ADRDAT");
    db::Database::Transaction tx(d, true);
    const int n =
        d.exec(QStringLiteral("DELETE FROM TerminDev1 WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    tx.commit();
    return n > 0;
}

// The keys are rowids of TAnzeige, not event ids; the ids are looked up batch by batch. The result
// counts list rows, so three rows of which one has no TermLfdnr count as three although at most
// two events go.
db::WalkResult loescheAlle(const std::vector<qint64>& zeilen, db::Progress* fortschritt) {
    db::Database& fensterEreignisse = OffeneDatenbank("ADRDAT");
    db::Database& fensterListe = OffeneDatenbank("A1DAT");
    // On connections of their own beside the window: the batches' writing and commits hold no window.
    const db::ConnectionTarget zuEreignissen(fensterEreignisse), zurListe(fensterListe);
    // The deletes run on other connections, so the window's own databases have to be told before
    // and after.
    fensterEreignisse.aboutToWrite(QStringLiteral("TerminDev1"), nullptr);
    fensterListe.aboutToWrite(QStringLiteral("TAnzeige"), nullptr);
    // The window's cursors read both tables again, however the run ends.
    const auto danach = qScopeGuard([&] {
        fensterEreignisse.written(QStringLiteral("TerminDev1"), nullptr, {}, true, -1);
        fensterListe.written(QStringLiteral("TAnzeige"), nullptr, {}, true, -1);
    });
    // The work captures local variables by reference and so relies on onWorker returning only when
    // it has finished. Both connections are opened inside the worker and closed there.
    return db::onWorker(fortschritt, [&](db::Progress* schritte) {
        const std::unique_ptr<db::Database> ereignisse = zuEreignissen.open();
        const std::unique_ptr<db::Database> liste = zurListe.open();
        return db::inBatches(zeilen, kStapel, schritte, ereignisse.get(), [&](db::Batch& b) {
            const std::vector<qint64> teil(b.keys.begin(), b.keys.end());
            std::vector<qint64> ids;
            {
                // The enclosing block ends the stream before the same connection deletes from the
                // table it reads.
                db::RowStream st(*liste, QStringLiteral("SELECT TermLfdnr FROM TAnzeige WHERE ") +
                                             db::inKeys(QStringLiteral("rowid"), teil));
                while (st.next())
                    if (!st.isNull(0)) ids.push_back(st.asLargeInt(0));
            }
            // The events first, then their list rows once the events' batch is committed: a crash in
            // between leaves list rows whose event is gone, which the list deletes alone.
            if (!ids.empty())
                ereignisse->exec(QStringLiteral("DELETE FROM TerminDev1 WHERE ") +
                                 db::inKeys(QStringLiteral("ID"), ids));
            // The keys are copied into the closure because it runs after this function has
            // returned, when the local list no longer exists.
            b.afterCommit([&liste, teil] {
                liste->exec(QStringLiteral("DELETE FROM TAnzeige WHERE ") +
                            db::inKeys(QStringLiteral("rowid"), teil));
            });
            return qint64(teil.size());
        });
    });
}

// The order text goes into the statement unchanged, so it must be a valid column list; when empty,
// the row order is left to the database.
QString druckSql(const QString& ordnung) {
    QString sql = QStringLiteral("SELECT * FROM TAnzeige");
    if (!ordnung.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordnung;
    return sql;
}

QStringList druckNamen() {
    QStringList l;
    for (const Name& n : namen())
        l << QLatin1String(n.name);
    return l;
}

// Type 1 gets the variables alone, type 2 also the page number and the same names as fields, any
// other type variables and page number. An unknown job is ignored.
void definiereMuster(int job, int projekttyp) {
    report::Job* j = report::job(job);
    if (!j) return;
    j->defineVariableStart();
    for (const Name& n : namen())
        j->defineVariable(QLatin1String(n.name), QString::fromUtf8(n.muster));
    if (projekttyp != 1) j->defineVariable(QStringLiteral("Seite"), QStringLiteral("1"));
    if (projekttyp != 2) return;
    j->defineFieldStart();
    for (const Name& n : namen())
        j->defineField(QLatin1String(n.name), QString::fromUtf8(n.muster));
}

QStringList legeProjektAn(const QString& formularOrdner) {
    // The resource has to be registered first, since the shipped project is copied out of it.
    ladeProjektRessource();
    return printing::legeMitgelieferteProjekteAn(formularOrdner, {kProjekt});
}

printing::PrintRunResult drucke(QWidget* fenster, int optionswort, db::DataSet& zeilen,
                                const std::function<void()>& fokus) {
    // Checked before the forms folder is touched, so an empty list leaves no trace there.
    if (!zeilen.active() || zeilen.isEmpty()) {
        info(QStringLiteral("...es liegen keine druckbaren Daten vorn..."));
        return printing::PrintRunResult::NoRecords;
    }
    const QString ordner = printing::leseFormularVerzeichnis();
    legeProjektAn(ordner);
    printing::ListenQuelle quelle(zeilen);
    // The run writes nothing.
    quelle.liesInBloecken(true);
    printing::PrintRunSetup s = printing::listRunSetup(fenster, optionswort, 2, kProjekt, quelle);
    s.formsFolder = ordner;
    s.defineCatalogue = [](int job) { definiereMuster(job, 2); };
    for (const Name& n : namen()) {
        // The closure holds the rows by reference, so the data set must stay open until runPrint
        // returns; the reading function is copied. Each name is offered both as variable and as
        // field.
        const printing::PrintName p{QLatin1String(n.name), [&zeilen, w = n.wert] { return w(zeilen); }};
        s.variables.push_back(p);
        s.fields.push_back(p);
    }
    s.focusGrid = fokus;
    return printing::runPrint(s);
}

// Needs no rows: the designer works with the sample values from definiereMuster, under the same
// project type 2 that drucke uses.
printing::DesignerResult bearbeiteVorlage(QWidget* fenster) {
    const QString ordner = printing::leseFormularVerzeichnis();
    // The dialog proposes the shipped project; a user's own copy stays as it is.
    legeProjektAn(ordner);
    printing::DesignerSetup d = printing::listDesignerSetup(fenster, 0, 2, ordner, kProjekt);
    d.defineCatalogue = [](int job) { definiereMuster(job, 2); };
    return printing::runDesigner(d);
}

} // namespace termxliste
