// The appointment and task stages of the synchronisation on two real data folders: merging by mode and
// kind, recognising a row by its pairing or by start and end, appending with the key text and the alarm
// rows, the check before the first write, batches and cancel.
#include "sync/AbgleichFixture.h"

#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"

#include <QtTest>

using abgleich::Ergebnis;

namespace {

// Both helpers below fall back to this slot, so a source row and a target row made without times
// share start and end and are taken as twins. The merge cases rely on that.
const QString kStart = QStringLiteral("2024-03-12T14:30:00");
const QString kEnde = QStringLiteral("2024-03-12T15:00:00");

// Reads only the first column, so callers glue their columns together in SQL. There a single NULL
// makes the whole line NULL, hence the COALESCE around columns that may be empty. Comparisons by
// line also need an ORDER BY in the query.
QString abbild(db::Database& d, const QString& sql) {
    QStringList zeilen;
    db::RowStream r(d, sql);
    while (r.next())
        zeilen << r.asString(0);
    return zeilen.join('\n');
}

// Cancels at the `nach`-th question.
struct AbbruchNach : db::Progress {
    int nach;
    int fragen = 0;
    explicit AbbruchNach(int n) : nach(n) {}
    void step(qint64, qint64) override {}
    // Counts as it answers and stays true from the `nach`-th call on. With 4, the first three
    // questions get false and the fourth and later ones true.
    bool cancelled() override { return ++fragen >= nach; }
};

} // namespace

// Each test puts rows into the source and target files, calls lauf() once or more and then reads
// the target with SQL. Row numbers written out in the expectations follow from the order of the
// inserts, so adding or moving an insert shifts them.
class TestTerminabgleich : public QObject {
    Q_OBJECT
    std::unique_ptr<AbgleichFixture> f;
    Antworten antworten;
    Folgeprotokoll folge;

    db::Database& quelle() { return f->eigen("ADRDAT"); }
    db::Database& ziel() { return *f->z3; }

    // Runs the ticked stages once. `modus` reaches only entry 79 of the modes; the others stay at
    // Automatisch. Calling it again in the same test works on the files as the previous run left
    // them, which is how the tests check repeatability.
    Ergebnis lauf(const QStringList& kaesten, int modus = abgleich::Automatisch, int stapel = 300,
                  db::Progress* fortschritt = nullptr) {
        abgleich::Quelle q = f->quelleAlle();
        // Must come before the assignment to entry 79, which it would otherwise overwrite.
        q.modi.fill(abgleich::Automatisch);
        q.modi[79] = modus;
        return abgleich::laufNach(f->einstellungen(kaesten), q, antworten, folge, fortschritt, stapel);
    }
    // Values given by the caller replace the default slot, since insert() on the map overwrites an
    // existing key. The result is the new row's Lfdnr.
    static qint64 termin(db::Database& d, const QVariantMap& werte) {
        QVariantMap w{{"Starttime", kStart}, {"Endtime", kEnde}};
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            w.insert(it.key(), it.value());
        return AbgleichFixture::einfuegen(d, "a1term", w);
    }
    // Same default slot as termin(), but the task table names its columns Startzeit and Endzeit.
    static qint64 aufgabe(db::Database& d, const QVariantMap& werte) {
        QVariantMap w{{"Startzeit", kStart}, {"Endzeit", kEnde}};
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            w.insert(it.key(), it.value());
        return AbgleichFixture::einfuegen(d, "Aufgabe1", w);
    }
    // `nr` is the number of the owning appointment or task and `art` the origin code; the two
    // together decide which alarm rows belong to an appended row. The dates and Tawoz are fixed so
    // that a copy can be compared in full.
    static void alarm(db::Database& d, qint64 nr, const QString& art, const QString& zeigen) {
        AbgleichFixture::einfuegen(d, "a1wterm",
                                   {{"TLfdnr", nr},
                                    {"TermA", art},
                                    {"ADatum", "2024-03-12T14:00:00"},
                                    {"AZeit", "2024-03-12T14:15:00"},
                                    {"Tawoz", 3},
                                    {"AZeigen", zeigen}});
    }
    qint64 anzahl(const QString& tabelle) {
        return AbgleichFixture::wert(ziel(), QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabelle))
            .toLongLong();
    }
    // Everything the stages write into the target.
    QString zielAbbild() {
        // Meant for comparing two snapshots with each other: the parts are joined without a
        // separator, and of the pairings only the count is included. DagPaar must exist, so take
        // it only after a run that has made the table.
        return abbild(ziel(),
                      "SELECT Lfdnr || '|' || COALESCE(KeyField, '') || '|' || Starttime || '|' || "
                      "COALESCE(Notes, '') || '|' || COALESCE(Serie, '') FROM a1term ORDER BY Lfdnr") +
               abbild(ziel(), "SELECT Lfdnr || '|' || Startzeit || '|' || COALESCE(Prio, '') "
                              "FROM Aufgabe1 ORDER BY Lfdnr") +
               abbild(ziel(), "SELECT TLfdnr || TermA || AZeigen FROM a1wterm ORDER BY rowid") +
               abbild(ziel(), "SELECT COUNT(*) FROM DagPaar");
    }

