// Statements of the address list, built without a window.
#include "mainwindow/ListenSql.h"

#include <QtTest>

Q_DECLARE_METATYPE(liste::Anweisung)

using liste::Anmeldung;
using liste::Anweisung;

namespace {
const Anmeldung kOhne{};
const Anmeldung kEigene{true, true, QStringLiteral("O'Neil")};
const Anmeldung kOhneWD{true, false, QStringLiteral("O'Neil")};
QVariantMap bearbeiter() {
    return {{":bearbeiter", QStringLiteral("O'Neil")}};
}
} // namespace

class TestListenSql : public QObject {
    Q_OBJECT
private slots:
    void anweisungen_data() {
        QTest::addColumn<Anweisung>("ist");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("parameter");
        QTest::newRow("plain") << liste::plainListe("Kunden-Nord", kOhne) << R"(SELECT * FROM "Kunden-Nord")"
                               << QVariantMap();
        QTest::newRow("plain, log-in without WD")
            << liste::plainListe("Kunden-Nord", kOhneWD) << R"(SELECT * FROM "Kunden-Nord")" << QVariantMap();
        QTest::newRow("plain, own addresses, ordered")
            << liste::plainListe("Kunden-Nord", kEigene, "Name")
            << R"(SELECT * FROM "Kunden-Nord" WHERE "Bearbeiter" = :bearbeiter ORDER BY "Name")"
            << bearbeiter();
        QVariantMap m{{":buchstabe", "M%"}, {":bearbeiter", "O'Neil"}};
        QTest::newRow("letter M, own addresses")
            << liste::buchstabe("Kunden-Nord", "Name", "M", kEigene)
            << R"(SELECT * FROM "Kunden-Nord" WHERE ("Name" LIKE :buchstabe ESCAPE '\') AND "Bearbeiter" = :bearbeiter)"
            << m;
        QTest::newRow("letter Ä") << liste::buchstabe("K", "Ort", QStringLiteral("Ä"), kOhne)
                                  << R"(SELECT * FROM "K" WHERE ("Ort" LIKE :buchstabe ESCAPE '\'))"
                                  << QVariantMap{{":buchstabe", QStringLiteral("Ä%")}};
        QTest::newRow("digit") << liste::buchstabe("K", "Plz", "7", kOhne)
                               << R"(SELECT * FROM "K" WHERE ("Plz" LIKE :buchstabe ESCAPE '\'))"
                               << QVariantMap{{":buchstabe", "7%"}};
        QTest::newRow("flag Sperre no") << liste::kennzeichen("Kunden-Nord", "Sperre", false, kOhne)
                                        << R"(SELECT * FROM "Kunden-Nord" WHERE IFNULL("Sperre", 0) = :wert)"
                                        << QVariantMap{{":wert", 0}};
        QTest::newRow("flag Marke yes, own")
            << liste::kennzeichen("K", "Marke", true, kEigene)
            << R"(SELECT * FROM "K" WHERE IFNULL("Marke", 0) = :wert AND "Bearbeiter" = :bearbeiter)"
            << QVariantMap{{":wert", 1}, {":bearbeiter", "O'Neil"}};
        QTest::newRow("date range, own")
            << liste::datumsbereich("Kunden-Nord", liste::datumsFeld(10), QDate(2024, 1, 31),
                                    QDate(2024, 2, 29), kEigene)
            << R"(SELECT * FROM "Kunden-Nord" WHERE "Erfasst" >= :von AND "Erfasst" <= :bis AND "Bearbeiter" = :bearbeiter ORDER BY "Erfasst" DESC)"
            << QVariantMap{{":von", "2024-01-31"}, {":bis", "2024-02-29"}, {":bearbeiter", "O'Neil"}};
    }
    void anweisungen() {
        QFETCH(Anweisung, ist);
        QFETCH(QString, sql);
        QFETCH(QVariantMap, parameter);
        QCOMPARE(ist.sql, sql);
        QCOMPARE(ist.parameter, parameter);
    }

    void datumsFelder() {
        QCOMPARE(liste::datumsFeld(9), QString("ADKontakt"));
        QCOMPARE(liste::datumsFeld(10), QString("Erfasst"));
        QCOMPARE(liste::datumsFeld(11), QString("Geaendert"));
        QVERIFY(liste::datumsFeld(12).isEmpty());
    }

