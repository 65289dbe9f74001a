// The statements of the date, editor, field and partial searches, by the rows they read.
#include "SuchFixture.h"
#include "search/Suchanweisungen.h"

#include <QtTest>

using liste::Anmeldung;

namespace {

// Default-constructed, with no editor set. Searches given this value return rows that kEva filters
// out, such as "MÜLLER".
const Anmeldung kAlle;
const Anmeldung kEva{true, true, "Eva"};

} // namespace

// The suche functions only build statements. SuchFixture::namen runs one against the fixture's
// table and returns the names it read, so most tests here check found rows, not SQL text. The
// lists are compared as a whole, so a changed row order fails a test just as a wrong row does.
// Column lookups and the phone pattern are compared directly, because they are plain strings.
class TestSucheAnweisungen : public QObject {
    Q_OBJECT

private slots:
    void datumsbereich_data() {
        QTest::addColumn<int>("feld");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<bool>("eigene");
        QTest::addColumn<QStringList>("namen");
        // clang-format off
        QTest::newRow("entered, both days included") << 0 << QDate(2026, 3, 5) << QDate(2026, 3, 10) << false << QStringList{"MÜLLER", "Müller", "Schulz"};
        // Same days as the row above. Only the login differs, so the missing "MÜLLER" shows the
        // effect of the own-address condition alone.
        QTest::newRow("entered, own addresses")      << 0 << QDate(2026, 3, 5) << QDate(2026, 3, 10) << true  << QStringList{"Müller", "Schulz"};
        QTest::newRow("birth date with its year")    << 1 << QDate(2026, 1, 1) << QDate(2026, 12, 31) << false << QStringList{"Müller"};
        // Start and end are the same day, which finds a row only if both ends of the range count.
        QTest::newRow("changed on one day")          << 2 << QDate(2026, 4, 2) << QDate(2026, 4, 2)   << false << QStringList{"MÜLLER"};
        // clang-format on
    }
    void datumsbereich() {
        QFETCH(int, feld);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(bool, eigene);
        QFETCH(QStringList, namen);
        SuchFixture f;
        // The list index becomes a column name first. The statement builder itself takes the
        // column, not the index.
        QCOMPARE(SuchFixture::namen(suche::datumsbereich(kDatei, suche::datumsSpalte(feld), von, bis,
                                                         eigene ? kEva : kAlle)),
                 namen);
    }

    void spaltenDerListen() {
        // 5 is the last index with a date column. An index on either side of the list gives an
        // empty string, which callers can test for.
        QCOMPARE(suche::datumsSpalte(5), QString("ADKontakt"));
        QVERIFY(suche::datumsSpalte(6).isEmpty());
        QVERIFY(suche::datumsSpalte(-1).isEmpty());
        QCOMPARE(suche::feldSpalte(7), QString("Strasse"));
        // 10 is the last field index with a column. 11 is already outside and gives an empty
        // string, which the field search takes as "do not re-sort".
        QCOMPARE(suche::feldSpalte(10), QString("KdNr"));
        QVERIFY(suche::feldSpalte(11).isEmpty());
    }

    void bearbeiter_data() {
        QTest::addColumn<bool>("erfasst");
        QTest::addColumn<QString>("wer");
        QTest::addColumn<bool>("eigene");
        QTest::addColumn<QStringList>("namen");
        // clang-format off
        QTest::newRow("case folded")           << true  << "ANNA"   << false << QStringList{"MÜLLER", "Müller"};
        QTest::newRow("apostrophe")            << true  << "O'Neil" << false << QStringList{"O'Brien"};
        // An empty name selects the rows that carry no editor. It does not drop the condition, or
        // the other editors' rows would appear as well.
        QTest::newRow("no name: rows without") << true  << ""       << false << QStringList{"Schulz"};
        // As a wildcard "an%" would match "anna" and return her rows. The empty result shows that
        // the editor's name is compared literally.
        QTest::newRow("wildcard is a letter")  << true  << "an%"    << false << QStringList{};
        QTest::newRow("changed, apostrophe")   << false << "o'neil" << false << QStringList{"MÜLLER"};
        QTest::newRow("own addresses")         << true  << "anna"   << true  << QStringList{"Müller"};
        // clang-format on
    }
    void bearbeiter() {
        QFETCH(bool, erfasst);
        QFETCH(QString, wer);
        QFETCH(bool, eigene);
        QFETCH(QStringList, namen);
        SuchFixture f;
        // One builder serves both editor searches; the stamp picks which pair of editor and date
        // is tested. The range is the same for each row, 1 March to 30 April 2026, so differences
        // come from the name, the stamp or the login.
        const auto a =
            suche::nachBearbeiter(kDatei, erfasst ? suche::Stempel::Erfasst : suche::Stempel::Geaendert, wer,
                                  QDate(2026, 3, 1), QDate(2026, 4, 30), eigene ? kEva : kAlle);
        QCOMPARE(SuchFixture::namen(a), namen);
    }

