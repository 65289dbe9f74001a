// The stored format of an address file: names, order, types and widths of the fields, the indexes,
// and the first row of the counter.
#include "CoreFixture.h"
#include "core/AdressDatei.h"
#include "core/Globfunk1.h"
#include "platform/db/Table.h"

#include <QtTest>

namespace {

// One letter per type: A auto-increment, D date, Z time, T<n> text, M memo, I integer, S small integer,
// B boolean, F float, P picture.
const char* const kHaupt1bis39 = "Lfdnr A,Erfasst D,Geaendert D,Bearbeiter T40,LDKontakt D,LTKontakt "
                                 "Z,LGKontakt T40,ADKontakt D,ATKontakt Z,"
                                 "AGKontakt T40,Firma1 T60,Firma2 T60,Branche T40,Abteilung T40,Anrede "
                                 "T30,Vorname T40,Name T60,BAnrede T60,"
                                 "Land T40,BLand T40,Plz T8,Ort T60,Strasse T60,Postfach T20,PlzP "
                                 "T8,SuchwertA T60,SuchwertB T60,Gruppe T40,"
                                 "Fon1 T30,Fon2 T30,Fax1 T30,Fax2 T30,Mobil1 T30,Mobil2 T30,EMail1 "
                                 "T60,EMail2 T60,Internet1 T120,Internet2 T120,"
                                 "GebDat D";
// Kept apart from its neighbours because the Nn table has no LBesuch: its row below joins the
// pieces on either side and leaves this one out.
const char* const kHaupt40 = "LBesuch D";
// The compiler joins neighbouring literals, so the blank at the end of the first piece is what
// separates UstID2 from T30. Without it the entry would read UstID2T30 and match nothing.
const char* const kHaupt41bis53 = "Bank T40,Blz T10,KtNr T16,IBAN T40,BIC T40,UstID1 T30,UstID2 "
                                  "T30,Kreditkarte T40,KartenNr T20,GueltigBis T10,"
                                  "Zahlungsbed T60,Umsatz F,LUmsatz D";
// Positions 54 to 77 are missing between the constants because hauptFelder generates them as
// Eigene1 to Eigene24.
const char* const kHaupt78bis92 =
    "DNr T20,LNr T20,KNr T20,KdNr T20,PGeaendert T40,PErfasst T40,SEMail B,SFax B,SBrief B,Marke B,Sperre B,"
    "KdLfdnr I,NebenAdr I,KLand T6,Adr1Lfdnr I";
const char* const kHaupt93bis99 = "WVLGrund T80,WVLDa B,WVLZeit Z,XLfdnr I,Titel T20,Erledigt B,WVLNotiz M";

// Splits at every comma without trimming, so an entry must hold exactly one blank between name and
// type and none around the commas.
QStringList felder(const char* text) {
    return QString::fromUtf8(text).split(',');
}

// Builds the main table's fields in stored order: 39 + 1 + 13 + 24 + 15 + 7 gives the 99 that
// zaehlerZeileUndLeereTabellen checks. The order counts, because tabellen compares the lists
// position by position.
QStringList hauptFelder() {
    QStringList f = felder(kHaupt1bis39) + felder(kHaupt40) + felder(kHaupt41bis53);
    for (int i = 1; i <= 24; ++i)
        f << QStringLiteral("Eigene%1 T60").arg(i);
    return f + felder(kHaupt78bis92) + felder(kHaupt93bis99);
}

// Ten groups follow the three leading fields. The first group has no Lg1, so it adds three fields
// and the other nine add four each, 3 + 3 + 36 = 42 in all.
QStringList filterFelder() {
    QStringList f = felder("Lfdnr A,Bezeichnung T60,Beschreibung T120");
    for (int r = 1; r <= 10; ++r) {
        if (r > 1) f << QStringLiteral("R%1Lg1 S").arg(r);
        f << QStringLiteral("R%1CB1 S").arg(r) << QStringLiteral("R%1CB2 S").arg(r)
          << QStringLiteral("R%1Ed1 T120").arg(r);
    }
    return f;
}

// Turns a stored definition into the notation of the expected lists. Only text carries its width,
// for example T60, so a width is compared for text fields alone. A type without a letter becomes
// "?", which no expected entry uses, so the comparison fails.
QString code(const db::FieldDef& d) {
    switch (d.type) {
    case db::FieldType::AutoInc:
        return "A";
    case db::FieldType::Date:
        return "D";
    case db::FieldType::Time:
        return "Z";
    case db::FieldType::String:
        return QStringLiteral("T%1").arg(d.size);
    case db::FieldType::Memo:
        return "M";
    case db::FieldType::Integer:
        return "I";
    case db::FieldType::SmallInt:
        return "S";
    case db::FieldType::Boolean:
        return "B";
    case db::FieldType::Float:
        return "F";
    case db::FieldType::Blob:
        return "P";
    default:
        return "?";
    }
}

} // namespace