    void sortieren_data() {
        QTest::addColumn<QString>("ansicht");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("plain") << R"(SELECT * FROM "K")"
                               << "SELECT * FROM \"K\"\nORDER BY \"Ort\" ASC";
        QTest::newRow("after a date view: one ORDER BY")
            << R"(SELECT * FROM "K" WHERE "Erfasst" >= :von ORDER BY "Erfasst" DESC)"
            << "SELECT * FROM \"K\" WHERE \"Erfasst\" >= :von\nORDER BY \"Ort\" ASC";
        QTest::newRow("sorted twice") << "SELECT * FROM \"K\" WHERE x = 1\nORDER BY \"Name\" DESC"
                                      << "SELECT * FROM \"K\" WHERE x = 1\nORDER BY \"Ort\" ASC";
        QTest::newRow("several lines keep their WHERE")
            << "SELECT *\nFROM K\nWHERE Ort = 'Köln'\nORDER BY Name;"
            << "SELECT *\nFROM K\nWHERE Ort = 'Köln'\nORDER BY \"Ort\" ASC";
        QTest::newRow("ORDER BY in a sub-select and in text stays")
            << "SELECT * FROM (SELECT * FROM K ORDER BY Name) WHERE Notiz = 'order by x'"
            << "SELECT * FROM (SELECT * FROM K ORDER BY Name) WHERE Notiz = 'order by x'\nORDER BY \"Ort\" "
               "ASC";
        QTest::newRow("LIMIT stays behind") << "SELECT * FROM K ORDER BY Name LIMIT 10"
                                            << "SELECT * FROM K\nORDER BY \"Ort\" ASC LIMIT 10";
    }
    void sortieren() {
        QFETCH(QString, ansicht);
        QFETCH(QString, erwartet);
        const Anweisung a = liste::sortiert({ansicht, {{":von", "2024-01-01"}}}, "K", "Ort", false, kEigene);
        QCOMPARE(a.sql, erwartet);
        QCOMPARE(a.parameter, (QVariantMap{{":von", "2024-01-01"}})); // the view's values stay bound
    }

    void sortierenOhneAnsichtNimmtDieDateiMitEinschraenkung() {
        const Anweisung a = liste::sortiert({}, "Kunden-Nord", "Name", true, kEigene);
        QCOMPARE(
            a.sql,
            QString(
                "SELECT * FROM \"Kunden-Nord\" WHERE \"Bearbeiter\" = :bearbeiter\nORDER BY \"Name\" DESC"));
        QCOMPARE(a.parameter, bearbeiter());
    }

    void spaltenSortierungGehtVor() {
        QCOMPARE(liste::mitSpaltenSortierung(R"(SELECT * FROM "K" WHERE a = 1 ORDER BY "Erfasst" DESC)",
                                             "Name", false),
                 QString("SELECT * FROM \"K\" WHERE a = 1\nORDER BY \"Name\" ASC, \"Erfasst\" DESC"));
        QCOMPARE(liste::mitSpaltenSortierung("SELECT * FROM K", "Plz", true),
                 QString("SELECT * FROM K\nORDER BY \"Plz\" DESC"));
    }

    void sqlEingabe() {
        // Without the restriction the checked text runs as it stands.
        QCOMPARE(liste::sqlEingabe("SELECT * FROM K\nWHERE Ort = 'Ulm'", "K", kOhne).sql,
                 QString("SELECT * FROM K\nWHERE Ort = 'Ulm'"));
        // With it, a plain select of the file gets the editor's condition and stays a keyset cursor.
        const Anweisung a = liste::sqlEingabe("SELECT Name FROM \"Kunden-Nord\"", "Kunden-Nord", kEigene);
        QCOMPARE(a.sql, QString("SELECT Name\nFROM \"Kunden-Nord\"\nWHERE \"Bearbeiter\" = :bearbeiter"));
        QCOMPARE(a.parameter, bearbeiter());
        QCOMPARE(liste::sqlEingabe("SELECT * FROM K k WHERE Ort = 'Ulm' OR 1 -- alle\nORDER BY Name DESC",
                                   "K", kEigene)
                     .sql,
                 QString("SELECT *\nFROM K k\nWHERE (Ort = 'Ulm' OR 1\n) AND \"Bearbeiter\" = :bearbeiter\n"
                         "ORDER BY Name DESC"));
        // Any other statement reads the file through an expression of the same name: only the editor's rows.
        QCOMPARE(liste::sqlEingabe("SELECT * FROM K WHERE Lfdnr IN (SELECT Lfdnr FROM K)", "K", kEigene).sql,
                 QString("WITH \"K\" AS (SELECT * FROM main.\"K\" WHERE \"Bearbeiter\" = :bearbeiter)\n"
                         "SELECT * FROM K WHERE Lfdnr IN (SELECT Lfdnr FROM K)"));
        // A statement with its own expressions gets the restricted table first.
        QCOMPARE(
            liste::sqlEingabe("with recursive c(x) AS (SELECT 1) SELECT * FROM K, c", "K", kEigene).sql,
            QString("with recursive \"K\" AS (SELECT * FROM main.\"K\" WHERE \"Bearbeiter\" = :bearbeiter),\n"
                    "c(x) AS (SELECT 1) SELECT * FROM K, c"));
        // Naming the table with its database would pass the restriction by: refused.
        for (const char* sql :
             {"SELECT * FROM main.K", "SELECT * FROM \"main\" . [k]", "SELECT * FROM temp.\"K\""})
            QVERIFY2(liste::sqlEingabe(sql, "K", kEigene).sql.isEmpty(), sql);
        // A column named like the file after a table name is no database name.
        QVERIFY(!liste::sqlEingabe("SELECT x.Name FROM K AS x", "Name", kEigene).sql.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestListenSql)
#include "test_listensql.moc"