    // With anfang true the value must start the column; with false it must be the whole column,
    // apart from case.
    void ersteAdresse_data() {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<bool>("anfang");
        QTest::addColumn<bool>("eigene");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("beginning, any case, first key") << "Name"   << "mül"   << true  << false << "MÜLLER";
        // The same value as above, but the first match moves from "MÜLLER" to "Müller" because the
        // login's condition applies before the first row is taken.
        QTest::newRow("own addresses")                  << "Name"   << "mül"   << true  << true  << "Müller";
        QTest::newRow("middle is no match")             << "Name"   << "ller"  << true  << false << "";
        QTest::newRow("percent is a character")         << "Firma1" << "100%"  << true  << false << "Müller";
        QTest::newRow("underscore is a character")      << "Name"   << "Maier_" << true << false << "Maier_2";
        // Counterpart to the row above: as a wildcard the underscore would match the "Ü" and find
        // "MÜLLER".
        QTest::newRow("underscore does not stand in")   << "Name"   << "M_ller" << true << false << "";
        QTest::newRow("apostrophe")                     << "Name"   << "o'b"   << true  << false << "O'Brien";
        QTest::newRow("number, case folded")            << "KdNr"   << "K-100" << false << false << "O'Brien";
        // "K-10" is the beginning of the stored "K-100", so a comparison by beginning would
        // wrongly succeed here.
        QTest::newRow("number, longer one is not it")   << "KdNr"   << "K-10"  << false << false << "";
        // clang-format on
    }
    void ersteAdresse() {
        QFETCH(QString, spalte);
        QFETCH(QString, wert);
        QFETCH(bool, anfang);
        QFETCH(bool, eigene);
        QFETCH(QString, name);
        SuchFixture f;
        const qint64 k = suche::findeErsteAdresse(
            suche::ersteAdresse(kDatei, spalte, wert, anfang, eigene ? kEva : kAlle));
        // findeErsteAdresse reports "no row" as -1, so an empty expected name is translated to
        // that.
        QCOMPARE(k, name.isEmpty() ? -1 : SuchFixture::lfdnr(name));
    }

    // The pattern keeps the digits and puts "%" between them, so any separators in the stored
    // number are skipped.
    void telefonMuster_data() {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("muster");
        QTest::newRow("digits") << "0221"
                                << "0%2%2%1";
        // A value that starts with something other than a digit also gets a leading "%", so its
        // digits may begin later in the stored number.
        QTest::newRow("bracket first") << "(0221) 12-34"
                                       << "%0%2%2%1%1%2%3%4";
        QTest::newRow("no digit") << "Fon"
                                  << "";
        // No cut after 39 characters: the pattern covers the whole value.
        const QString lang = QString("1").repeated(45);
        // Builds the expected pattern for 45 ones: the first digit, then 44 times "%1", 89
        // characters in all.
        QString m = "1";
        for (int i = 1; i < 45; ++i)
            m += "%1";
        QTest::newRow("long value") << lang << m;
    }
    void telefonMuster() {
        QFETCH(QString, wert);
        QFETCH(QString, muster);
        QCOMPARE(suche::telefonMuster(wert), muster);
    }

