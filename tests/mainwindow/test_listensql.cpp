// Statements of the address list, run on a small address file: the rows they give, not their text.
#include "mainwindow/ListenSql.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>
#include <QtTest>

// Builds SQL statements for an address file through the liste functions, runs them on a temporary
// database and compares the rows that come back. The database is created once before the tests,
// filled from one fixed table of addresses, and shared by the test methods. Two data-driven tests
// send their statements through the same reading helper, one comparing rows regardless of order
// and the other comparing the exact sequence. A third test expects an empty statement and a reason
// for typed SQL that must not run under the own-addresses restriction. Expected lists were worked
// out against the fixed table, so changing an address there can shift the results of many cases.
Q_DECLARE_METATYPE(liste::Anweisung)

using liste::Anmeldung;
using liste::Anweisung;

namespace {

// Three log-ins for the same data. Only kEigene limits the rows to those whose Bearbeiter is
// O'Neil; kOhne and kOhneWD both give the whole file in the plain list. The apostrophe in the name
// matters: placed unescaped in an SQL text literal, it would end the literal early.
const Anmeldung kOhne{};
const Anmeldung kEigene{true, true, QStringLiteral("O'Neil")};
const Anmeldung kOhneWD{true, false, QStringLiteral("O'Neil")};
const QString kDatei = QStringLiteral("Kunden-Nord");

// The initialisers below are positional, so the order of these fields must match the columns of
// that table.
struct Adresse {
    const char* name;
    const char* ort;
    const char* plz;
    // QVariant rather than bool, because a default QVariant() stands for an empty field and the
    // tests tell that apart from 0 on input.
    QVariant sperre, marke;
    // A nullptr date means the field stays empty in the database.
    const char* erfasst;
    const char* geaendert;
    const char* kontakt;
    const char* bearbeiter;
};

// clang-format off
const Adresse kAdressen[] = {
    {"Müller",       "Köln",   "50667", 0,          1,          "2024-01-31", "2024-06-01", "2024-07-01", "O'Neil"},
    {"meier",        "Ulm",    "89073", 1,          QVariant(), "2024-02-29", nullptr,      nullptr,      "Anna"},
    {"Äpfel",        "Aachen", "52062", QVariant(), 0,          "2024-03-01", "2024-02-15", nullptr,      "O'Neil"},
    {"äsche",        "Essen",  "45127", 0,          1,          "2024-02-10", nullptr,      "2024-02-20", "O'Neil"},
    {"Apel",         "Bonn",   "53111", 1,          0,          nullptr,      nullptr,      nullptr,      "O'Neil"},
    {"%Rabatt",      "Mainz",  "55116", 0,          0,          "2023-12-31", nullptr,      nullptr,      "Anna"},
    {"Zorn",         "Berlin", "10115", 0,          1,          "2024-02-01", nullptr,      nullptr,      "O'Neil"},
    {"_Unterstrich", "Dessau", "06844", 0,          0,          "2024-02-29", nullptr,      nullptr,      "O'Neil"},
    {"Müller",       "Gera",   "07545", 0,          0,          "2024-05-05", nullptr,      nullptr,      "O'Neil"},
};
// clang-format on

QStringList sortiert(QStringList l) {
    // The list is taken by value, so sorting leaves the caller's copy alone. Duplicates survive,
    // which lets the comparison notice a Müller that is missing or returned once too often.
    l.sort();
    return l;
}

} // namespace

class TestListenSql : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Declared after tmp and therefore destroyed before it, so the database object is gone by the
    // time the temporary directory is removed.
    std::unique_ptr<db::Database> d;

    // Values of a column over the rows of the statement, in the order it gives them.
    QStringList zeilen(const Anweisung& a, const char* spalte = "Name") {
        // The query finds its database by the name LISTDB, the same name initTestCase gives to d,
        // so d has to exist and be open before this runs.
        db::Query q;
        q.setDatabaseName(QStringLiteral("LISTDB"));
        q.setSql(a.sql);
        // Values travel beside the SQL text in the statement's parameter map; a statement run
        // without them would have unfilled placeholders such as :von.
        for (auto it = a.parameter.cbegin(); it != a.parameter.cend(); ++it)
            q.bindValue(it.key(), it.value());
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QString::fromUtf8(spalte)).asString();
        return out;
    }