// The fixture is built once, so the tests share one Kunden file. Qt Test runs slots in the order
// of declaration: the check for empty tables comes before the test that adds rows, and that one
// deletes them at its end.
class TestAdressDateiSchema : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;

private slots:
    void initTestCase() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        CreateAdressDatei("Kunden");
    }
    void cleanupTestCase() { f.reset(); }

    void tabellen_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QStringList>("felder");
        QTest::addColumn<QStringList>("indexe"); // name:field[ DESC][:primary][ WHERE condition]

        // The last index is partial: it holds only customer numbers with at least one character
        // outside the range ! to ~, such as a blank or an umlaut. "12 34" is in it, "1234" is not.
        QTest::newRow("Haupttabelle")
            << "ADRESSE"
            << "Kunden" << hauptFelder() << QStringList{"Adr1Lfdnr-02:Lfdnr:primary",
                                                        "Adr1Lfdnr-01:Name",
                                                        "Adr1Lfdnr-00:Adr1Lfdnr DESC",
                                                        "Adr1Lfdnr-03:Ort",
                                                        "Adr1Lfdnr-04:SuchwertA",
                                                        "Adr1Lfdnr-05:SuchwertB",
                                                        "Adr1Lfdnr-06:KdNr",
                                                        "Adr1Lfdnr-07:Firma1",
                                                        "KdNr-Andere:KdNr WHERE \"KdNr\" GLOB '*[^!-~]*'"};
        // Shares three pieces with the main table, so a change to one of those constants alters
        // the expectation for both tables. LBesuch, the Eigene fields and positions 93 to 99 don't
        // occur here, and Titel comes from the table's own tail.
        QTest::newRow("Nn") << "NEBENDAT"
                            << "KundenNn"
                            << felder(kHaupt1bis39) + felder(kHaupt41bis53) + felder(kHaupt78bis92) +
                                   felder("Beruf T40,Position T40,Titel T20")
                            << QStringList{"Adr1Lfdnr-02:Lfdnr:primary", "Adr1Lfdnr-01:Name",
                                           "Adr1Lfdnr-00:Adr1Lfdnr DESC"};
        QTest::newRow("gf") << "NEBENDAT"
                            << "Kundengf" << filterFelder()
                            << QStringList{"Filter-00:Lfdnr:primary", "Filter-01:Bezeichnung"};
        QTest::newRow("do") << "NEBENDAT"
                            << "Kundendo"
                            << felder("Lfdnr A,ALfdnr I,Art T60,Text T240,Text2 T360,Anlage D,Bearbeiter T60,"
                                      "Datei T60,Bemerkung T120,Adr1Lfdnr I,Global B")
                            << QStringList{"Dokument-00:Lfdnr:primary", "Adr1Lfdnr-00:Adr1Lfdnr DESC"};
        QTest::newRow("ko") << "NEBENDAT"
                            << "Kundenko"
                            << felder("Lfdnr A,ALfdnr I,Art T60,Text M,Bemerkung T120,Bearbeiter T60,Datum D,"
                                      "Adr1Lfdnr I,Gruppe T30,Name T30,Zeit Z")
                            << QStringList{"Kontakt-00:Lfdnr:primary", "Adr1Lfdnr-00:Adr1Lfdnr DESC"};
        QTest::newRow("as")
            << "NEBENDAT"
            << "Kundenas"
            << felder("Lfdnr A,Vorname T40,Name T60,Anrede T20,Land T40,Plz T8,Ort T60,Strasse T40,"
                      "Postfach T10,Fon1 T20,Fon2 T20,Fax1 T20,Fax2 T20,Mobil1 T20,Mobil2 T20,"
                      "eMail1 T40,eMail2 T40,Internet1 T80,Internet2 T80,BAnrede T60,GebDat D,"
                      "Adr1Lfdnr I,ALfdnr I,Abteilung T40,Notiz M,SEBrief B,SEMail B,SEBriefA T60,"
                      "SEMailA T60,Titel T20")
            << QStringList{"Adr1Lfdnr-00:Adr1Lfdnr DESC", "Ansprech-00:Name DESC"};
        // Lfdnr counts up by itself here too, yet no primary index is expected, just as in the
        // tables as and nr.
        QTest::newRow("zu") << "NEBENDAT"
                            << "Kundenzu"
                            << felder(
                                   "Lfdnr A,Adr1Lfdnr I,Notiz M,Notiz2 M,Bild P,WVlGrund M,Zeit Z,ALfdnr I,"
                                   "AdrBild T120,WErledigt B")
                            << QStringList{"Adr1Lfdnr-00:Adr1Lfdnr DESC"};
        QTest::newRow("gs") << "NEBENDAT"
                            << "Kundengs" << felder("Lfdnr A,Bemerkung T120,Anweisung M")
                            << QStringList{"SQLFilter-00:Lfdnr:primary", "SQLFilter-01:Bemerkung"};
        // Kontakt-00 also occurs in the table ko, so an index name has to be unique only within
        // its own table as indexDefs reports it.
        QTest::newRow("uz")
            << "NEBENDAT"
            << "Kundenuz"
            << felder("Lfdnr A,Adr1Lfdnr I,ALfdnr I,Datum D,Zeit Z,Text T60,Betrag F,Bearbeiter T60")
            << QStringList{"Kontakt-00:Lfdnr:primary", "Adr1Lfdnr-00:Adr1Lfdnr DESC"};
        QTest::newRow("nr") << "NEBENDAT"
                            << "Kundennr" << felder("Lfdnr A,Nummer I") << QStringList{};
    }

    void tabellen() {
        QFETCH(QString, alias);
        QFETCH(QString, tabelle);
        // This local list hides the function felder for the rest of the method.
        QFETCH(QStringList, felder);
        QFETCH(QStringList, indexe);
        db::Database* d = db::Database::byAlias(alias);
        // The pointer is tested first because the alias might not be found. A failed QVERIFY
        // leaves the method, so the lines below can rely on d.
        QVERIFY(d && d->tableExists(tabelle));
        QStringList ist;
        for (const db::FieldDef& def : d->fieldDefs(tabelle))
            ist << def.name + ' ' + code(def);
        QCOMPARE(ist, felder);
        QStringList istIdx;
        // Writes each index in the notation of the indexe column. The direction needs no step of
        // its own, because DESC is expected as part of the field text.
        for (const db::IndexDef& i : d->indexDefs(tabelle))
            istIdx << i.name + ':' + i.fields.join(';') + (i.primary ? ":primary" : "") +
                          (i.condition.isEmpty() ? QString() : " WHERE " + i.condition);
        // The order in which the indexes are listed is not part of the format, so both sides are
        // sorted. An additional or missing index still fails the comparison.
        istIdx.sort();
        indexe.sort();
        QCOMPARE(istIdx, indexe);
    }

    void zaehlerZeileUndLeereTabellen() {
        // Checks the expected list itself, so that a field lost from one of the constants shows up
        // here as a wrong count.
        QCOMPARE(hauptFelder().size(), 99);
        QCOMPARE(f->dbs->TdbDatabase4.scalar("SELECT COUNT(*) FROM Kundennr").toInt(), 1);
        QCOMPARE(f->dbs->TdbDatabase4.scalar("SELECT Nummer FROM Kundennr").toInt(), 0);
        QCOMPARE(f->dbs->TdbDatabase5.scalar("SELECT COUNT(*) FROM Kunden").toInt(), 0);
        // The counter table is left out because it starts with its one row, which is checked
        // above.
        for (const QString& s : AdressDateiSuffixe())
            if (s != "nr")
                QCOMPARE(f->dbs->TdbDatabase4.scalar("SELECT COUNT(*) FROM \"Kunden" + s + "\"").toInt(), 0);
    }

    // Other parts open the tables as <file>Do, <file>Ko, <file>As; text indexes ignore case.
    void namenUndTextindexeOhneGrossKlein() {
        // The tables are listed above as Kundendo and Kundenas, so opening them with a capital
        // letter in the suffix succeeds only if the case of table names is ignored.
        QVERIFY(OpenTabelle(DM1->Table1, "NEBENDAT", "KundenDo"));
        CloseTabelle(DM1->Table1);
        QVERIFY(OpenTabelle(DM1->Table1, "NEBENDAT", "KundenAs"));
        CloseTabelle(DM1->Table1);
        db::Table& t = DM1->Table2;
        QVERIFY(OpenTabelle(t, "ADRESSE", "Kunden"));
        // The names are chosen so that byte order would give a different result: Adler, Zorn,
        // bauer, Ähre. The index must instead ignore case and sort Ä with A, which puts Ähre
        // between Adler and bauer.
        for (const char* n : {"bauer", "Adler", "Zorn", "Ähre"}) {
            t.append();
            t.fieldByName("Name").setAsString(n);
            t.post();
        }
        t.setIndexName("Adr1Lfdnr-01");
        QStringList order;
        for (t.first(); !t.eof(); t.next())
            order << t.fieldByName("Name").asString();
        QCOMPARE(order, (QStringList{"Adler", "Ähre", "bauer", "Zorn"}));
        // The stored value is bauer, so the search must ignore case as the sorting does.
        QVERIFY(LocateFeldwert(t, "Name", "BAUER", false, 0));
        CloseTabelle(t);
        // Empties the shared file again, so that a test added after this one finds it without
        // rows.
        f->dbs->TdbDatabase5.exec("DELETE FROM Kunden");
    }
};

QTEST_MAIN(TestAdressDateiSchema)
#include "test_adressdatei_schema.moc"