    // Mode 0 matches the beginning, 1 any part and 2 the whole value. Unlike ersteAdresse, this
    // search lets "%" and "_" act as wildcards.
    void teilSuche_data() {
        QTest::addColumn<QStringList>("spalten");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<int>("modus");
        QTest::addColumn<bool>("eigene");
        QTest::addColumn<QStringList>("namen");
        // clang-format off
        QTest::newRow("beginning")                   << QStringList{"Name"}         << "mü"        << 0 << false << QStringList{"MÜLLER", "Müller"};
        // Mode 0 leaves the end open: "M%r" matches "Maier" and the rest, "_2", may follow.
        QTest::newRow("percent is a wildcard")       << QStringList{"Name"}         << "M%r"       << 0 << false << QStringList{"Maier_2", "MÜLLER", "Müller"};
        QTest::newRow("underscore is a wildcard")    << QStringList{"Name"}         << "m_ller"    << 2 << false << QStringList{"MÜLLER", "Müller"};
        QTest::newRow("substring over two columns")  << QStringList{"Name", "Ort"}  << "bri"       << 1 << false << QStringList{"O'Brien"};
        QTest::newRow("whole word")                  << QStringList{"Ort"}          << "köln"      << 2 << false << QStringList{"Maier_2", "MÜLLER"};
        QTest::newRow("apostrophe is searched")      << QStringList{"Name"}         << "o'b"       << 0 << false << QStringList{"O'Brien"};
        QTest::newRow("phone, separators differ")    << QStringList{"Fon1"}         << "0221 1234" << 0 << false << QStringList{"Maier_2", "MÜLLER"};
        // The bracket opens the pattern with "%", so 221 is also found behind a leading zero.
        QTest::newRow("phone, bracket first")        << QStringList{"Fon1"}         << "(221) 12"  << 0 << false << QStringList{"Maier_2", "MÜLLER", "O'Brien"};
        // One digit short of the number found above, so mode 2 must reject it.
        QTest::newRow("phone, whole value")          << QStringList{"Fon1"}         << "0221 123"  << 2 << false << QStringList{};
        // AND binds tighter than OR in SQL. Without brackets around the column conditions, the
        // login would restrict only one of them and other editors' rows would slip in through the
        // other column.
        QTest::newRow("own addresses bracket the OR") << QStringList{"Name", "Ort"} << "m"         << 0 << true  << QStringList{"Müller"};
        // clang-format on
    }
    void teilSuche() {
        QFETCH(QStringList, spalten);
        QFETCH(QString, wert);
        QFETCH(int, modus);
        QFETCH(bool, eigene);
        QFETCH(QStringList, namen);
        SuchFixture f;
        QCOMPARE(SuchFixture::namen(suche::teilSuche(kDatei, spalten, wert, modus, eigene ? kEva : kAlle)),
                 namen);
    }

    // Letters only against telephone columns only give no condition; nor does no mode.
    void teilSucheOhneBedingung() {
        QVERIFY(suche::teilSuche(kDatei, {"Fon1", "Fax1"}, "abc", 0, kAlle).sql.isEmpty());
        QVERIFY(suche::teilSuche(kDatei, {"Name"}, "abc", -1, kAlle).sql.isEmpty());
        // No column gives no statement either, instead of one without a condition that would
        // return the whole file.
        QVERIFY(suche::teilSuche(kDatei, {}, "abc", 0, kAlle).sql.isEmpty());
    }

    // The column list: what the open table has, keys and dates left out, old columns under their labels.
    void teilSpalten() {
        SuchFixture f;
        SuchFixture::alteDatei("Alt");
        QStringList anzeige, spalten;
        for (const auto& s : suche::teilSpalten("Alt")) {
            anzeige << s.anzeige;
            spalten << s.spalte;
        }
        // anzeige and spalten are filled in step, so entry i of one belongs to entry i of the
        // other: "Sonstiges" is the label of Notiz2.
        QCOMPARE(anzeige, (QStringList{"Bearbeiter", "Fon (geschäftlich)", "Name", "Sonstiges"}));
        QCOMPARE(spalten, (QStringList{"Bearbeiter", "AFonG", "Name", "Notiz2"}));
        // teilSuche takes the real column names, not the labels shown to the user.
        QCOMPARE(SuchFixture::namen(suche::teilSuche("Alt", {"AFonG", "Notiz2"}, "0228 55", 0, kAlle)),
                 QStringList{"Alt"});
        // The file's own columns under their current names; none of the 35 left out.
        QStringList neu;
        for (const auto& s : suche::teilSpalten(kDatei))
            neu << s.spalte;
        // The highest numbered of the own columns, so a list cut short at the end would be
        // noticed.
        QVERIFY(neu.contains("Eigene24"));
        QVERIFY(neu.contains("Fon1"));
        for (const char* ohne : {"Lfdnr", "Erfasst", "GebDat", "Adr1Lfdnr", "PErfasst", "Marke", "WVLGrund"})
            QVERIFY2(!neu.contains(ohne), ohne);
    }
};

QTEST_MAIN(TestSucheAnweisungen)
#include "test_suche_anweisungen.moc"
