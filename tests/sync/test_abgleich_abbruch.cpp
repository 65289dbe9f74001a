// A synchronisation with dependent rows, appointments, tasks and alarm rows killed at twenty points:
// both folders stay sound (no link or customer number twice, counters at or above the numbers in use,
// every dependent row, alarm row and pairing with its row, the source changed only in its next
// customer number), and the next run leaves the target as one uninterrupted run does. The run is this
// program itself, started with "--helfer <source folder> <target folder>".
#include "platform/db/RowStream.h"
#include "sync/AbgleichFixture.h"
#include "sync/Folgedaten.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// The run as another workstation would do it: plain connections on the two folders' files.
int helfer(const QString& quellOrdner, const QString& zielOrdner) {
    db::Database adressen, stamm;
    adressen.setLocation(QDir(quellOrdner).filePath("BVNDaten5.tdbd"));
    adressen.open(true);
    // Attached as "neben" so that one connection reaches the tables of both files.
    adressen.attachFile("neben", QDir(quellOrdner).filePath("BVNDaten4.tdbd"));
    stamm.setLocation(QDir(quellOrdner).filePath("BVNDaten3.tdbd"));
    stamm.open(true);
    abgleich::Quelle q;
    q.adressen = &adressen;
    q.stamm = &stamm;
    q.datei = "Kunden";
    q.modi.fill(abgleich::Automatisch);
    // The keys are the numbers 1 up to the highest rowid, so this relies on rows stored without
    // gaps, as the setup inserts them. An empty Kunden gives NULL, hence 0, and the list stays
    // empty.
    const qint64 n = adressen.scalar("SELECT MAX(rowid) FROM Kunden").toLongLong();
    for (qint64 i = 1; i <= n; ++i)
        q.schluessel.push_back(i);
    abgleich::Einstellungen e;
    e.pfad = zielOrdner;
    e.angekreuzt = {"CheckBox11", "CheckBox15", "CheckBox25", "CheckBox17", "CheckBox26",
                    "CheckBox16", "CheckBox18", "CheckBox19", "CheckBox13"};
    Antworten fragen;
    abgleich::Folgedaten folge;
    const abgleich::Ergebnis r = abgleich::laufNach(e, q, fragen, folge, nullptr, 40);
    // Any outcome but Fertig becomes exit code 1. The text goes to stderr, which lauf() forwards,
    // so the reason shows up in the test's own output.
    if (r.art != abgleich::Ergebnis::Fertig) {
        fprintf(stderr, "%s %s\n", qPrintable(r.meldung), qPrintable(r.details));
        return 1;
    }
    return 0;
}

// QFile::copy does not overwrite an existing file, hence the remove first. Files with another
// suffix, such as a journal beside a database, stay behind, so connections that wrote to the
// folder should be closed before it is copied.
void kopiere(const QString& von, const QString& nach) {
    QDir().mkpath(nach);
    for (const QString& f : QDir(von).entryList({"*.tdbd"}, QDir::Files)) {
        QFile::remove(QDir(nach).filePath(f));
        QFile::copy(QDir(von).filePath(f), QDir(nach).filePath(f));
    }
}

// Takes the first column of each row as one line; no rows give an empty string. The queries build
// that column with ||, where a single NULL operand turns the whole line into NULL, so nullable
// columns need COALESCE.
QString abbild(db::Database& d, const QString& sql) {
    QStringList zeilen;
    db::RowStream r(d, sql);
    while (r.next())
        zeilen << r.asString(0);
    return zeilen.join('\n');
}

} // namespace

// Fills a source and a target through the fixture, keeps the target as a template, and runs this
// program as a child process on copies of it. What a run left behind is judged by SQL checks and
// by the text snapshots of ziel() and quelle().
class TestAbgleichAbbruch : public QObject {
    Q_OBJECT
    std::unique_ptr<AbgleichFixture> f;

