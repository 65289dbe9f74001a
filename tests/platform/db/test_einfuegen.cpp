// Every way the layer inserts a row writes every column: a default another tool put into the file's
// definition decides no value and no row's size.
#include "platform/db/Database.h"
#include "platform/db/FileCode.h"
#include "platform/db/Query.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace db;

namespace {

using Einfuegen = std::function<void(Database&)>;

// Puts `zusatz` behind the declared type of `spalte`, as another tool rewriting the table would.
void spalteErgaenzen(const QString& pfad, const QString& spalte, const QString& zusatz) {
    // The switch is on only for this open(), so connections opened afterwards get it turned off
    // again.
    testing::runFileCode(true);
    Database d("EINF_FREMD");
    d.setLocation(pfad);
    d.open();
    testing::runFileCode(false);
    const QString typ =
        d.scalar("SELECT type FROM pragma_table_info('Kunden') WHERE name = ?", {}, {spalte}).toString();
    // The search text must match the stored definition to the letter, so the type is read from the
    // file and the name is quoted. replace() leaves the text alone when nothing matches, yet the
    // UPDATE still counts one row; the test therefore looks for the addition afterwards.
    const QString alt = quoteName(spalte) + ' ' + typ;
    const int version = d.scalar("PRAGMA schema_version").toInt();
    // SQLite refuses an UPDATE of sqlite_schema unless this is on.
    d.exec("PRAGMA writable_schema = ON");
    QCOMPARE(d.exec("UPDATE sqlite_schema SET sql = replace(sql, ?, ?) WHERE name = 'Kunden'", {},
                    {alt, alt + ' ' + zusatz}),
             1);
    // A raised version makes connections that are already open, like the test's own, read the
    // definition again; otherwise they would go on with the one they have cached.
    d.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    d.exec("PRAGMA writable_schema = OFF");
}

// The ways of the layer to insert a row, by name.
const QList<std::pair<const char*, Einfuegen>>& wege() {
    // The position in this list is what the test's data rows carry as `weg`.
    static const QList<std::pair<const char*, Einfuegen>> alle{
        {"cursor",
         [](Database& d) {
             Table t;
             t.setDatabase(&d);
             t.setTableName("Kunden");
             t.open();
             t.append();
             t.fieldByName("Name").setAsString("Adler");
             t.post();
         }},
        {"live query of some columns",
         [](Database& d) {
             // The result holds Name alone, so the columns to be nulled are not among the query's
             // fields.
             Query q;
             q.setDatabase(&d);
             q.setSql("SELECT Name FROM Kunden");
             q.setRequestLive(true);
             q.open();
             q.append();
             q.fieldByName("Name").setAsString("Adler");
             q.post();
         }},
        {"cursor setting nothing",
         [](Database& d) {
             // Posting without any value must still insert a row, as the test counts one for every
             // way.
             Table t;
             t.setDatabase(&d);
             t.setTableName("Kunden");
             t.open();
             t.append();
             t.post();
         }},
        {"insertRow",
         [](Database& d) {
             d.insertRow("Kunden", {{"Name", "Adler"}});
         }},
        {"insertRow of nothing", [](Database& d) { d.insertRow("Kunden", {}); }},
        {"appender",
         [](Database& d) {
             RowAppender a(d, "Kunden", {"Name"});
             a.append({"Adler"});
             a.done();
         }},
        {"statement with insertRest",
         [](Database& d) {
             // Both fragments are pasted directly behind "Name" and the ?, so each must bring its
             // own leading comma, and both must have equally many entries.
             const Database::InsertRest rest = d.insertRest("Kunden", {"\"Name\""});
             d.exec(
                 QStringLiteral("INSERT INTO Kunden (\"Name\"%1) SELECT ?%2").arg(rest.columns, rest.nulls),
                 {}, {"Adler"});
         }},
    };
    return alle;
}

} // namespace

class TestEinfuegen : public QObject {
    Q_OBJECT

private slots:
    void unbesetzteSpalten_data() {
        QTest::addColumn<QString>("zusatz");
        QTest::addColumn<int>("weg");
        const QList<std::pair<const char*, QString>> vorgaben{
            {"text default", "DEFAULT 'h6@fremd.test'"},
            {"zeroblob default", "DEFAULT (zeroblob(40000000))"},
        };
        // Two defaults times seven ways give 14 data rows.
        for (const auto& [vorgabe, zusatz] : vorgaben)
            for (int i = 0; i < wege().size(); ++i)
                QTest::addRow("%s, %s", vorgabe, wege()[i].first) << zusatz << i;
    }
    // The column the insert does not set is NULL, whatever default the file's definition names; a
    // column the engine computes is left to it.
    void unbesetzteSpalten() {
        QFETCH(QString, zusatz);
        QFETCH(int, weg);
        QTemporaryDir tmp;
        Database d("EINF");
        d.setLocation(tmp.filePath("a.tdbd"));
        d.open();
        d.createTable("Kunden", {{"Lfdnr", FieldType::AutoInc},
                                 {"Name", FieldType::String, 40},
                                 {"EMail1", FieldType::String, 80},
                                 {"Bild", FieldType::Blob}});
        // SQLite rejects an INSERT that names a generated column, so a way that listed Gross among
        // the columns to null would fail here.
        d.exec("ALTER TABLE Kunden ADD COLUMN Gross TEXT GENERATED ALWAYS AS (upper(Name)) VIRTUAL");
        spalteErgaenzen(d.location(), "EMail1", zusatz);
        spalteErgaenzen(d.location(), "Bild", zusatz);
        QVERIFY(d.scalar("SELECT sql FROM sqlite_schema WHERE name = 'Kunden'").toString().contains(zusatz));

        wege()[weg].second(d);

        QCOMPARE(d.rowCount("Kunden"), 1);
        // typeof() gives the text 'null' for NULL, so the joined string stays comparable; a
        // default that slipped in would show as 'text' or 'blob'.
        QCOMPARE(d.scalar("SELECT typeof(EMail1) || ',' || typeof(Bild) FROM Kunden").toString(),
                 QString("null,null"));
        QCOMPARE(d.scalar("SELECT Lfdnr FROM Kunden").toLongLong(), 1);
        // Small: a page or two for the row, not 40 MB.
        QVERIFY(d.scalar("PRAGMA page_count").toLongLong() < 20);
    }
};

QTEST_GUILESS_MAIN(TestEinfuegen)
#include "test_einfuegen.moc"