private slots:
    // Qt Test calls this before each test function and before every data row, so no rows or
    // pairings carry over and numbering starts afresh.
    void init() {
        f = std::make_unique<AbgleichFixture>();
        // These two are members of the one test object that serves all tests, so they outlive the
        // fixture and have to be emptied by hand.
        antworten = Antworten();
        folge.aufrufe.clear();
    }
    void cleanup() { f.reset(); }

    // One source row merged into its twin: the target's field afterwards, per mode and kind.
    void merge_data() {
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<int>("modus");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QVariant>("zielWert");
        QTest::addColumn<QVariant>("quellWert");
        QTest::addColumn<QString>("erwartet");
        const QVariant leer;
        // The target value stands before the source value, and the cases are filled by position,
        // so swapping them would turn the direction of a merge around.
        struct Fall {
            const char* name;
            const char* tabelle;
            int modus;
            const char* feld;
            QVariant ziel, quelle;
            const char* erwartet;
        };
        // Under mode 2 a text is appended after a space: "Besuch" and "besuch" give "Besuch
        // besuch", and an empty target gives " K1". Nothing is added when the target already ends
        // in the source text. An empty source text leaves the target alone in mode 0 but clears it
        // in mode 1, whereas an integer 0 is written even in mode 0. For the 16-bit fields only
        // the comparison is cut: 65537 and 1 share the low bits 1, so nothing is written, while
        // 65538 has low bits 2 against 1 and is stored whole.
        const Fall faelle[] = {
            {"text equal", "a1term", 1, "Notes", "Gleich", "Gleich", "Gleich"},
            {"text by case, mode 0", "a1term", 0, "Notes", "alt", "Alt", "Alt"},
            {"text by case, mode 1", "a1term", 1, "User", "anna", "Anna", "Anna"},
            {"text by case, mode 2", "a1term", 2, "Art", "Besuch", "besuch", "Besuch besuch"},
            {"empty source, mode 0", "a1term", 0, "Notes", "bleibt", leer, "bleibt"},
            {"empty source, mode 1", "a1term", 1, "Notes", "weg", leer, ""},
            {"empty target, mode 2", "a1term", 2, "KdNr", leer, "K1", " K1"},
            {"mode 2 appends once", "a1term", 2, "KdDat", "Kunden K1", "K1", "Kunden K1"},
            {"mode 3 keeps text", "a1term", 3, "Notes", "alt", "neu", "alt"},
            {"mode 4 keeps integer", "a1term", 4, "Color", 1, 2, "1"},
            {"mode 9 keeps", "a1term", 9, "Notes", "alt", "neu", "alt"},
            {"TermA replaced under mode 2", "a1term", 2, "TermA", "T", "W", "W"},
            {"integer mode 0", "a1term", 0, "Image", 5, 0, "0"},
            {"integer mode 2 keeps", "a1term", 2, "AZeit", 5, 7, "5"},
            {"only AZeit differs, mode 1", "a1term", 1, "AZeit", 5, 7, "7"},
            {"boolean mode 1", "a1term", 1, "Caption", 0, 1, "1"},
            {"boolean mode 2 keeps", "a1term", 2, "Alarm", 1, 0, "1"},
            {"TSta merged", "a1term", 1, "TSta", 2, 3, "3"},
            {"low 16 bits equal", "a1term", 1, "TPrio", 65537, 1, "65537"},
            {"low 16 bits differ, whole value written", "a1term", 1, "AArt", 1, 65538, "65538"},
            {"task text mode 2", "Aufgabe1", 2, "Prio", "hoch", "niedrig", "hoch niedrig"},
            {"task empty TextM, mode 0", "Aufgabe1", 0, "TextM", "bleibt", leer, "bleibt"},
            {"task TAwoz mode 2 keeps", "Aufgabe1", 2, "TAwoz", 1, 2, "1"},
            {"task AZEt low 16 bits", "Aufgabe1", 1, "AZEt", 65536, 0, "65536"},
            {"task Status mode 1", "Aufgabe1", 1, "Status", "offen", "erledigt", "erledigt"},
        };
        // The values must be streamed in the order and with the types of the addColumn calls; Qt
        // Test asserts on a type mismatch.
        for (const Fall& c : faelle)
            QTest::newRow(c.name) << QString(c.tabelle) << c.modus << QString(c.feld) << c.ziel << c.quelle
                                  << QString(c.erwartet);
    }
    void merge() {
        QFETCH(QString, tabelle);
        QFETCH(int, modus);
        QFETCH(QString, feld);
        QFETCH(QVariant, zielWert);
        QFETCH(QVariant, quellWert);
        QFETCH(QString, erwartet);
        const bool termine = tabelle == "a1term";
        // Both helpers are static with the same signature, so a plain function pointer can hold
        // either one.
        auto neu = termine ? &TestTerminabgleich::termin : &TestTerminabgleich::aufgabe;
        // Alarm is set to the same value on both sides unless it is the field under test, so that
        // only one field differs between the twins.
        const qint64 z = neu(ziel(), {{feld, zielWert}, {"Alarm", feld == "Alarm" ? zielWert : 1}});
        neu(quelle(), {{feld, quellWert}, {"Alarm", feld == "Alarm" ? quellWert : 1}});
        // COALESCE makes a null and an empty text compare alike. The field and table names are
        // inserted as quoted identifiers because SQL cannot bind them; the row number is bound.
        const QString sql =
            QStringLiteral("SELECT COALESCE(\"%1\", '') FROM \"%2\" WHERE Lfdnr = ?").arg(feld, tabelle);
        // Twice: a second run changes nothing further.
        for (int i = 0; i < 2; ++i) {
            const Ergebnis r = lauf({termine ? "CheckBox17" : "CheckBox26"}, modus);
            QCOMPARE(r.art, Ergebnis::Fertig);
            // A twin that was not recognised would show up here as a second row.
            QCOMPARE(anzahl(tabelle), 1);
            QCOMPARE(AbgleichFixture::wert(ziel(), sql, {z}).toString(), erwartet);
        }
        // A matched row's alarm rows are neither compared nor copied.
        QCOMPARE(anzahl("a1wterm"), 0);
    }

    // Identity by pairing first, then by start and end among unpaired target rows.
    void identitaet() {
        // Target: a copy of the source's first two rows under the same numbers, one unrelated row, two
        // rows in one slot, a midnight row stored as its date alone.
        const QString mitternacht = QStringLiteral("2024-05-01T00:00:00");
        // The target rows get the numbers 1 to 6 in this order, the source rows below 1 to 7. From
        // the third source row on, the numbers no longer belong together, so matching by equal
        // number would pick wrong rows.
        termin(ziel(), {{"Notes", "a"}});
        termin(ziel(),
               {{"Starttime", "2024-04-01T09:00:00"}, {"Endtime", "2024-04-01T10:00:00"}, {"Notes", "b"}});
        termin(
            ziel(),
            {{"Starttime", "2024-04-02T09:00:00"}, {"Endtime", "2024-04-02T10:00:00"}, {"Notes", "fremd"}});
        termin(ziel(),
               {{"Starttime", "2024-04-03T09:00:00"}, {"Endtime", "2024-04-03T10:00:00"}, {"Notes", "erst"}});
        termin(
            ziel(),
            {{"Starttime", "2024-04-03T09:00:00"}, {"Endtime", "2024-04-03T10:00:00"}, {"Notes", "zweit"}});
        termin(ziel(), {{"Starttime", "2024-05-01"}, {"Endtime", "2024-05-01T01:00:00"}, {"Notes", "nacht"}});

        termin(quelle(), {{"Notes", "a"}}); // 1: as target 1
        termin(quelle(),
               {{"Starttime", "2024-04-01T09:00:00"}, {"Endtime", "2024-04-01T10:00:00"}, {"Notes", "B"}});
        // Source row 3 fits target rows 4 and 5 and takes the lower one. Row 5 stays unpaired and
        // keeps "zweit".
        termin(quelle(),
               {{"Starttime", "2024-04-03T09:00:00"}, {"Endtime", "2024-04-03T10:00:00"}, {"Notes", "eins"}});
        // The target holds this start as "2024-05-01" without a time. The two must count as the
        // same slot, otherwise row 6 would get a duplicate.
        termin(quelle(),
               {{"Starttime", mitternacht}, {"Endtime", "2024-05-01T01:00:00"}, {"Notes", "Nacht"}});
        // Two source rows in a slot the target lacks; a seconds' difference is another slot.
        termin(quelle(),
               {{"Starttime", "2024-06-01T08:00:00"}, {"Endtime", "2024-06-01T09:00:00"}, {"Notes", "x"}});
        // When this row's turn comes, "x" has just been appended in the same slot, but that target
        // row is already paired. So "y" is appended too instead of being merged into it.
        termin(quelle(),
               {{"Starttime", "2024-06-01T08:00:00"}, {"Endtime", "2024-06-01T09:00:00"}, {"Notes", "y"}});
        termin(quelle(),
               {{"Starttime", "2024-06-01T08:00:01"}, {"Endtime", "2024-06-01T09:00:00"}, {"Notes", "z"}});

        QCOMPARE(lauf({"CheckBox17"}).art, Ergebnis::Fertig);
        const QString nachEins = zielAbbild();
        // KeyField stays empty on rows that were there before and holds the target's own number on
        // appended ones: "x" is source row 5 but becomes target row 7 with the key 7.
        QCOMPARE(abbild(ziel(), "SELECT Lfdnr || ':' || Notes || ':' || COALESCE(KeyField, '') FROM a1term "
                                "ORDER BY Lfdnr"),
                 QString("1:a:\n2:B:\n3:fremd:\n4:eins:\n5:zweit:\n6:Nacht:\n7:x:7\n8:y:8\n9:z:9"));

        // The second run writes nothing and inserts nothing, even when a source row's number equals an
        // appended target row's number, or a target row takes another row's slot.
        QCOMPARE(lauf({"CheckBox17"}).art, Ergebnis::Fertig);
        QCOMPARE(zielAbbild(), nachEins);

        // A pairing holds while its target row changes its slot; a row whose twin was deleted is
        // appended again.
        ziel().exec("UPDATE a1term SET Starttime = '2024-06-01T07:00:00' WHERE Lfdnr = 8");
        // Source row 5 now has a pairing that leads nowhere. Its slot offers no match either, as
        // row 8 was moved away and row 9 starts a second later, so it is appended under the next
        // number, 10.
        ziel().exec("DELETE FROM a1term WHERE Lfdnr = 7");
        quelle().exec("UPDATE a1term SET Notes = 'y2' WHERE Lfdnr = 6");
        QCOMPARE(lauf({"CheckBox17"}).art, Ergebnis::Fertig);
        // Row 8 received "y2" although its start no longer equals the source's, which only the
        // pairing can explain.
        QCOMPARE(abbild(ziel(), "SELECT Lfdnr || ':' || Notes FROM a1term WHERE Lfdnr >= 7 ORDER BY Lfdnr"),
                 QString("8:y2\n9:z\n10:x"));
    }

    // Appended rows: the target's next number, the key text, the series through the pairings.
    void anhaengen() {
        // All rows in this test keep the default end, so the start alone tells the slots apart.
        // Target row 2 will be the twin of a source row; row 1 matches nothing.
        termin(ziel(), {{"Starttime", "2023-01-01T09:00:00"}});
        termin(ziel(), {{"Starttime", "2024-02-01T09:00:00"}, {"Serie", 0}});
        // Makes the first row of a series, whose Serie is its own number. That number is known
        // only after the insert, hence the update afterwards.
        auto serie = [&](const QString& start, const QVariantMap& werte = {}) {
            QVariantMap w = werte;
            w.insert("Starttime", start);
            const qint64 nr = termin(quelle(), w);
            quelle().exec("UPDATE a1term SET Serie = ? WHERE Lfdnr = ?", {}, {nr, nr});
            return nr;
        };
        const qint64 erst = serie("2024-01-01T09:00:00",
                                  {{"Subject", "Serie"}, {"KdNr", "K7"}, {"KdDat", "Kunden"}, {"AZeit", 15}});
        termin(quelle(), {{"Starttime", "2024-01-02T09:00:00"}, {"Serie", erst}});
        // No source row has the number 99, so there is no pairing to translate it and the value is
        // expected unchanged.
        termin(quelle(), {{"Starttime", "2024-01-03T09:00:00"}, {"Serie", 99}});
        const qint64 gepaart = serie("2024-02-01T09:00:00"); // twin of target 2
        termin(quelle(), {{"Starttime", "2024-02-02T09:00:00"}, {"Serie", gepaart}});
        aufgabe(quelle(), {{"Aufgabe", "Anrufen"}, {"Fortschritt", 50}, {"Prio", "hoch"}});
        const Ergebnis r = lauf({"CheckBox17", "CheckBox26"});
        QCOMPARE(r.art, Ergebnis::Fertig);
        // The count covers matched and appended rows of both stages: five appointments, one of
        // them matched, and one task.
        QCOMPARE(r.termine, 6);
        // Source row 1 becomes target row 3, so its Serie 1 turns into 3, also in the row that
        // follows it. Source row 4 is paired with target row 2, so its Serie 4 turns into 2 in the
        // twin and in the appended row 6.
        QCOMPARE(abbild(ziel(),
                        "SELECT Lfdnr || '|' || COALESCE(KeyField, '') || '|' || Serie || '|' || "
                        "COALESCE(Subject, '') || '|' || COALESCE(KdNr, '') || '|' || "
                        "COALESCE(KdDat, '') || '|' || COALESCE(AZeit, '') FROM a1term WHERE Lfdnr > 1 "
                        "ORDER BY Lfdnr"),
                 QString("2||2||||\n3|3|3|Serie|K7|Kunden|15\n4|4|3||||\n5|5|99||||\n6|6|2||||"));
        // 'leer' makes a null visible: Fortschritt was 50 in the source and is not carried over.
        QCOMPARE(abbild(ziel(),
                        "SELECT Lfdnr || '|' || Aufgabe || '|' || Prio || '|' || COALESCE(Fortschritt, "
                        "'leer') FROM Aufgabe1"),
                 QString("1|Anrufen|hoch|leer"));
    }

    // The alarm rows of an appended row: those of its number and its own origin code.
    void alarme() {
        const qint64 w =
            termin(quelle(), {{"Starttime", "2024-01-01T09:00:00"}, {"TermA", "W"}, {"Alarm", 1}});
        // No origin code is set here. None of this row's alarm rows is expected in the target, not
        // even the one with an empty code.
        const qint64 leer = termin(quelle(), {{"Starttime", "2024-01-02T09:00:00"}, {"Alarm", 1}});
        // Carries the right code but has Alarm switched off, so its alarm rows stay behind.
        const qint64 aus =
            termin(quelle(), {{"Starttime", "2024-01-03T09:00:00"}, {"TermA", "W"}, {"Alarm", 0}});
        const qint64 gleich = termin(quelle(), {{"TermA", "W"}, {"Alarm", 1}});
        termin(ziel(), {{"TermA", "W"}, {"Alarm", 1}}); // twin of `gleich`, without alarm rows
        // Appointments and tasks number apart; the origin code tells their alarm rows apart.
        const qint64 a = aufgabe(quelle(), {{"Lfdnr", 10}, {"Alarm", 1}});
        // Every appointment gets one alarm row per code, and the text names number and code, so a
        // wrongly copied row can be identified from the comparison.
        for (const qint64 nr : {w, leer, aus, gleich}) {
            for (const char* art : {"W", "T", "A", ""})
                alarm(quelle(), nr, art, QStringLiteral("t%1%2").arg(nr).arg(art));
        }
        // A second row with the same number and code: all fitting alarm rows are carried, in their
        // order.
        alarm(quelle(), w, "W", "zweiter");
        alarm(quelle(), a, "A", "aufgabe");
        alarm(quelle(), a, "T", "nicht");
        QCOMPARE(lauf({"CheckBox17", "CheckBox26"}).art, Ergebnis::Fertig);
        // The number has to be looked up, because the appended row does not keep its source
        // number: the twin already occupies number 1 in the target.
        const qint64 zw = AbgleichFixture::wert(ziel(), "SELECT Lfdnr FROM a1term WHERE Starttime = "
                                                        "'2024-01-01T09:00:00'")
                              .toLongLong();
        const qint64 za = AbgleichFixture::wert(ziel(), "SELECT Lfdnr FROM Aufgabe1").toLongLong();
        QCOMPARE(abbild(ziel(), "SELECT TLfdnr || '|' || TermA || '|' || AZeigen || '|' || ADatum || '|' || "
                                "AZeit || '|' || TAwoz FROM a1wterm ORDER BY rowid"),
                 QStringLiteral("%1|W|t%2W|2024-03-12T14:00:00|2024-03-12T14:15:00|3\n"
                                "%1|W|zweiter|2024-03-12T14:00:00|2024-03-12T14:15:00|3\n"
                                "%3|A|aufgabe|2024-03-12T14:00:00|2024-03-12T14:15:00|3")
                     .arg(zw)
                     .arg(w)
                     .arg(za));
        // The source's alarm rows stay as they were.
        QCOMPARE(AbgleichFixture::wert(quelle(), "SELECT COUNT(*) FROM a1wterm").toInt(), 19);
    }

    // A target file without a table of a ticked stage: the message, nothing written.
    void fehlende_tabelle_data() {
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("kasten");
        // The alarm table is listed with both boxes, since either stage needs it.
        QTest::newRow("a1wterm, appointments") << "a1wterm"
                                               << "CheckBox17";
        QTest::newRow("a1wterm, tasks") << "a1wterm"
                                        << "CheckBox26";
        QTest::newRow("a1term") << "a1term"
                                << "CheckBox17";
        QTest::newRow("Aufgabe1") << "Aufgabe1"
                                  << "CheckBox26";
    }
    void fehlende_tabelle() {
        QFETCH(QString, tabelle);
        QFETCH(QString, kasten);
        // This address would be inserted by the address stage, so an empty target address table at
        // the end shows that the check comes before that stage as well.
        f->quellAdresse({{"KdNr", "1"}, {"Name", "Neu"}});
        termin(quelle(), {});
        aufgabe(quelle(), {});
        ziel().exec(QStringLiteral("DROP TABLE \"%1\"").arg(tabelle));
        const Ergebnis r = lauf({"CheckBox9", "CheckBox15", kasten});
        QCOMPARE(r.art, Ergebnis::Meldung);
        QCOMPARE(r.meldung,
                 "Die Zieldatei " + tabelle +
                     " ist nicht vorhanden\nLegen Sie die Datei neu an und führen Sie den Abgleich "
                     "erneut aus.");
        QCOMPARE(f->zielAnzahl(), 0);
        // The dropped table is skipped because counting its rows would fail.
        for (const char* t : {"a1term", "Aufgabe1"})
            if (t != tabelle) QCOMPARE(anzahl(t), 0);
        QVERIFY(!ziel().tableExists("DagPaar"));
    }

    // Batches with a cancel check between them: a cancelled run leaves whole batches, and the next
    // run ends where one uninterrupted run ends.
    void abbruch() {
        // The division is an integer one, so up to three neighbouring rows share a slot: 399, 400
        // and 401 all give hour 133. A run that resumes after row 400 must append 401 although its
        // slot is already taken twice, by rows that are paired.
        quelle().exec("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 1200) "
                      "INSERT INTO a1term (Starttime, Endtime, Notes, Alarm, TermA) SELECT "
                      "strftime('%Y-%m-%dT%H:%M:%S', '2024-01-01', '+' || (i / 3) || ' hours'), "
                      "strftime('%Y-%m-%dT%H:%M:%S', '2024-01-01', '+' || (i / 3 + 1) || ' hours'), "
                      "'n' || i, 1, 'W' FROM z");
        quelle().exec("INSERT INTO a1wterm (TLfdnr, TermA, AZeigen) SELECT Lfdnr, 'W', 'a' FROM a1term");
        // All 300 tasks share one slot, so they stay separate only if paired target rows are left
        // out of the search.
        quelle().exec("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 300) "
                      "INSERT INTO Aufgabe1 (Startzeit, Endzeit, Aufgabe) SELECT '2024-02-01T10:00:00', "
                      "'2024-02-01T11:00:00', 'a' || i FROM z");
        AbbruchNach abbrechen(4);
        // Batches of 100 appointments (ten times the address batch).
        const Ergebnis r = lauf({"CheckBox17", "CheckBox26"}, abgleich::Automatisch, 10, &abbrechen);
        QCOMPARE(r.art, Ergebnis::Abgebrochen);
        // Four batches of 100. Each appointment has one alarm row, so equal counts show that an
        // appointment and its alarm rows are kept together.
        QCOMPARE(anzahl("a1term"), 400);
        QCOMPARE(anzahl("a1wterm"), 400);
        QCOMPARE(anzahl("Aufgabe1"), 0);
        // Runs without a progress object, so nothing cancels it. The first 400 rows are found by
        // their pairings and the remaining 800 are appended.
        QCOMPARE(lauf({"CheckBox17", "CheckBox26"}, abgleich::Automatisch, 10).art, Ergebnis::Fertig);
        QCOMPARE(anzahl("a1term"), 1200);
        QCOMPARE(anzahl("a1wterm"), 1200);
        QCOMPARE(anzahl("Aufgabe1"), 300);
        // Looks for alarm rows whose appointment does not exist, which equal totals alone would
        // not reveal.
        QCOMPARE(AbgleichFixture::wert(ziel(), "SELECT COUNT(*) FROM a1wterm WHERE TLfdnr NOT IN "
                                               "(SELECT Lfdnr FROM a1term)")
                     .toInt(),
                 0);
        const QString nachZwei = zielAbbild();
        QCOMPARE(lauf({"CheckBox17", "CheckBox26"}, abgleich::Automatisch, 10).art, Ergebnis::Fertig);
        QCOMPARE(zielAbbild(), nachZwei);
    }
};

// Unlike QTEST_GUILESS_MAIN, this creates a GUI application object when the build uses Qt Gui or
// Widgets, so the test then needs a working platform plugin.
QTEST_MAIN(TestTerminabgleich)
#include "test_terminabgleich.moc"