    // Returns the child's exit code, -1 if it was killed and -2 if it never started. A negative
    // killNachMs means no kill.
    int lauf(const QString& ziel, int killNachMs = -1) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {"--helfer", f->path("daten"), ziel});
        if (!p.waitForStarted()) return -2;
        // With 0 ms the child is killed practically at once. One that ends before the time is up
        // is not killed; the later wait then returns immediately and its real exit code is
        // returned.
        if (killNachMs >= 0 && !p.waitForFinished(killNachMs)) {
            p.kill();
            // The process must be gone before the caller opens the folder, otherwise it could
            // still hold the files.
            p.waitForFinished();
            return -1;
        }
        p.waitForFinished(120000);
        return p.exitCode();
    }
    // The target as the comparison sees it: everything but the drawn customer numbers.
    // The day of the run stands as one word: the runs compared may lie on both sides of midnight.
    static QString ziel(const QString& ordner) {
        db::Database d;
        d.setLocation(QDir(ordner).filePath("BVNDaten5.tdbd"));
        d.open(true);
        d.attachFile("neben", QDir(ordner).filePath("BVNDaten4.tdbd"));
        d.attachFile("stamm", QDir(ordner).filePath("BVNDaten3.tdbd"));
        // Row numbers are part of the text, so a resumed run must also assign the same Lfdnr and
        // links. Sorting keeps storage order out of the comparison, except for a1wterm, which is
        // read by rowid. Yesterday counts as Lauftag too: a row stamped at 23:59 and read at 00:01
        // still compares equal. DagPaar is read without an existence test, so this suits folders
        // after a completed run.
        return abbild(d,
                      "SELECT Lfdnr || '|' || Name || '|' || COALESCE(Ort, '') || '|' || Adr1Lfdnr || '|' || "
                      "CASE WHEN Geaendert IN (date('now', 'localtime'), date('now', 'localtime', '-1 day')) "
                      "THEN 'Lauftag' ELSE COALESCE(Geaendert, '') END FROM Kunden ORDER BY Lfdnr") +
               abbild(d, "SELECT Adr1Lfdnr || '|' || COALESCE(WVlGrund, '') || '|' || COALESCE(Notiz, '') "
                         "FROM neben.Kundenzu ORDER BY Adr1Lfdnr") +
               abbild(d, "SELECT Nummer FROM neben.Kundennr") +
               abbild(d, "SELECT Lfdnr || '|' || Adr1Lfdnr || '|' || ALfdnr || '|' || COALESCE(Art, '') FROM "
                         "neben.Kundenko ORDER BY Lfdnr") +
               abbild(d, "SELECT Lfdnr || '|' || Adr1Lfdnr || '|' || COALESCE(Name, '') FROM neben.Kundenas "
                         "ORDER BY Lfdnr") +
               abbild(d, "SELECT Lfdnr || '|' || KdLfdnr || '|' || COALESCE(Firma1, '') FROM neben.KundenNn "
                         "ORDER BY Lfdnr") +
               abbild(d,
                      "SELECT Lfdnr || '|' || Adr1Lfdnr || '|' || COALESCE(Betrag, '') FROM neben.Kundenuz "
                      "ORDER BY Lfdnr") +
               abbild(d, "SELECT Tabelle || '|' || QLfdnr || '|' || ZLfdnr FROM neben.DagPaar "
                         "ORDER BY Tabelle, QLfdnr, ZLfdnr") +
               abbild(d,
                      "SELECT Lfdnr || '|' || COALESCE(KeyField, '') || '|' || Starttime || '|' || "
                      "COALESCE(Notes, '') || '|' || COALESCE(TermA, '') FROM stamm.a1term ORDER BY Lfdnr") +
               abbild(d,
                      "SELECT Lfdnr || '|' || Startzeit || '|' || COALESCE(Aufgabe, '') FROM stamm.Aufgabe1 "
                      "ORDER BY Lfdnr") +
               abbild(d,
                      "SELECT TLfdnr || '|' || TermA || '|' || AZeigen FROM stamm.a1wterm ORDER BY rowid") +
               abbild(d, "SELECT Tabelle || '|' || QLfdnr || '|' || ZLfdnr FROM stamm.DagPaar "
                         "ORDER BY Tabelle, QLfdnr");
    }
    QString quelle() {
        // Reads through the fixture's own connections, which stay open while the children run. The
        // next customer number in a1stamm1 is left out because a run may advance it.
        return abbild(f->eigen("ADRESSE"), "SELECT Lfdnr || Name || COALESCE(Ort, '') || KdNr FROM Kunden") +
               abbild(f->eigen("NEBENDAT"), "SELECT Adr1Lfdnr || WVlGrund FROM Kundenzu") +
               abbild(f->eigen("ADRDAT"), "SELECT Lfdnr || Notes FROM a1term") +
               abbild(f->eigen("ADRDAT"), "SELECT TLfdnr || TermA FROM a1wterm") +
               abbild(f->eigen("NEBENDAT"), "SELECT Lfdnr || Adr1Lfdnr || Art FROM Kundenko");
    }

