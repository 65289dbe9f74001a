// The synchronisation run on two real data folders: recognising addresses by their key fields,
// merging fields by mode and kind, inserting with link and customer numbers, the checks before the
// first write, batches, cancel and a database error in the middle.
#include "platform/db/FileCode.h"
#include "sync/AbgleichFixture.h"

#include "platform/db/Progress.h"
#include "sync/Folgedaten.h"

#include <QtTest>

using abgleich::Ergebnis;

// Qt Test runs each private slot as a test, and a slot named like another plus "_data" supplies
// that one's rows. init and cleanup go around each single data row, so a row starts with new
// folders and rowids count from 1 again; several tests rely on that when they read target row 1 or
// 2.
class TestAbgleich : public QObject {
    Q_OBJECT
    std::unique_ptr<AbgleichFixture> f;
    // These two live as long as the test object, not the fixture, so init has to empty them or a
    // row would see the prompts and calls of the one before.
    Antworten antworten;
    Folgeprotokoll folge;

    // Performs one run from the own file into "ziel" with the current source rows. The key list is
    // read anew on each call, so a test can call it repeatedly to show what a second run does.
    // "Anna" is the name that abschluss later expects in PGeaendert.
    Ergebnis lauf(const QStringList& kaesten, const abgleich::Modi& modi = {}, int stapel = 300,
                  db::Progress* fortschritt = nullptr) {
        abgleich::Quelle q = f->quelleAlle();
        q.modi = modi;
        q.angemeldet = true;
        q.bearbeiter = QStringLiteral("Anna");
        return abgleich::laufNach(f->einstellungen(kaesten), q, antworten, folge, fortschritt, stapel);
    }
    // One mode for all fields. Tests start from alle(4), which leaves the target as it is, and
    // then set just the field they look at.
    static abgleich::Modi alle(int modus) {
        abgleich::Modi m;
        m.fill(modus);
        return m;
    }

private slots:
    // Runs once ahead of the first init, so the switch is set before a fixture opens its
    // databases.
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    void init() {
        f = std::make_unique<AbgleichFixture>();
        antworten = Antworten();
        folge.aufrufe.clear();
    }
    // The old fixture has to go before init builds the next: make_unique constructs the new object
    // first and the assignment would destroy the old one only afterwards, so two sets of databases
    // would be open under the same aliases at once.
    void cleanup() { f.reset(); }