private slots:
    // QtTest calls this once before the first test and before the _data methods, which matters
    // because auswahl_data already passes d.get() to sqlEingabe.
    void initTestCase() {
        d = std::make_unique<db::Database>(QStringLiteral("LISTDB"));
        d->setLocation(tmp.filePath(QStringLiteral("BVNDaten5.tdbd")));
        d->open();
        using db::FieldType;
        // The INSERT below leaves out Lfdnr, since the AutoInc field gets its number from the
        // database.
        d->createTable(kDatei, {{"Lfdnr", FieldType::AutoInc},
                                {"Name", FieldType::String, 40},
                                {"Ort", FieldType::String, 40},
                                {"Plz", FieldType::String, 10},
                                {"Sperre", FieldType::Boolean},
                                {"Marke", FieldType::Boolean},
                                {"Erfasst", FieldType::Date},
                                {"Geaendert", FieldType::Date},
                                {"ADKontakt", FieldType::Date},
                                {"Bearbeiter", FieldType::String, 40}});
        // Turns a missing date into a null value instead of an empty text; the others go in as
        // year-month-day text.
        auto datum = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        for (const Adresse& a : kAdressen)
            d->exec(QStringLiteral(
                        R"(INSERT INTO "Kunden-Nord" (Name, Ort, Plz, Sperre, Marke, Erfasst, Geaendert,
                                      ADKontakt, Bearbeiter) VALUES (:n, :o, :p, :s, :m, :e, :g, :k, :b))"),
                    {{":n", QString::fromUtf8(a.name)},
                     {":o", QString::fromUtf8(a.ort)},
                     {":p", QString::fromUtf8(a.plz)},
                     {":s", a.sperre},
                     {":m", a.marke},
                     {":e", datum(a.erfasst)},
                     {":g", datum(a.geaendert)},
                     {":k", datum(a.kontakt)},
                     {":b", QString::fromUtf8(a.bearbeiter)}});
    }
    void cleanupTestCase() { d.reset(); }

    // Statements without an order of their own: the set of rows.
    void auswahl_data() {
        QTest::addColumn<Anweisung>("anweisung");
        QTest::addColumn<QStringList>("namen");
        const QStringList alle{"Müller",  "meier", "Äpfel",        "äsche", "Apel",
                               "%Rabatt", "Zorn",  "_Unterstrich", "Müller"};
        // The nine addresses without meier and %Rabatt, whose Bearbeiter is Anna.
        const QStringList eigene{"Müller", "Äpfel", "äsche", "Apel", "Zorn", "_Unterstrich", "Müller"};
        QTest::newRow("plain") << liste::plainListe(kDatei, kOhne) << alle;
        QTest::newRow("plain, log-in without WD") << liste::plainListe(kDatei, kOhneWD) << alle;
        QTest::newRow("plain, own addresses") << liste::plainListe(kDatei, kEigene) << eigene;
        // meier also begins with this letter but belongs to Anna, so it is absent here and appears
        // in the next case, which has no restriction.
        QTest::newRow("letter M, own")
            << liste::buchstabe(kDatei, "Name", "M", kEigene) << QStringList{"Müller", "Müller"};
        QTest::newRow("letter m, everyone")
            << liste::buchstabe(kDatei, "Name", "m", kOhne) << QStringList{"Müller", "meier", "Müller"};
        // Upper and lower case must match beyond ASCII too: Ä finds äsche, while Apel, with a
        // plain A, stays out.
        QTest::newRow("letter Ä, not A")
            << liste::buchstabe(kDatei, "Name", "Ä", kOhne) << QStringList{"Äpfel", "äsche"};
        // In a LIKE pattern % matches any text and _ any single character; taken as wildcards,
        // either one would return all nine rows instead of one.
        QTest::newRow("letter %, no wildcard")
            << liste::buchstabe(kDatei, "Name", "%", kOhne) << QStringList{"%Rabatt"};
        QTest::newRow("letter _, no wildcard")
            << liste::buchstabe(kDatei, "Name", "_", kOhne) << QStringList{"_Unterstrich"};
        // Only the start of the field counts: 50667, 52062, 53111 and 55116 match, 45127 does not
        // although it contains a 5.
        QTest::newRow("digit in Plz") << liste::buchstabe(kDatei, "Plz", "5", kOhne)
                                      << QStringList{"Müller", "Äpfel", "Apel", "%Rabatt"};
        // Äpfel has an empty Sperre and still belongs in this list. A bare comparison with 0 would
        // lose it, because comparing NULL in SQL is never true.
        QTest::newRow("Sperre no, empty counts as no")
            << liste::kennzeichen(kDatei, "Sperre", false, kOhne)
            << QStringList{"Müller", "Äpfel", "äsche", "%Rabatt", "Zorn", "_Unterstrich", "Müller"};
        QTest::newRow("Sperre yes") << liste::kennzeichen(kDatei, "Sperre", true, kOhne)
                                    << QStringList{"meier", "Apel"};
        QTest::newRow("Marke yes, own")
            << liste::kennzeichen(kDatei, "Marke", true, kEigene) << QStringList{"Müller", "äsche", "Zorn"};
        QTest::newRow("Marke no, empty counts as no")
            << liste::kennzeichen(kDatei, "Marke", false, kOhne)
            << QStringList{"meier", "Äpfel", "Apel", "%Rabatt", "_Unterstrich", "Müller"};
        QTest::newRow("typed, as it stands")
            << liste::sqlEingabe(d.get(), "SELECT * FROM \"Kunden-Nord\"\nWHERE Ort = 'Ulm'", kDatei, kOhne)
            << QStringList{"meier"};
        // The typed statement does not select Bearbeiter, so the restriction cannot be a filter on
        // its result columns; it has to act on the rows being read.
        QTest::newRow("typed, own addresses")
            << liste::sqlEingabe(d.get(), "SELECT Name FROM \"Kunden-Nord\"", kDatei, kEigene) << eigene;
        // OR 1 makes the typed condition true for every row, and the trailing comment would
        // swallow anything appended on that line. The seven own rows must come back regardless.
        QTest::newRow("typed, own addresses, OR and a comment cannot widen it")
            << liste::sqlEingabe(
                   d.get(),
                   "SELECT * FROM \"Kunden-Nord\" k WHERE Ort = 'Ulm' OR 1 -- alle\nORDER BY Name DESC",
                   kDatei, kEigene)
            << eigene;
        QTest::newRow("typed with a sub-select, own addresses")
            << liste::sqlEingabe(
                   d.get(),
                   "SELECT * FROM \"Kunden-Nord\" WHERE Lfdnr IN (SELECT Lfdnr FROM \"Kunden-Nord\")", kDatei,
                   kEigene)
            << eigene;
        // The expression c yields a single row, so joining it does not multiply the addresses. The
        // lower-case "with" checks that the keyword is recognised in either case.
        QTest::newRow("typed with its own expressions, own addresses")
            << liste::sqlEingabe(d.get(),
                                 "with recursive c(x) AS (SELECT 1) SELECT * FROM \"Kunden-Nord\", c", kDatei,
                                 kEigene)
            << eigene;
    }
    void auswahl() {
        // Both sides are sorted because these statements promise no order.
        QFETCH(Anweisung, anweisung);
        QFETCH(QStringList, namen);
        QCOMPARE(sortiert(zeilen(anweisung)), sortiert(namen));
    }

    // Statements with an order: the rows in that order.
    void reihenfolge_data() {
        QTest::addColumn<Anweisung>("anweisung");
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QStringList>("werte");
        // For the changed case only Äpfel (2024-02-15) lies in this range, as Müller was changed
        // on 2024-06-01; for resubmission only äsche (2024-02-20) does.
        const QDate von(2024, 1, 31), bis(2024, 2, 29);
        QTest::newRow("plain by Ort, own")
            << liste::plainListe(kDatei, kEigene, "Ort") << "Ort"
            << QStringList{"Aachen", "Berlin", "Bonn", "Dessau", "Essen", "Gera", "Köln"};
        // Both days included, newest first, every editor's addresses.
        QTest::newRow("entered") << liste::datumsbereich(kDatei, liste::datumsFeld(10), QDate(2023, 12, 31),
                                                         QDate(2024, 2, 10))
                                 << "Name" << QStringList{"äsche", "Zorn", "Müller", "%Rabatt"};
        QTest::newRow("changed") << liste::datumsbereich(kDatei, liste::datumsFeld(11), von, bis) << "Name"
                                 << QStringList{"Äpfel"};
        QTest::newRow("resubmission")
            << liste::datumsbereich(kDatei, liste::datumsFeld(9), von, bis) << "Name" << QStringList{"äsche"};

        // Re-sorting a view by a field keeps its rows and values and drops its own order.
        const Anweisung ab2024{QStringLiteral(R"(SELECT * FROM "Kunden-Nord" WHERE "Erfasst" >= :von)"
                                              R"( ORDER BY "Erfasst" DESC)"),
                               {{":von", "2024-02-10"}}};
        // Ulm belongs to Anna and is still expected under kEigene: re-sorting an existing
        // statement adds no restriction of its own. The bound :von must be carried over, or the
        // condition would have no value.
        QTest::newRow("view re-sorted") << liste::sortiert(ab2024, kDatei, "Ort", false, kEigene) << "Ort"
                                        << QStringList{"Aachen", "Dessau", "Essen", "Gera", "Ulm"};
        const Anweisung zweimal{"SELECT * FROM \"Kunden-Nord\" WHERE \"Marke\" = 1\nORDER BY \"Name\" DESC",
                                {}};
        // Descending this time; the old ORDER BY sits on its own line and must be replaced, not
        // followed by a second one.
        QTest::newRow("sorted twice") << liste::sortiert(zweimal, kDatei, "Ort", true, kEigene) << "Ort"
                                      << QStringList{"Köln", "Essen", "Berlin"};
        const Anweisung mehrzeilig{"SELECT *\nFROM \"Kunden-Nord\"\nWHERE Sperre = 1\nORDER BY Name;", {}};
        // The closing semicolon must not end up in front of the new ORDER BY.
        QTest::newRow("several lines keep their WHERE")
            << liste::sortiert(mehrzeilig, kDatei, "Ort", false, kEigene) << "Ort"
            << QStringList{"Bonn", "Ulm"};
        const Anweisung innen{"SELECT * FROM (SELECT * FROM \"Kunden-Nord\" ORDER BY Name) WHERE Name <> "
                              "'order by x' AND Plz < '2'",
                              {}};
        // Only an ORDER BY at the outermost level may be removed. Cutting at the first or last
        // match of the words would break the sub-select or the text 'order by x'. Plz is compared
        // as text, so 06844, 07545 and 10115 are below '2'.
        QTest::newRow("ORDER BY in a sub-select and in text stays")
            << liste::sortiert(innen, kDatei, "Ort", false, kEigene) << "Ort"
            << QStringList{"Berlin", "Dessau", "Gera"};
        const Anweisung begrenzt{"SELECT * FROM \"Kunden-Nord\" ORDER BY Name LIMIT 3", {}};
        // The new order has to stand before LIMIT 3, so the result is the first three towns of the
        // whole file, not three names picked first and then sorted by town.
        QTest::newRow("LIMIT stays behind") << liste::sortiert(begrenzt, kDatei, "Ort", false, kEigene)
                                            << "Ort" << QStringList{"Aachen", "Berlin", "Bonn"};
        // With an empty statement the list is built from the file itself, and here the restriction
        // does apply: 89073 and 55116, Anna's addresses, are missing.
        QTest::newRow("no view: the file, own addresses")
            << liste::sortiert({}, kDatei, "Plz", true, kEigene) << "Plz"
            << QStringList{"53111", "52062", "50667", "45127", "10115", "07545", "06844"};

        // The grid's column sort goes first, the statement's own order after it.
        const QString nachErfasst = QStringLiteral(R"(SELECT * FROM "Kunden-Nord" WHERE Name = 'Müller')"
                                                   R"( ORDER BY "Erfasst" DESC)");
        // Both rows are named Müller, so the column sort ties and the statement's own order
        // decides: Gera (2024-05-05) before Köln (2024-01-31).
        QTest::newRow("column sort first")
            << Anweisung{liste::mitSpaltenSortierung(nachErfasst, "Name", false), {}} << "Ort"
            << QStringList{"Gera", "Köln"};
        QTest::newRow("column sort alone")
            << Anweisung{liste::mitSpaltenSortierung(R"(SELECT * FROM "Kunden-Nord" WHERE Plz < '1')", "Plz",
                                                     true),
                         {}}
            << "Plz" << QStringList{"07545", "06844"};
    }
    void reihenfolge() {
        QFETCH(Anweisung, anweisung);
        QFETCH(QString, spalte);
        QFETCH(QStringList, werte);
        // Compared unsorted, since the sequence itself is under test.
        QCOMPARE(zeilen(anweisung, spalte.toUtf8().constData()), werte);
    }

    // Ways past the restriction (the table with its database, an expression of its own): refused.
    void eigeneNichtUmgehbar_data() {
        // main and temp are SQLite's own database names; a table qualified with one of them is
        // addressed directly, past anything that stands in under the bare file name.
        QTest::addColumn<QString>("sql");
        QTest::newRow("main") << "SELECT * FROM main.\"Kunden-Nord\"";
        QTest::newRow("quoted main, brackets") << "SELECT * FROM \"main\" . [Kunden-Nord]";
        QTest::newRow("main as text") << "SELECT * FROM 'main'.'Kunden-Nord'";
        QTest::newRow("temp") << "SELECT * FROM temp.\"Kunden-Nord\"";
        // The inner expression takes the file's name for itself and would hide an outer one of the
        // same name.
        QTest::newRow("expression of the same name, nested")
            << "SELECT * FROM (WITH \"Kunden-Nord\" AS (SELECT * FROM main.\"Kunden-Nord\") "
               "SELECT * FROM \"Kunden-Nord\")";
    }
    void eigeneNichtUmgehbar() {
        QFETCH(QString, sql);
        QString grund;
        // A refusal shows as an empty statement together with a text in grund, so both are
        // checked.
        QVERIFY(liste::sqlEingabe(d.get(), sql, kDatei, kEigene, &grund).sql.isEmpty());
        QVERIFY(!grund.isEmpty());
        // The file's name before a column is no database name.
        QCOMPARE(zeilen(liste::sqlEingabe(
                     d.get(),
                     "SELECT \"Kunden-Nord\".Name FROM \"Kunden-Nord\" WHERE \"Kunden-Nord\".Ort = 'Gera'",
                     kDatei, kEigene)),
                 QStringList{"Müller"});
    }
};

// Supplies a main() with a QCoreApplication and no GUI. The moc include below is needed because a
// class with Q_OBJECT is defined in this .cpp rather than in a header.
QTEST_GUILESS_MAIN(TestListenSql)
#include "test_listensql.moc"