private slots:
    void abbrechen() {
        f = std::make_unique<AbgleichFixture>();
        // 600 addresses, every other one in the target already; every third with a supplement row.
        db::Database& a = f->eigen("ADRESSE");
        a.exec("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 600) "
               "INSERT INTO Kunden (Name, Ort, KdNr, Adr1Lfdnr) SELECT 'N' || i, 'neu ' || i, 'S' || i, i "
               "FROM z");
        f->eigen("NEBENDAT")
            .exec("WITH RECURSIVE z(i) AS (SELECT 3 UNION ALL SELECT i + 3 FROM z WHERE i < 600) "
                  "INSERT INTO Kundenzu (Adr1Lfdnr, ALfdnr, WVlGrund, Notiz) SELECT i, i, 'grund ' || i, 'n' "
                  "FROM z");
        // N2, N4 up to N600 exist on both sides, but with different links: N2 has 2 in the source
        // and 1002 here. A dependent row copied with its source link would therefore point at no
        // target address.
        f->z5->exec("WITH RECURSIVE z(i) AS (SELECT 2 UNION ALL SELECT i + 2 FROM z WHERE i < 600) "
                    "INSERT INTO Kunden (Name, Ort, KdNr, Adr1Lfdnr) SELECT 'N' || i, 'alt', 'T' || i, i + "
                    "1000 FROM z");
        // Multiples of 6 are both even and divisible by 3, so these 100 addresses have a
        // supplement row on both sides.
        f->z4->exec(
            "WITH RECURSIVE z(i) AS (SELECT 6 UNION ALL SELECT i + 6 FROM z WHERE i < 600) "
            "INSERT INTO Kundenzu (Adr1Lfdnr, ALfdnr, WVlGrund) SELECT i + 1000, i + 1000, 'alt' FROM z");
        // The highest link inserted above is 600 + 1000, so the counter starts exactly at the
        // highest number in use.
        f->z4->exec("UPDATE Kundennr SET Nummer = 1600");
        // Dependent rows: two contacts an address, a contact person every other, a sales entry every
        // third, a secondary address every fifth; matched addresses have a contact in the target.
        db::Database& neben = f->eigen("NEBENDAT");
        const char* bis600 = "WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 600) ";
        neben.exec(QString(bis600) +
                   "INSERT INTO Kundenko (Adr1Lfdnr, ALfdnr, Art) SELECT i, i, 'k' || i FROM z "
                   "UNION ALL SELECT i, i, 'l' || i FROM z");
        neben.exec(QString(bis600) + "INSERT INTO Kundenas (Adr1Lfdnr, ALfdnr, Name) SELECT i, i, 'a' || i "
                                     "FROM z WHERE i % 2 = 0");
        neben.exec(QString(bis600) + "INSERT INTO Kundenuz (Adr1Lfdnr, ALfdnr, Betrag) SELECT i, i, i * 1.5 "
                                     "FROM z WHERE i % 3 = 0");
        // KundenNn hangs on its address by KdLfdnr, unlike the other dependent tables, and so gets
        // its own check further down.
        neben.exec(QString(bis600) +
                   "INSERT INTO KundenNn (KdLfdnr, Adr1Lfdnr, Firma1) SELECT i, i, 'n' || i "
                   "FROM z WHERE i % 5 = 0");
        // The bound tests i + 4 because steps of 4 from 2 never land on 600. Testing i < 600 would
        // let 598 produce 602, whose link 1602 belongs to no address.
        f->z4->exec("WITH RECURSIVE z(i) AS (SELECT 2 UNION ALL SELECT i + 4 FROM z WHERE i + 4 <= 600) "
                    "INSERT INTO Kundenko (Adr1Lfdnr, ALfdnr, Art) SELECT i + 1000, i + 1000, 'alt' FROM z");
        // 900 appointments, three to a slot, every third one's slot in the target already; alarm rows
        // of every origin; 300 tasks with their alarm rows.
        db::Database& stamm = f->eigen("ADRDAT");
        // Integer division makes the slots: i = 3, 4 and 5 all start at 01:00 and end at 02:00.
        // The first slot holds just 1 and 2.
        const char* zeiten = "strftime('%Y-%m-%dT%H:%M:%S', '2024-01-01', '+' || (i / 3) || ' hours'), "
                             "strftime('%Y-%m-%dT%H:%M:%S', '2024-01-01', '+' || (i / 3 + 1) || ' hours')";
        // arg() replaces %1 but leaves "i % 4" and "i % 5" alone, because a space follows the
        // percent sign. Row 6 gets an alarm and 'T', row 5 an alarm and an empty TermA, row 8 no
        // alarm and 'W'.
        stamm.exec(
            QString("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 900) "
                    "INSERT INTO a1term (Starttime, Endtime, Notes, Alarm, TermA) SELECT %1, 'n' || i, "
                    "i % 4 > 0, CASE i % 5 WHEN 0 THEN '' WHEN 1 THEN 'T' ELSE 'W' END FROM z")
                .arg(zeiten));
        // The cross join gives every appointment three alarm rows, whatever its own Alarm and
        // TermA say: 2700 rows for 900 appointments.
        stamm.exec(
            "INSERT INTO a1wterm (TLfdnr, TermA, AZeigen) SELECT Lfdnr, a.c, 'a' || Lfdnr FROM a1term, "
            "(SELECT 'W' AS c UNION ALL SELECT 'T' UNION ALL SELECT '') AS a");
        stamm.exec("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 300) "
                   "INSERT INTO Aufgabe1 (Startzeit, Endzeit, Aufgabe, Alarm) SELECT '2024-02-01T10:00:00', "
                   "'2024-02-01T11:00:00', 'a' || i, 1 FROM z");
        // 'A' marks the alarm row of a task. TLfdnr alone does not tell whether a number means a
        // task or an appointment, so the check below chooses the table by TermA.
        stamm.exec("INSERT INTO a1wterm (TLfdnr, TermA, AZeigen) SELECT Lfdnr, 'A', 'x' FROM Aufgabe1");
        // Steps of 9 hit every third slot: 3 is hour 1, 12 is hour 4. The last value, 903, falls
        // in hour 301, one past the source's last slot.
        f->z3->exec(QString("WITH RECURSIVE z(i) AS (SELECT 3 UNION ALL SELECT i + 9 FROM z WHERE i < 900) "
                            "INSERT INTO a1term (Starttime, Endtime, Notes) SELECT %1, 'alt' FROM z")
                        .arg(zeiten));
        // Closes the target's connections before its files are copied as the template.
        f->z5.reset();
        f->z4.reset();
        f->z3.reset();
        const QString vorlage = f->path("vorlage");
        kopiere(f->ziel(), vorlage);
        const QString quelleVorher = quelle();

        // One uninterrupted run.
        QElapsedTimer uhr;
        uhr.start();
        // Exactly 1 is expected: the run has to report the refusal itself, while a database
        // exception would end the helper with 2.
        QCOMPARE(lauf(f->path("einmal")), 1); // no target there: refused
        kopiere(vorlage, f->path("einmal"));
        uhr.restart();
        QCOMPARE(lauf(f->path("einmal")), 0);
        // Measures the complete run alone, since the clock was restarted after the refused one.
        // The kill times are drawn from this duration.
        const int dauer = int(uhr.elapsed());
        const QString soll = ziel(f->path("einmal"));
        // N2 had 'alt' in the template, so this proves that the reference run really carried
        // source data over. Otherwise the later comparisons could agree on an unchanged target.
        QVERIFY(soll.contains("|neu 2|"));

        // The fixed seed repeats the same random sequence, though the resulting times still scale
        // with the measured duration.
        QRandomGenerator zufall(28);
        for (int punkt = 0; punkt < 20; ++punkt) {
            const QString ordner = f->path(QString("z%1").arg(punkt));
            kopiere(vorlage, ordner);
            // For a duration of 400 ms the kill falls between 0 and 449 ms, so a run may also
            // finish first. The result is ignored because the checks must hold either way.
            lauf(ordner, int(zufall.bounded(dauer + 50)));
            // Both folders sound.
            for (const QString& datei :
                 {QDir(ordner).filePath("BVNDaten3.tdbd"), QDir(ordner).filePath("BVNDaten4.tdbd"),
                  QDir(ordner).filePath("BVNDaten5.tdbd"), f->path("daten/BVNDaten3.tdbd")}) {
                db::Database d;
                d.setLocation(datei);
                d.open(true);
                QCOMPARE(d.scalar("PRAGMA integrity_check").toString(), QString("ok"));
            }
            db::Database d;
            d.setLocation(QDir(ordner).filePath("BVNDaten5.tdbd"));
            d.open(true);
            d.attachFile("neben", QDir(ordner).filePath("BVNDaten4.tdbd"));
            d.attachFile("stamm", QDir(ordner).filePath("BVNDaten3.tdbd"));
            // COUNT(DISTINCT) skips NULL, so a difference of 0 rules out missing links as well as
            // double ones. The NOT IN checks below depend on that: with a NULL in the subquery
            // they would never report a row.
            QCOMPARE(d.scalar("SELECT COUNT(*) - COUNT(DISTINCT Adr1Lfdnr) FROM Kunden").toInt(), 0);
            // Every dependent row belongs to a target address.
            for (const char* t : {"Kundenko", "Kundenas", "Kundenuz"}) {
                // Lists the strays as row number/link instead of counting them, so that the
                // failure message names them.
                const QString fremd =
                    abbild(d, QString("SELECT Lfdnr || '/' || Adr1Lfdnr FROM neben.%1 WHERE "
                                      "Adr1Lfdnr NOT IN (SELECT Adr1Lfdnr FROM Kunden)")
                                  .arg(t));
                QVERIFY2(fremd.isEmpty(), qPrintable(QString(t) + ": " + fremd));
            }
            QCOMPARE(
                d.scalar("SELECT COUNT(*) FROM neben.KundenNn WHERE KdLfdnr NOT IN (SELECT Adr1Lfdnr FROM "
                         "Kunden)")
                    .toInt(),
                0);
            // A run killed early may have left no pairing table, and then there is nothing to
            // check.
            if (d.tableExists("DagPaar", "neben"))
                for (const char* t : {"Kundenko", "Kundenas", "Kundenuz", "KundenNn"})
                    QCOMPARE(d.scalar(QString("SELECT COUNT(*) FROM neben.DagPaar WHERE Tabelle = '%1' AND "
                                              "ZLfdnr NOT IN (SELECT Lfdnr FROM neben.%1)")
                                          .arg(t))
                                 .toInt(),
                             0);
            // Every alarm row belongs to its appointment or task, every pairing to its row.
            QCOMPARE(
                d.scalar("SELECT COUNT(*) FROM stamm.a1wterm WHERE CASE TermA WHEN 'A' THEN TLfdnr NOT IN "
                         "(SELECT Lfdnr FROM stamm.Aufgabe1) ELSE TLfdnr NOT IN (SELECT Lfdnr FROM "
                         "stamm.a1term) END")
                    .toInt(),
                0);
            // The setup gives its appointments no KeyField, so a filled one marks a row written by
            // a run. Finding such a row without a pairing would mean that the two were not stored
            // together.
            if (d.tableExists("DagPaar", "stamm")) {
                QCOMPARE(
                    d.scalar(
                         "SELECT COUNT(*) FROM stamm.DagPaar WHERE CASE Tabelle WHEN 'a1term' THEN ZLfdnr "
                         "NOT IN (SELECT Lfdnr FROM stamm.a1term) ELSE ZLfdnr NOT IN (SELECT Lfdnr FROM "
                         "stamm.Aufgabe1) END")
                        .toInt(),
                    0);
                // An appended row is never left without its pairing.
                QCOMPARE(
                    d.scalar("SELECT COUNT(*) FROM stamm.a1term WHERE KeyField IS NOT NULL AND Lfdnr NOT IN "
                             "(SELECT ZLfdnr FROM stamm.DagPaar WHERE Tabelle = 'a1term')")
                        .toInt(),
                    0);
            }
            QCOMPARE(d.scalar("SELECT COUNT(*) - COUNT(DISTINCT KdNr) FROM Kunden").toInt(), 0);
            // Counter and highest link start out equal at 1600, so a new address stored ahead of
            // its counter would show here at once.
            QVERIFY(d.scalar("SELECT Nummer >= (SELECT MAX(Adr1Lfdnr) FROM Kunden) FROM neben.Kundennr")
                        .toBool());
            // The setup's customer numbers start with S or T, so the remaining ones were drawn by
            // a run. The cast compares them as numbers, as text would put 999 above 1000. With
            // none drawn yet the result is 0.
            const qint64 hoechste = d.scalar("SELECT COALESCE(MAX(CAST(KdNr AS INTEGER)), 0) FROM Kunden "
                                             "WHERE KdNr NOT GLOB '[A-Z]*'")
                                        .toLongLong();
            // Strictly greater, because IKdNr is the next number to hand out. The source is not
            // reset between rounds, so the counter carries on from run to run; that is why ziel()
            // leaves the customer numbers out.
            QVERIFY(f->eigen("ADRDAT").scalar("SELECT IKdNr FROM a1stamm1").toLongLong() > hoechste);
            QCOMPARE(quelle(), quelleVorher);
            d.close();
            // The next run finishes the work as one run would have done it.
            QCOMPARE(lauf(ordner), 0);
            // Equality with the uninterrupted run shows that the second run neither repeated nor
            // skipped work of the killed one.
            QCOMPARE(ziel(ordner), soll);
        }
    }
};

int main(int argc, char** argv) {
    // The helper branch must come before the test setup, or the child would start the whole test
    // again. It gets by with a QCoreApplication as it shows no windows.
    if (argc > 3 && qstrcmp(argv[1], "--helfer") == 0) {
        QCoreApplication app(argc, argv);
        try {
            return helfer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        } catch (const db::Error& e) {
            fprintf(stderr, "%s\n", qPrintable(e.message()));
            // Kept apart from 1, which stands for a run that ended with a message of its own.
            return 2;
        }
    }
    QApplication app(argc, argv);
    TestAbgleichAbbruch t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_abgleich_abbruch.moc"