    // Which target rows a source address is merged into, or whether it is inserted or skipped.
    void schluessel_data() {
        QTest::addColumn<QStringList>("kaesten");
        QTest::addColumn<QVariantMap>("quelle");
        QTest::addColumn<QString>("erwartet"); // "gleich" merged into the twin, "neu" inserted, "aus" skipped

        // Equal to the twin that schluessel puts into the target, so a row differs from it only by
        // what mit changes. Firma2, Abteilung and Anrede are missing on purpose: ticking one of
        // them tests an empty key field.
        const QVariantMap basis{{"Firma1", "Müller & Sohn"}, {"Ort", "München"},  {"KdNr", "1234"},
                                {"GebDat", "1970-02-01"},    {"Name", "O'Brien"}, {"BLand", "Bayern"}};
        // insert replaces an existing key, so a null QVariant empties the field of the basis.
        auto mit = [&](const QVariantMap& aenderung) {
            QVariantMap m = basis;
            for (auto it = aenderung.cbegin(); it != aenderung.cend(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };
        // The boxes as these rows use them: 1 Firma1, 2 Firma2, 6 Ort, 9 KdNr, 11 Name, 12 GebDat,
        // 20 BLand, 21 Anrede, 22 Abteilung. Ticked fields are joined with "and": each must agree
        // for a match.
        QTest::newRow("Kundennr.") << QStringList{"CheckBox9"} << basis << "gleich";
        QTest::newRow("Firma, Ort, Geburtsdatum")
            << QStringList{"CheckBox12", "CheckBox1", "CheckBox6"} << basis << "gleich";
        QTest::newRow("letter case counts")
            << QStringList{"CheckBox1"} << mit({{"Firma1", "müller & sohn"}}) << "neu";
        // "1234 " and "1234" are two different numbers; the comparison does not trim.
        QTest::newRow("trailing blank counts")
            << QStringList{"CheckBox9"} << mit({{"KdNr", "1234 "}}) << "neu";
        // Firma1 alone would match, but one ticked field that is empty in the source is enough to
        // leave the address out: it is neither merged nor inserted.
        QTest::newRow("Firma 2 ticked and empty") << QStringList{"CheckBox1", "CheckBox2"} << basis << "aus";
        QTest::newRow("no birth date") << QStringList{"CheckBox12"} << mit({{"GebDat", QVariant()}}) << "aus";
        QTest::newRow("O'Brien is found") << QStringList{"CheckBox11"} << basis << "gleich";
        // Pasted into the statement's text, this value would close the quote and make the
        // condition true for both target rows, and the result would be "gleich". Compared as a
        // plain value it equals no name, so the address is inserted.
        QTest::newRow("a quote widens nothing")
            << QStringList{"CheckBox11"} << mit({{"Name", "x' OR '1'='1"}}) << "neu";
        QTest::newRow("birth date differs")
            << QStringList{"CheckBox12"} << mit({{"GebDat", "1970-02-02"}}) << "neu";
        // The customer number agrees and only the second key field differs, which shows that one
        // match out of two is not enough.
        QTest::newRow("Bundesland counts")
            << QStringList{"CheckBox9", "CheckBox20"} << mit({{"BLand", "Hessen"}}) << "neu";
        // The twin has no Anrede. An empty field on the target side is simply unequal, so the
        // address is inserted; only an empty source field leads to skipping.
        QTest::newRow("Anrede counts")
            << QStringList{"CheckBox9", "CheckBox21"} << mit({{"Anrede", "Herr"}}) << "neu";
        QTest::newRow("Abteilung ticked and empty")
            << QStringList{"CheckBox9", "CheckBox22"} << basis << "aus";
    }
    void schluessel() {
        QFETCH(QStringList, kaesten);
        QFETCH(QVariantMap, quelle);
        QFETCH(QString, erwartet);
        f->zielAdresse({{"Firma1", "Müller & Sohn"},
                        {"Ort", "München"},
                        {"KdNr", "1234"},
                        {"GebDat", "1970-02-01"},
                        {"Name", "O'Brien"},
                        {"BLand", "Bayern"},
                        {"Adr1Lfdnr", 1}});
        // Becomes target row 2, the one read again at the end. It shares no key value with the
        // source rows.
        f->zielAdresse({{"Firma1", "Andere"}, {"Name", "Andere"}, {"KdNr", "9"}, {"Adr1Lfdnr", 2}});
        f->quellAdresse(quelle);
        // CheckBox15 allows inserting and goes with the runs here that are to add addresses.
        // Without it "neu" could not be told from an address left alone.
        const Ergebnis r = lauf(kaesten + QStringList{"CheckBox15"});
        QCOMPARE(r.art, Ergebnis::Fertig);
        // With a single source address one counter at most is set. "?" matches no expected word,
        // so a run that counted nothing fails here.
        const QString was = r.abgeglichen ? "gleich" : r.eingefuegt ? "neu" : r.uebersprungen ? "aus" : "?";
        QCOMPARE(was, erwartet);
        // Two rows were put in above; only an insertion makes a third.
        QCOMPARE(f->zielAnzahl(), erwartet == "neu" ? 3 : 2);
        // The other address is never touched.
        QCOMPARE(f->zielText(2, "Name"), QString("Andere"));
    }

    // One field of a matched address under one mode: the target's value afterwards.
    void mischen_data() {
        // The modes as the rows show them: 0 takes the source value unless it is empty, 1 takes it
        // even when empty, 2 appends a text after a blank, 3 asks the user, 4 and unknown numbers
        // keep the target. Dates have nothing to append to, so mode 2 treats them like mode 0.
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("modus");
        QTest::addColumn<QVariant>("quelle");
        QTest::addColumn<QVariant>("ziel");
        QTest::addColumn<QVariant>("erwartet");
        QTest::addColumn<QStringList>("gefragt");
        const QStringList keine;
        // text
        QTest::newRow("text equal, mode 3 asks nothing")
            << "Ort" << 3 << QVariant("Bonn") << QVariant("Bonn") << QVariant("Bonn") << keine;
        QTest::newRow("text case, mode 0")
            << "Ort" << 0 << QVariant("bonn") << QVariant("Bonn") << QVariant("bonn") << keine;
        // An empty source must not wipe out "Bonn" here; the next row shows that mode 1 does
        // exactly that.
        QTest::newRow("text empty source, mode 0")
            << "Ort" << 0 << QVariant() << QVariant("Bonn") << QVariant("Bonn") << keine;
        QTest::newRow("text empty source, mode 1")
            << "Ort" << 1 << QVariant() << QVariant("Bonn") << QVariant("") << keine;
        QTest::newRow("text mode 2") << "Ort" << 2 << QVariant("Beuel") << QVariant("Bonn")
                                     << QVariant("Bonn Beuel") << keine;
        QTest::newRow("text mode 2 appended before")
            << "Ort" << 2 << QVariant("Beuel") << QVariant("Bonn Beuel") << QVariant("Bonn Beuel") << keine;
        // The blank is put in even when there is nothing before it, hence the leading one in "
        // Beuel". angehaengt_data covers how later runs recognise this form.
        QTest::newRow("text mode 2 empty target")
            << "Ort" << 2 << QVariant("Beuel") << QVariant() << QVariant(" Beuel") << keine;
        // "Neu" is the answer that Antworten gives, not a value of either side. The last column
        // names the label the prompt must carry.
        QTest::newRow("text mode 3") << "Ort" << 3 << QVariant("Beuel") << QVariant("Bonn") << QVariant("Neu")
                                     << QStringList{"Ort"};
        QTest::newRow("text mode 4") << "Ort" << 4 << QVariant("Beuel") << QVariant("Bonn")
                                     << QVariant("Bonn") << keine;
        QTest::newRow("text mode 9 acts as 4")
            << "Ort" << 9 << QVariant("Beuel") << QVariant("Bonn") << QVariant("Bonn") << keine;
        QTest::newRow("title mode 3 label")
            << "Titel" << 3 << QVariant("Dr.") << QVariant() << QVariant("Neu") << QStringList{"Titel"};
        // "53111" plus blank plus "12345" has 11 characters. The column keeps 8, which leaves
        // "53111 12".
        QTest::newRow("text cut to width")
            << "Plz" << 2 << QVariant("12345") << QVariant("53111") << QVariant("53111 12") << keine;
        // own column 3 under its own name in the source file
        QTest::newRow("own column mode 3")
            << "Eigene3" << 3 << QVariant("a") << QVariant("b") << QVariant("Neu") << QStringList{"Eigene3"};
        // date
        QTest::newRow("date empty source, mode 0")
            << "GebDat" << 0 << QVariant() << QVariant("1970-01-01") << QVariant("1970-01-01") << keine;
        QTest::newRow("date empty source, mode 2")
            << "GebDat" << 2 << QVariant() << QVariant("1970-01-01") << QVariant("1970-01-01") << keine;
        QTest::newRow("date mode 2 writes as 0") << "LBesuch" << 2 << QVariant("2020-05-06")
                                                 << QVariant("1970-01-01") << QVariant("2020-05-06") << keine;
        // Compared through isNull in mischen, so the old date has to be gone and the column has to
        // read as empty.
        QTest::newRow("date empty source, mode 1 stays empty")
            << "ADKontakt" << 1 << QVariant() << QVariant("1970-01-01") << QVariant() << keine;
        QTest::newRow("date mode 3") << "LUmsatz" << 3 << QVariant("2020-05-06") << QVariant()
                                     << QVariant("2001-02-03") << QStringList{"letzter Umsatz"};
        // amount
        QTest::newRow("amount 0 over 100, mode 0")
            << "Umsatz" << 0 << QVariant(0.0) << QVariant(100.0) << QVariant(0.0) << keine;
        // 16777217 is 2^24 + 1, the first whole number a single-precision float cannot hold.
        // Rounded to 16777216 it would equal the target and nothing would be written, so the row
        // passes only if amounts stay double throughout.
        QTest::newRow("amount double precision")
            << "Umsatz" << 1 << QVariant(16777217.0) << QVariant(16777216.0) << QVariant(16777217.0) << keine;
        QTest::newRow("amount mode 3")
            << "Umsatz" << 3 << QVariant(1.0) << QVariant(2.0) << QVariant(12.5) << QStringList{"Umsatz"};
        QTest::newRow("amount mode 4")
            << "Umsatz" << 4 << QVariant(1.0) << QVariant(2.0) << QVariant(2.0) << keine;
    }
    void mischen() {
        QFETCH(QString, feld);
        QFETCH(int, modus);
        QFETCH(QVariant, quelle);
        QFETCH(QVariant, ziel);
        QFETCH(QVariant, erwartet);
        QFETCH(QStringList, gefragt);
        // Only the own file gets the new name; the target column stays Eigene3. The run therefore
        // has to pair own columns by their position, not by name.
        f->eigen("ADRESSE").renameField(f->datei, "Eigene3", "Hobby");
        const QString quellFeld = feld == "Eigene3" ? "Hobby" : feld;
        f->quellAdresse({{"KdNr", "1"}, {quellFeld, quelle}});
        const qint64 z = f->zielAdresse({{"KdNr", "1"}, {feld, ziel}, {"Adr1Lfdnr", 5}});
        // Everything but the tested field stays at mode 4, so no second prompt or change can mix
        // into the result. A block is found by its column name, or by its number if it is an own
        // column; spalte may be null there and is tested first. Blocks of the supplement are
        // passed over because they belong to another table.
        abgleich::Modi m = alle(4);
        for (const abgleich::Feldblock& b : abgleich::feldbloecke())
            if ((b.spalte && feld == QLatin1String(b.spalte) && !b.zusatz) ||
                (b.eigene == 3 && feld == "Eigene3"))
                m[b.fdag] = modus;
        QCOMPARE(lauf({"CheckBox9"}, m).art, Ergebnis::Fertig);
        // The data row says Eigene3 because that is the target column; the prompt shows the name
        // from the own file, which was renamed to Hobby above.
        if (gefragt == QStringList{"Eigene3"}) gefragt = {"Hobby"};
        QCOMPARE(antworten.gefragt, gefragt);
        const QVariant ist = AbgleichFixture::wert(*f->z5, QString("SELECT \"%1\" FROM Kunden").arg(feld));
        // Amounts are compared as numbers, since their text form need not agree. In the other
        // branch NULL and an empty text count as the same.
        if (feld == "Umsatz")
            QCOMPARE(ist.toDouble(), erwartet.toDouble());
        else
            QCOMPARE(ist.isNull() ? QString() : ist.toString(),
                     erwartet.isNull() ? QString() : erwartet.toString());
        // A merge leaves the target's link number alone; its dependent rows hang on it.
        QCOMPARE(f->zielText(z, "Adr1Lfdnr"), QString("5"));
    }

    // A value that the column keeps as the target holds it is no change: neither the first nor a
    // second run writes it, nor the change stamps for it.
    void nichtsDoppelt_data() {
        // The widths that decide these rows: Plz and PlzP 8 characters, Blz 10, an own column 60.
        // The value has to be cut to the width before it is compared with the target, otherwise
        // the uncut text would look like a change on each run.
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("modus");
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QString>("danach"); // the target after the first run
        // "12345678 1" cut to 8 characters is "12345678" again, so there is nothing to write.
        QTest::newRow("Plz appended at full width") << "Plz" << 2 << "1"
                                                    << "12345678"
                                                    << "12345678";
        QTest::newRow("Blz appended at full width") << "Blz" << 2 << "99"
                                                    << "1234567890"
                                                    << "1234567890";
        // The first run writes "53111 12". In the second "12345" is not one of its parts, so it is
        // appended again, and only the cut of "53111 12 12345" back to "53111 12" shows that
        // nothing changes.
        QTest::newRow("Plz appended and cut") << "Plz" << 2 << "12345"
                                              << "53111"
                                              << "53111 12";
        QTest::newRow("PlzP longer source, mode 0") << "PlzP" << 0 << "123456789"
                                                    << "12345678"
                                                    << "12345678";
        // The one write is right here, as "" becomes "12345678". The second run must then find the
        // cut source equal to it.
        QTest::newRow("PlzP longer source into an empty target") << "PlzP" << 0 << "123456789"
                                                                 << ""
                                                                 << "12345678";
        // The cut comes before the question too: a user is not asked about a difference the column
        // could not store.
        QTest::newRow("PlzP longer source, mode 3 asks nothing") << "PlzP" << 3 << "123456789"
                                                                 << "12345678"
                                                                 << "12345678";
        QTest::newRow("own column appended at full width")
            << "Eigene2" << 2 << "x" << QString(60, 'a') << QString(60, 'a');
    }
    void nichtsDoppelt() {
        QFETCH(QString, feld);
        QFETCH(int, modus);
        QFETCH(QString, quelle);
        QFETCH(QString, ziel);
        QFETCH(QString, danach);
        // WVLDa and WVLZeit differ from the target as well. That difference alone must not cause a
        // write, or the rows whose field stays equal would count one.
        f->quellAdresse({{"KdNr", "1"}, {"WVLDa", 1}, {"WVLZeit", "10:00:00"}});
        // Stored past the width, as an older program or an import may have left it.
        f->eigen("ADRESSE").exec(QString("UPDATE Kunden SET \"%1\" = ?").arg(feld), {}, {quelle});
        f->zielAdresse({{"KdNr", "1"},
                        {feld, ziel},
                        {"Geaendert", "2000-01-01"},
                        {"PGeaendert", "Alt"},
                        {"WVLDa", 0},
                        {"Adr1Lfdnr", 5}});
        // SQLite fires the trigger for each updated row, even if the new values equal the old. The
        // log therefore shows an unneeded UPDATE that reading the columns afterwards would miss.
        f->z5->exec("CREATE TABLE geschrieben (Tabelle TEXT)");
        f->z5->exec("CREATE TRIGGER mit AFTER UPDATE ON Kunden BEGIN INSERT INTO geschrieben VALUES "
                    "('Kunden'); END");
        abgleich::Modi m = alle(4);
        for (const abgleich::Feldblock& b : abgleich::feldbloecke())
            if ((b.spalte && feld == QLatin1String(b.spalte) && !b.zusatz) ||
                (b.eigene == 2 && feld == "Eigene2"))
                m[b.fdag] = modus;
        const auto geschrieben = [&] {
            return AbgleichFixture::wert(*f->z5, "SELECT COUNT(*) FROM geschrieben").toInt();
        };
        QCOMPARE(lauf({"CheckBox9"}, m).art, Ergebnis::Fertig);
        QCOMPARE(f->zielText(1, feld), danach);
        // One entry at most: the changed field and the change stamps go out in the same UPDATE.
        QCOMPARE(geschrieben(), danach == ziel ? 0 : 1);
        QCOMPARE(f->zielText(1, "Geaendert"),
                 danach == ziel ? QString("2000-01-01") : QDate::currentDate().toString(Qt::ISODate));
        // Empties the log, so that the next count belongs to the second run alone.
        f->z5->exec("DELETE FROM geschrieben");
        QCOMPARE(lauf({"CheckBox9"}, m).art, Ergebnis::Fertig);
        QCOMPARE(geschrieben(), 0);
        // Covers both runs, as gefragt is not cleared between them.
        QVERIFY(antworten.gefragt.isEmpty());
    }

    // "Feldinhalt anhängen": a text that the target holds as one of its blank-separated parts is
    // not appended again.
    void angehaengt_data() {
        // The rows fit this picture: put a blank before and after both texts and look whether the
        // target contains the source. If it does, there is nothing to write; if not, the result is
        // target, blank, source.
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<QString>("erwartet"); // "-": nothing to write
        QTest::newRow("appended") << "A"
                                  << "B"
                                  << "A B";
        QTest::newRow("last part") << "A B C"
                                   << "C"
                                   << "-";
        QTest::newRow("middle part") << "A B C"
                                     << "B"
                                     << "-";
        QTest::newRow("first part") << "A B"
                                    << "A"
                                    << "-";
        // " AB " does not contain " B ", so a match inside a word does not count.
        QTest::newRow("part of a word only") << "AB"
                                             << "B"
                                             << "AB B";
        // The source is looked for as a whole: " B C " stands in " A B C ". It is not split into
        // words that are checked one by one.
        QTest::newRow("source with a blank") << "A B C"
                                             << "B C"
                                             << "-";
        QTest::newRow("letter case counts") << "Bonn"
                                            << "bonn"
                                            << "Bonn bonn";
        QTest::newRow("empty target") << ""
                                      << "B"
                                      << " B";
        // The form that the row above produces. Recognising it keeps the next run from making " B
        // B".
        QTest::newRow("empty target, appended before") << " B"
                                                       << "B"
                                                       << "-";
        QTest::newRow("empty source") << "A"
                                      << ""
                                      << "A ";
        // The trailing blank of "A " stands for an empty part already appended. Without this case
        // each run would add one more blank.
        QTest::newRow("empty source, appended before") << "A "
                                                       << ""
                                                       << "-";
    }
    void angehaengt() {
        QFETCH(QString, ziel);
        QFETCH(QString, quelle);
        QFETCH(QString, erwartet);
        // "-" marks the empty optional, which is different from an empty text.
        QCOMPARE(abgleich::angehaengt(ziel, quelle).value_or("-"), erwartet);
    }

    // Two addresses of one key append to the same target once, and the next runs leave it.
    void anhaengenZweiQuellen() {
        // Both sources fall into one batch. The second has to see what the first has just made of
        // the target: "A" becomes "A B", then "A B C". Compared with the state before the batch it
        // would write "A C" and lose the B.
        f->zielAdresse({{"KdNr", "1"}, {"Firma2", "A"}, {"Adr1Lfdnr", 5}});
        f->quellAdresse({{"KdNr", "1"}, {"Firma2", "B"}});
        f->quellAdresse({{"KdNr", "1"}, {"Firma2", "C"}});
        abgleich::Modi m = alle(4);
        m[2] = abgleich::Anhaengen;
        for (int i = 0; i < 3; ++i) {
            // Counts the matched addresses, not the writes, so it stays 2 in the later runs that
            // change nothing.
            QCOMPARE(lauf({"CheckBox9"}, m).abgeglichen, 2);
            QCOMPARE(f->zielText(1, "Firma2"), QString("A B C"));
        }
    }

    // While a prompt is open the run holds no lock: what another workstation writes meanwhile is
    // what the rest of the batch compares with, in the address and in its dependent rows.
    void aenderungWaehrendRueckfrage() {
        // Only the first address differs, in Ort, and opens the prompt. The second is the same on
        // both sides at that time and lies in the same batch, so it may have been read already
        // when the other workstation changes it.
        f->quellAdresse({{"KdNr", "1"}, {"Ort", "Neu"}, {"Adr1Lfdnr", 1}});
        f->quellAdresse({{"KdNr", "2"}, {"Name", "N2"}, {"Adr1Lfdnr", 2}});
        AbgleichFixture::einfuegen(f->eigen("NEBENDAT"), "Kundenko",
                                   {{"Adr1Lfdnr", 2}, {"ALfdnr", 2}, {"Art", "Anruf"}});
        f->zielAdresse({{"KdNr", "1"}, {"Ort", "Alt"}, {"Adr1Lfdnr", 1}});
        f->zielAdresse({{"KdNr", "2"}, {"Name", "N2"}, {"Adr1Lfdnr", 2}});
        AbgleichFixture::einfuegen(*f->z4, "Kundenko", {{"Adr1Lfdnr", 2}, {"ALfdnr", 2}, {"Art", "Anruf"}});
        struct Fremd : Antworten {
            AbgleichFixture* f = nullptr;
            bool text(const QString& t, const QString& q, const QString& z, QString& neu) override {
                // Written through the fixture's own connections to files 5 and 4, which play the
                // other workstation. A write lock held by the run during the prompt would make
                // these statements fail.
                f->z5->exec("UPDATE Kunden SET Name = 'Fremd' WHERE KdNr = '2'");
                f->z4->exec("UPDATE Kundenko SET Art = 'Fremd'");
                return Antworten::text(t, q, z, neu);
            }
        } fremd;
        fremd.f = f.get();
        // lauf is not used because it passes antworten and the recorder; this test needs the
        // prompts of fremd and the real steps of Folgedaten.
        abgleich::Quelle q = f->quelleAlle();
        q.modi = alle(4);
        q.modi[7] = abgleich::ViaDialog;    // Ort
        q.modi[15] = abgleich::Automatisch; // Name
        q.modi[79] = abgleich::Automatisch; // the dependent rows
        abgleich::Folgedaten zusatz;
        const Ergebnis r =
            abgleich::laufNach(f->einstellungen({"CheckBox9", "CheckBox16"}), q, fremd, zusatz, nullptr);
        QCOMPARE(r.art, Ergebnis::Fertig);
        QCOMPARE(fremd.gefragt, QStringList{"Ort"});
        QCOMPARE(f->zielText(1, "Ort"), QString("Neu"));
        // Values read before the prompt would show N2 on both sides, nothing would be written and
        // "Fremd" would stay. N2 shows that the address was compared with its state after the
        // prompt.
        QCOMPARE(f->zielText(2, "Name"), QString("N2"));
        // The same for the dependent row. group_concat also shows that it was changed in place: a
        // second row would give two entries.
        QCOMPARE(AbgleichFixture::wert(*f->z4, "SELECT group_concat(Art) FROM Kundenko").toString(),
                 QString("Anruf"));
    }

    // Stamps, the link number, the supplement row.
    void abschluss() {
        // Two matched pairs: 3 to 7 differs in the address itself, 4 to 8 only in the supplement.
        // Source and target bear different link numbers so that a mix-up of the two sides shows.
        const qint64 s1 = f->quellAdresse({{"KdNr", "1"},
                                           {"Ort", "Bonn"},
                                           {"Adr1Lfdnr", 3},
                                           {"PErfasst", "Quelle"},
                                           {"WVLDa", 1},
                                           {"WVLZeit", "10:00:00"}});
        const qint64 s2 = f->quellAdresse({{"KdNr", "2"}, {"Ort", "Köln"}, {"Adr1Lfdnr", 4}});
        Q_UNUSED(s1);
        Q_UNUSED(s2);
        f->quellZusatz(3, {{"WVlGrund", "anrufen"}, {"Zeit", "09:30:00"}});
        f->quellZusatz(4, {{"WVlGrund", "schreiben"}});
        const qint64 z1 = f->zielAdresse({{"KdNr", "1"},
                                          {"Ort", "Bonn-Alt"},
                                          {"Adr1Lfdnr", 7},
                                          {"PErfasst", "Ziel"},
                                          {"Geaendert", "2000-01-01"}});
        const qint64 z2 =
            f->zielAdresse({{"KdNr", "2"}, {"Ort", "Köln"}, {"Adr1Lfdnr", 8}, {"Geaendert", "2000-01-01"}});
        // Hung on the target's link numbers, while the source supplements hang on 3 and 4. The run
        // has to translate from one to the other.
        f->zielZusatz(7, {{"WVlGrund", "alt"}});
        f->zielZusatz(8, {{"WVlGrund", "alt"}});
        QCOMPARE(lauf({"CheckBox9"}, alle(1)).art, Ergebnis::Fertig);
        // Changed: stamps and resubmission from the source, the one who entered it kept.
        QCOMPARE(f->zielText(z1, "Ort"), QString("Bonn"));
        QCOMPARE(f->zielText(z1, "Geaendert"), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(f->zielText(z1, "PGeaendert"), QString("Anna"));
        QCOMPARE(f->zielText(z1, "PErfasst"), QString("Ziel"));
        // The resubmission time has no counterpart in the target and comes along because the
        // address is written anyway.
        QCOMPARE(f->zielText(z1, "WVLZeit"), QString("10:00:00"));
        QCOMPARE(f->zielText(z1, "Adr1Lfdnr"), QString("7"));
        // Only the supplement differs: the supplement is written, the stamps are not.
        QCOMPARE(f->zielText(z2, "Geaendert"), QString("2000-01-01"));
        // COALESCE is needed because a NULL in Zeit would turn the whole joined text into NULL.
        QCOMPARE(AbgleichFixture::wert(*f->z4, "SELECT WVlGrund || '|' || COALESCE(Zeit, '') FROM Kundenzu "
                                               "WHERE Adr1Lfdnr = 7")
                     .toString(),
                 QString("anrufen|09:30:00"));
        QCOMPARE(
            AbgleichFixture::wert(*f->z4, "SELECT WVlGrund FROM Kundenzu WHERE Adr1Lfdnr = 8").toString(),
            QString("schreiben"));
        // The steps run for each matched pair, in the order of the source keys, even for the
        // second pair, whose address row was not written.
        QCOMPARE(folge.aufrufe, QStringList({"abgleichen Kunden 3 7", "abgleichen Kunden 4 8"}));
    }

    // Own columns may carry any name, also one the batch reads use for their key list.
    void eigeneSpalteMitLesenamen() {
        // Renamed on both sides, so reading the source and the target both meet these names. An
        // unqualified "value" or "key" next to a key list with such columns would be ambiguous or
        // pick the wrong one.
        for (db::Database* d : {&f->eigen("ADRESSE"), f->z5.get()}) {
            d->renameField(f->datei, "Eigene1", "value");
            d->renameField(f->datei, "Eigene2", "key");
        }
        // One address is merged and one inserted, so both ways of writing have to cope with the
        // names.
        f->quellAdresse({{"KdNr", "K1"}, {"value", "neu"}, {"key", "k"}, {"Adr1Lfdnr", 1}});
        f->quellAdresse({{"KdNr", "K2"}, {"value", "zwei"}, {"Adr1Lfdnr", 2}});
        f->zielAdresse({{"KdNr", "K1"}, {"value", "alt"}, {"Adr1Lfdnr", 5}});
        const Ergebnis r = lauf({"CheckBox9", "CheckBox15"});
        QCOMPARE(r.art, Ergebnis::Fertig);
        QCOMPARE(r.abgeglichen, 1);
        QCOMPARE(r.eingefuegt, 1);
        QCOMPARE(AbgleichFixture::wert(*f->z5, "SELECT GROUP_CONCAT(KdNr || '=' || \"value\" || '/' || "
                                               "COALESCE(\"key\", ''), ' ') FROM Kunden ORDER BY KdNr")
                     .toString(),
                 QString("K1=neu/k K2=zwei/"));
    }

    void einfuegen() {
        // Renamed in the own file only; the value must land in the target's Eigene1.
        f->eigen("ADRESSE").renameField(f->datei, "Eigene1", "Hobby");
        const qint64 s = f->quellAdresse({{"KdNr", "K1"},
                                          {"Name", "Neu"},
                                          {"Titel", "Dr."},
                                          {"Bearbeiter", "x"},
                                          {"Hobby", "Segeln"},
                                          {"Eigene24", "z"},
                                          {"Erfasst", "1999-01-02"},
                                          {"PErfasst", "P"},
                                          {"Umsatz", 3.25},
                                          {"Adr1Lfdnr", 3},
                                          {"SEMail", 1}});
        Q_UNUSED(s);
        // The length 6 is given because the picture bytes contain a zero; without it QByteArray
        // would stop after the fourth byte. The zero also tests that the picture is carried as
        // binary data and not as text.
        f->quellZusatz(3, {{"Notiz", "n"}, {"Bild", QByteArray("\x89PNG\0\1", 6)}, {"AdrBild", "a.png"}});
        // The counter says 10, but 11 is taken by the row below. The run has to pass over it and
        // arrive at 12.
        f->z4->exec("UPDATE Kundennr SET Nummer = 10");
        f->zielAdresse({{"Name", "Belegt"}, {"Adr1Lfdnr", 11}});
        QCOMPARE(lauf({"CheckBox11", "CheckBox15"}).art, Ergebnis::Fertig);
        auto z = [&](const QString& feld) {
            return AbgleichFixture::wert(*f->z5,
                                         QString("SELECT \"%1\" FROM Kunden WHERE Name = 'Neu'").arg(feld));
        };
        QCOMPARE(z("KdNr").toString(), QString("K1"));
        QCOMPARE(z("Eigene1").toString(), QString("Segeln"));
        QCOMPARE(z("Eigene24").toString(), QString("z"));
        // Titel and Bearbeiter are filled in the source but are not carried over by an insertion.
        QVERIFY(z("Titel").toString().isEmpty());
        QVERIFY(z("Bearbeiter").toString().isEmpty());
        // The entry stamps stay those of the source, while the change date is the day of the run.
        QCOMPARE(z("Erfasst").toString(), QString("1999-01-02"));
        QCOMPARE(z("Geaendert").toString(), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(z("PErfasst").toString(), QString("P"));
        QCOMPARE(z("Umsatz").toDouble(), 3.25);
        QCOMPARE(z("SEMail").toInt(), 1);
        // The link number is the target counter's next free one, not the row's own key.
        QCOMPARE(z("Adr1Lfdnr").toLongLong(), 12);
        // The counter is left at the number given out, 12, so the next insertion goes on from
        // there.
        QCOMPARE(AbgleichFixture::wert(*f->z4, "SELECT Nummer FROM Kundennr").toLongLong(), 12);
        QCOMPARE(
            AbgleichFixture::wert(*f->z4, "SELECT Bild FROM Kundenzu WHERE Adr1Lfdnr = 12 AND ALfdnr = 12")
                .toByteArray(),
            QByteArray("\x89PNG\0\1", 6));
        QCOMPARE(AbgleichFixture::wert(*f->z4, "SELECT Notiz || AdrBild FROM Kundenzu").toString(),
                 QString("na.png"));
        // An inserted address gets kopieren, not abgleichen, with the source's link number and the
        // newly drawn one.
        QCOMPARE(folge.aufrufe, QStringList{"kopieren Kunden 3 12"});
    }

    // Automatic customer numbers from the own folder's counter, passing over those the target holds.
    void kundennummern_data() {
        QTest::addColumn<QStringList>("kaesten");
        QTest::addColumn<QStringList>("nummern");
        QTest::addColumn<qint64>("zaehler");
        // The counter holds the next number to give out: it starts at 5, 6 is held by "Alt", so
        // the three get 5, 7 and 8, and 9 is left for the next.
        QTest::newRow("drawn") << QStringList{"CheckBox11"} << QStringList{"5", "7", "8"} << qint64(9);
        // New numbers would break recognition by Kundennr., so the source's are kept even with
        // CheckBox25 ticked, and the counter stays at 5.
        QTest::newRow("Kundennr. as key keeps the source's")
            << QStringList{"CheckBox9"} << QStringList{"a", "b", "c"} << qint64(5);
    }
    void kundennummern() {
        QFETCH(QStringList, kaesten);
        QFETCH(QStringList, nummern);
        QFETCH(qint64, zaehler);
        // The counter lies in the own folder, unlike the link number counter, which belongs to the
        // target.
        f->eigen("ADRDAT").exec("UPDATE a1stamm1 SET IKdNr = 5");
        f->zielAdresse({{"Name", "Alt"}, {"KdNr", "6"}, {"Adr1Lfdnr", 1}});
        // The names Na, Nb and Nc identify the rows later, when the numbers may have been
        // replaced.
        for (const char* kd : {"a", "b", "c"})
            f->quellAdresse({{"Name", QString("N") + kd}, {"KdNr", kd}});
        QCOMPARE(lauf(kaesten + QStringList{"CheckBox15", "CheckBox25"}).art, Ergebnis::Fertig);
        QStringList ist;
        for (const char* kd : {"a", "b", "c"})
            ist << AbgleichFixture::wert(*f->z5, "SELECT KdNr FROM Kunden WHERE Name = ?",
                                         {QString("N") + kd})
                       .toString();
        QCOMPARE(ist, nummern);
        QCOMPARE(AbgleichFixture::wert(f->eigen("ADRDAT"), "SELECT IKdNr FROM a1stamm1").toLongLong(),
                 zaehler);
        // A second run recognises every address and inserts none.
        const qint64 vorher = f->zielAnzahl();
        if (kaesten.contains("CheckBox9")) {
            QCOMPARE(lauf(kaesten + QStringList{"CheckBox15", "CheckBox25"}).eingefuegt, 0);
            QCOMPARE(f->zielAnzahl(), vorher);
        }
    }

    // What ends the run before anything is written.
    void pruefungen_data() {
        QTest::addColumn<QString>("pfad"); // "" empty, "ziel", "eigen" the own folder, or a folder to make
        QTest::addColumn<QString>("ohne"); // file or table left out of the target
        QTest::addColumn<QStringList>("kaesten");
        QTest::addColumn<QString>("meldung");
        const QString fehlt =
            "Die Zieldatei %1 ist nicht vorhanden\nLegen Sie die Datei neu an und führen Sie den "
            "Abgleich erneut aus.";
        QTest::newRow("empty path") << ""
                                    << "" << QStringList{"CheckBox9"}
                                    << "es wurde kein Pfad zur Zieldatei angegeben";
        // pruefungen passes this path with a slash at the end, so the own folder must be
        // recognised in a different spelling too.
        QTest::newRow("own folder") << "eigen"
                                    << "" << QStringList{"CheckBox9"}
                                    << "Der Datenabgleich in den eigenen Datenordner ist nicht möglich.";
        QTest::newRow("missing file 4")
            << "z2"
            << "BVNDaten4.tdbd" << QStringList{"CheckBox9"}
            << "Kann Zieldatenbank BVNDaten4.tdbd für den Datenabgleich nicht öffnen\n";
        QTest::newRow("missing address file") << "z2"
                                              << "Kunden" << QStringList{"CheckBox9"} << fehlt.arg("Kunden");
        // The supplement is needed for a plain merge; only the key box is ticked here. The counter
        // and the contacts in the next rows come with CheckBox15 and CheckBox16.
        QTest::newRow("missing supplement")
            << "z2"
            << "Kundenzu" << QStringList{"CheckBox9"} << fehlt.arg("Kundenzu");
        QTest::newRow("missing counter")
            << "z2"
            << "Kundennr" << QStringList{"CheckBox9", "CheckBox15"} << fehlt.arg("Kundennr");
        QTest::newRow("missing contacts")
            << "z2"
            << "Kundenko" << QStringList{"CheckBox9", "CheckBox16"} << fehlt.arg("Kundenko");
        // CheckBox15 allows inserting but identifies nothing. With no key field there is no way to
        // tell a known address from a new one.
        QTest::newRow("no key box") << "ziel"
                                    << "" << QStringList{"CheckBox15"}
                                    << "es wurden keine Identifizierungsfelder bestimmt";
    }
    void pruefungen() {
        QFETCH(QString, pfad);
        QFETCH(QString, ohne);
        QFETCH(QStringList, kaesten);
        QFETCH(QString, meldung);
        // Makes a second target folder without the given part and turns z5, z4 and z3 to it, so
        // the row count below looks at the folder of this run.
        if (pfad == "z2") f->zielAnlegen(pfad, ohne);
        // Gives the run something to insert. Without a source address the target would stay empty
        // even if a check failed to stop it.
        f->quellAdresse({{"KdNr", "1"}, {"Name", "Neu"}});
        abgleich::Quelle q = f->quelleAlle();
        abgleich::Einstellungen e = f->einstellungen(kaesten);
        e.pfad = pfad == "eigen" ? f->path("daten") + "/" : pfad.isEmpty() ? QString() : f->path(pfad);
        // Called directly because lauf would set the path back to "ziel".
        const Ergebnis r = abgleich::laufNach(e, q, antworten, folge, nullptr);
        QCOMPARE(r.art, Ergebnis::Meldung);
        QCOMPARE(r.meldung, meldung);
        // In the row without the address file there is no table to count.
        QCOMPARE(f->z5->tableExists("Kunden") ? f->zielAnzahl() : 0, 0);
        QVERIFY(folge.aufrufe.isEmpty());
        // SQLite creates a missing file when it is opened in the usual way. The check must find
        // that out beforehand and leave no empty database behind.
        if (ohne.startsWith("BVN")) QVERIFY(!QFile::exists(f->path(pfad) + "/" + ohne));
    }

    void treffer_und_wiederholung() {
        // Three matches of one address; two sources with one key; an empty key skipped.
        for (int i = 0; i < 3; ++i)
            f->zielAdresse({{"KdNr", "1"}, {"Ort", "Alt"}, {"Adr1Lfdnr", 10 + i}});
        f->quellAdresse({{"KdNr", "1"}, {"Ort", "Neu"}, {"Adr1Lfdnr", 1}});
        // Inserted, as the target knows no "2". The next source has the same key and must find
        // this new row instead of adding another.
        f->quellAdresse({{"KdNr", "2"}, {"Ort", "Erst"}, {"Adr1Lfdnr", 2}});
        f->quellAdresse({{"KdNr", "2"}, {"Ort", "Erst"}, {"Adr1Lfdnr", 3}});
        f->quellAdresse({{"Ort", "ohne Nummer"}, {"Adr1Lfdnr", 4}});
        db::ProgressRecorder fortschritt;
        const Ergebnis r =
            lauf({"CheckBox9", "CheckBox15", "CheckBox17", "CheckBox26"}, alle(2), 300, &fortschritt);
        QCOMPARE(r.art, Ergebnis::Fertig);
        // No step for the skipped address; one for each of the two stages.
        QCOMPARE(fortschritt.steps, QList<qint64>({1, 2, 3, 4, 5}));
        // Four listed addresses plus the two stages of CheckBox17 and CheckBox26. The skipped
        // address counts in the total but makes no step, so the bar ends at 5.
        QCOMPARE(fortschritt.total, 6);
        QCOMPARE(f->zielAnzahl(), 4);
        // Each of the three matches gets "Neu" appended. "Erst" is not doubled, because the second
        // source finds it already there.
        QCOMPARE(AbgleichFixture::wert(*f->z5, "SELECT group_concat(Ort, '/') FROM Kunden").toString(),
                 QString("Alt Neu/Alt Neu/Alt Neu/Erst"));
        // All three matches are handled one after the other. The new address got link number 1, so
        // source 3 is merged into 1.
        QCOMPARE(folge.aufrufe,
                 QStringList({"abgleichen Kunden 1 10", "abgleichen Kunden 1 11", "abgleichen Kunden 1 12",
                              "kopieren Kunden 2 1", "abgleichen Kunden 3 1"}));
        QCOMPARE(r.uebersprungen, 1);
        // A second run writes nothing.
        const QString vorher =
            AbgleichFixture::wert(*f->z5, "SELECT group_concat(Ort || Geaendert || Adr1Lfdnr) "
                                          "FROM Kunden")
                .toString();
        // CheckBox15 is ticked again, yet nothing is inserted: both sources numbered 2 now find
        // their row. The joined text below includes Geaendert, so a renewed stamp would show as
        // well.
        QCOMPARE(lauf({"CheckBox9", "CheckBox15"}, alle(2)).eingefuegt, 0);
        QCOMPARE(
            AbgleichFixture::wert(*f->z5, "SELECT group_concat(Ort || Geaendert || Adr1Lfdnr) FROM Kunden")
                .toString(),
            vorher);
    }

    // An empty list still carries the appointments; the bar takes one step per stage.
    void leere_liste() {
        AbgleichFixture::einfuegen(
            f->eigen("ADRDAT"), "a1term",
            {{"Starttime", "2024-03-12T14:30:00"}, {"Endtime", "2024-03-12T15:00:00"}});
        db::ProgressRecorder fortschritt;
        // No key box is ticked and the list is empty, and still the run ends as Fertig instead of
        // with the message about missing key fields.
        const Ergebnis r = lauf({"CheckBox17", "CheckBox26"}, {}, 300, &fortschritt);
        QCOMPARE(r.art, Ergebnis::Fertig);
        QVERIFY(folge.aufrufe.isEmpty());
        QCOMPARE(r.termine, 1);
        QCOMPARE(fortschritt.steps, QList<qint64>({1, 2}));
        QCOMPARE(fortschritt.total, 2);
    }

    // Cancel stops after the batch; a database error undoes only what is not committed yet, whole
    // batches (a transaction lasts about a second, so here none or some may be).
    void stapel_data() {
        QTest::addColumn<bool>("fehler");
        QTest::newRow("cancel") << false;
        QTest::newRow("database error") << true;
    }
    void stapel() {
        QFETCH(bool, fehler);
        // The address that fails is number 251, in the middle of the third batch of 100. Its name
        // sets off the trigger below; without the error case the trigger exists but does not fire.
        for (int i = 0; i < 500; ++i)
            f->quellAdresse({{"KdNr", QString::number(i)}, {"Name", i == 250 && fehler ? "Fehler" : "N"}});
        f->z5->exec("CREATE TRIGGER halt BEFORE INSERT ON Kunden WHEN NEW.Name = 'Fehler' "
                    "BEGIN SELECT RAISE(ABORT, 'kaputt'); END");
        // Cancel comes at step 150, inside the second batch. That batch is finished, hence the 200
        // addresses further down.
        db::ProgressRecorder fortschritt(fehler ? -1 : 150);
        const Ergebnis r = lauf({"CheckBox9", "CheckBox15"}, {}, 100, &fortschritt);
        QCOMPARE(r.art, fehler ? Ergebnis::Fehler : Ergebnis::Abgebrochen);
        const int da = f->zielAnzahl();
        if (fehler) {
            // Two full batches lie before the failing one, so 200 is the most that can be
            // committed. 0 or 100 are right as well, depending on when the last commit fell; an
            // odd count would mean a torn batch.
            QVERIFY2(da % 100 == 0 && da <= 200, qPrintable(QString::number(da)));
            // The text that the trigger raises has to reach the caller.
            QVERIFY2(r.details.contains("kaputt"), qPrintable(r.details));
        } else {
            QCOMPARE(da, 200);
        }
        // Nothing half: every address has its link number, the counter stands at the highest.
        QCOMPARE(AbgleichFixture::wert(*f->z5, "SELECT COUNT(DISTINCT Adr1Lfdnr) FROM Kunden").toLongLong(),
                 da);
        // The counter lies in file 4 and the addresses in file 5. Both have to be undone together,
        // or numbers would be lost or given out twice.
        QCOMPARE(AbgleichFixture::wert(*f->z4, "SELECT Nummer FROM Kundennr").toLongLong(), da);
        // The next run finishes the work.
        f->z5->exec("DROP TRIGGER halt");
        // The addresses already there are recognised by KdNr and only the rest is inserted: after
        // the cancel that is 500 - 200 = 300.
        QCOMPARE(lauf({"CheckBox9", "CheckBox15"}, {}, 100).eingefuegt, 500 - da);
        QCOMPARE(f->zielAnzahl(), 500);
    }
};

// The Q_OBJECT class stands in this source file, so moc's output has to be included after it;
// without that its meta-object functions would be missing at link time.
QTEST_MAIN(TestAbgleich)
#include "test_abgleich.moc"
