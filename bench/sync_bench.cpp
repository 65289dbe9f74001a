// The synchronisation run on two data folders holding the same addresses and supplement rows, keyed by
// KdNr, a tenth of them changed in the source, every mode "automatisch übertragen"; the source's
// dependent rows (two contacts, a contact person and two sales entries an address, a secondary address
// for a fifth; a new contact for each changed address); the source's appointments, half of them in
// the target already, each with an alarm row. The run goes through the dialog's "&OK", as the user
// starts it, against the same work as plain SQL with both files attached, in one transaction; both
// targets are compared afterwards. Three runs, each into fresh target folders; their medians are
// compared. Besides the time: the longest the window could not react (a thread posting to it every
// 5 ms) and the memory's peak during the run, each with its target.
//   bench_sync [addresses]   (default 100,000)
#include "PingFaden.h"
#include "Ziele.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageDlg.h"
#include "sync/Abgleich.h"
#include "sync/DAbgleich1.h"
#include "sync/Paarung.h"
#include "sync/Zusatzdaten.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

const QString kDatei = QStringLiteral("Kunden");

// The process's CPU seconds: on a loaded machine a steadier figure than the clock on the wall.
double cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString fuellSql(int n) {
    return QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
        .arg(n);
}

void fuelle(db::Database& adr, db::Database& neben, int n) {
    db::Database::Transaction ta(adr), tn(neben);
    adr.exec(QStringLiteral(
                 "INSERT INTO Kunden (Adr1Lfdnr, Firma1, Name, Vorname, Plz, Ort, Strasse, KdNr, Fon1, "
                 "EMail1, Erfasst, Geaendert, Eigene1, GebDat, Umsatz) %1SELECT i, 'Firma ' || i, "
                 "'Name ' || (i % 997), 'Eva', '5' || (i % 9999), 'Köln', 'Lindenstraße ' || (i % 200), "
                 "'K-' || i, '040 ' || i, 'info' || i || '@example.org', '2020-01-01', '2024-06-01', "
                 "'eigen', '1970-01-01', i * 1.5 FROM z")
                 .arg(fuellSql(n)));
    neben.exec(
        QStringLiteral("INSERT INTO Kundenzu (ALfdnr, Adr1Lfdnr, Notiz, WVlGrund, Zeit) %1SELECT i, i, "
                       "'Kunde seit 2020', 'anrufen', '09:00:00' FROM z")
            .arg(fuellSql(n)));
    // Two contacts, one contact person and two sales entries an address; a secondary address for a fifth.
    neben.exec(QStringLiteral("INSERT INTO Kundenko (ALfdnr, Adr1Lfdnr, Art, Text, Bearbeiter, Datum) %1"
                              "SELECT i, i, 'Anruf', 'Kontakt ' || i, 'Anna', '2024-01-01' FROM z "
                              "UNION ALL SELECT i, i, 'Brief', 'Angebot', 'Ben', '2024-02-01' FROM z")
                   .arg(fuellSql(n)));
    neben.exec(QStringLiteral("INSERT INTO Kundenas (ALfdnr, Adr1Lfdnr, Vorname, Name, Fon1) %1SELECT i, i, "
                              "'Max', 'Muster ' || i, '0221 ' || i FROM z")
                   .arg(fuellSql(n)));
    neben.exec(QStringLiteral("INSERT INTO Kundenuz (ALfdnr, Adr1Lfdnr, Datum, Text, Betrag) %1"
                              "SELECT i, i, '2024-03-01', 'Lieferung', i * 2.5 FROM z "
                              "UNION ALL SELECT i, i, '2024-04-01', 'Wartung', 99.9 FROM z")
                   .arg(fuellSql(n)));
    neben.exec(QStringLiteral("INSERT INTO KundenNn (KdLfdnr, Adr1Lfdnr, Firma1, Ort) %1SELECT i, i, "
                              "'Filiale ' || i, 'Bonn' FROM z WHERE i % 5 = 0")
                   .arg(fuellSql(n)));
    neben.exec(QStringLiteral("UPDATE Kundennr SET Nummer = %1").arg(n));
    tn.commit();
    ta.commit();
}

const int kTermine = 5000;

// Appointments `von` .. `bis` (numbers as in the source), each with an alarm row of its own origin.
void termine(db::Database& stamm, int von, int bis) {
    db::Database::Transaction tx(stamm, true);
    stamm.exec(
        QStringLiteral(
            "WITH RECURSIVE z(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM z WHERE i < %2) "
            "INSERT INTO a1term (Lfdnr, Starttime, Endtime, Subject, Notes, User, Alarm, TermA, TPrio) "
            "SELECT i, strftime('%Y-%m-%dT%H:%M:%S', '2024-01-01', '+' || i || ' hours'), "
            "strftime('%Y-%m-%dT%H:%M:%S', '2024-01-01', '+' || i || ' hours', '+30 minutes'), "
            "'Termin ' || i, 'Notiz', 'Anna', 1, 'W', 1 FROM z")
            .arg(von)
            .arg(bis));
    stamm.exec(QStringLiteral("INSERT INTO a1wterm (TLfdnr, ADatum, AZeigen, TermA) SELECT Lfdnr, Starttime, "
                              "'x', 'W' FROM a1term WHERE Lfdnr BETWEEN %1 AND %2")
                   .arg(von)
                   .arg(bis));
    tx.commit();
}

// A target folder with databases 3 to 5 and the address file, filled like the source.
void zielordner(const QString& ordner, int n) {
    QDir().mkpath(ordner);
    db::Database d[3];
    for (int i = 0; i < 3; ++i) {
        d[i].setLocation(QDir(ordner).filePath(QStringLiteral("BVNDaten%1.tdbd").arg(i + 3)));
        d[i].open();
        schema::ensure(d[i], i + 3);
    }
    const QList<schema::TableSpec> defs = schema::adressDateiTables(kDatei);
    for (int i = 0; i < defs.size(); ++i)
        schema::create(i == 0 ? d[2] : d[1], defs[i]);
    fuelle(d[2], d[1], n);
    termine(d[0], 1, kTermine / 2);
}

// The same merge in SQL: the address fields of the merge and the supplement's two, where they differ.
double rohesSql(const QString& ordner, const QString& quelle5, const QString& quelle4, const QString& quelle3,
                const QString& kennung) {
    db::Database d;
    d.setLocation(QDir(ordner).filePath(QStringLiteral("BVNDaten5.tdbd")));
    d.open(true);
    d.attachFile(QStringLiteral("neben"), QDir(ordner).filePath(QStringLiteral("BVNDaten4.tdbd")));
    d.attachFile(QStringLiteral("q"), quelle5);
    d.attachFile(QStringLiteral("qn"), quelle4);
    d.attachFile(QStringLiteral("stamm"), QDir(ordner).filePath(QStringLiteral("BVNDaten3.tdbd")));
    d.attachFile(QStringLiteral("q3"), quelle3);
    { abgleich::Paarung machen(d, QStringLiteral("stamm"), kennung); } // the table, as the run makes it
    const db::FieldDefs felder = d.fieldDefs(kDatei);
    QStringList set, anders;
    for (const abgleich::Feldblock& b : abgleich::feldbloecke()) {
        if (b.zusatz || b.art == abgleich::Art::Keine) continue;
        const QString f =
            db::quoteName(b.eigene ? felder[52 + b.eigene].name : QString::fromLatin1(b.spalte));
        set << QStringLiteral("%1 = s.%1").arg(f);
        anders << QStringLiteral("t.%1 IS NOT s.%1").arg(f);
    }
    QElapsedTimer uhr;
    uhr.start();
    db::Database::Transaction tx(d, true);
    d.exec(QStringLiteral(
               "UPDATE Kunden AS t SET %1, Geaendert = date('now'), WVLDa = s.WVLDa, WVLZeit = s.WVLZeit "
               "FROM q.Kunden AS s WHERE t.KdNr = s.KdNr AND (%2)")
               .arg(set.join(QStringLiteral(", ")), anders.join(QStringLiteral(" OR "))));
    d.exec(QStringLiteral("UPDATE neben.Kundenzu AS t SET WVlGrund = s.WVlGrund, Zeit = s.Zeit "
                          "FROM qn.Kundenzu AS s WHERE t.Adr1Lfdnr = s.Adr1Lfdnr AND "
                          "(t.WVlGrund IS NOT s.WVlGrund OR t.Zeit IS NOT s.Zeit)"));

    // The dependent rows: twins by running and link number merged (a copy's rows need no pairing),
    // the others appended with their pairing.
    { abgleich::Paarung machen(d, QStringLiteral("neben"), kennung); }
    for (const abgleich::Familie& fam : abgleich::familien()) {
        const QString t = kDatei + QLatin1String(fam.endung);
        const QString link = QLatin1String(fam.nummern.front());
        QStringList setF, andersF, kopie;
        for (const abgleich::Feld& f : fam.felder) {
            const QString name = db::quoteName(QLatin1String(f.name));
            kopie << name;
            if (!f.abgleichen) continue;
            setF << QStringLiteral("%1 = s.%1").arg(name);
            andersF << QStringLiteral("t.%1 IS NOT s.%1").arg(name);
        }
        for (const char* nr : fam.nummern)
            kopie << db::quoteName(QLatin1String(nr));
        const QVariantMap kt{{QStringLiteral(":k"), kennung}, {QStringLiteral(":t"), t}};
        d.exec(QStringLiteral("UPDATE neben.%1 AS t SET %2 FROM qn.%1 AS s WHERE t.Lfdnr = s.Lfdnr AND "
                              "t.%3 = s.%3 AND (%4)")
                   .arg(db::quoteName(t), setF.join(QStringLiteral(", ")), db::quoteName(link),
                        andersF.join(QStringLiteral(" OR "))));
        d.exec(QStringLiteral("DROP TABLE IF EXISTS temp.neuF"));
        d.exec(QStringLiteral("CREATE TEMP TABLE neuF AS SELECT s.Lfdnr AS q, row_number() OVER (ORDER BY "
                              "s.Lfdnr) AS r FROM qn.%1 AS s WHERE NOT EXISTS (SELECT 1 FROM neben.%1 AS t "
                              "WHERE t.Lfdnr = s.Lfdnr AND t.%2 = s.%2)")
                   .arg(db::quoteName(t), db::quoteName(link)));
        const qint64 basisF =
            d.scalar(
                 QStringLiteral("SELECT COALESCE((SELECT seq FROM neben.sqlite_sequence WHERE name = ?), 0)"),
                 {}, {t})
                .toLongLong();
        d.exec(QStringLiteral("INSERT INTO neben.%1 (%2) SELECT %2 FROM qn.%1 WHERE Lfdnr IN (SELECT q FROM "
                              "neuF) ORDER BY Lfdnr")
                   .arg(db::quoteName(t), kopie.join(QStringLiteral(", "))));
        d.exec(QStringLiteral("INSERT INTO neben.DagPaar (Quelle, Tabelle, QLfdnr, ZLfdnr) SELECT :k, :t, q, "
                              "%1 + r FROM neuF")
                   .arg(basisF),
               kt);
    }

    // Appointments: the twins by start and end paired and merged, the others appended with their key
    // text, their alarm rows and their pairing.
    const QVariantMap k{{QStringLiteral(":k"), kennung}};
    d.exec(QStringLiteral(
               "INSERT INTO stamm.DagPaar (Quelle, Tabelle, QLfdnr, ZLfdnr) SELECT :k, 'a1term', s.Lfdnr, "
               "(SELECT MIN(t.Lfdnr) FROM stamm.a1term AS t WHERE t.Starttime = s.Starttime AND t.Endtime = "
               "s.Endtime) AS z FROM q3.a1term AS s WHERE z IS NOT NULL"),
           k);
    QStringList terminFelder{QStringLiteral("Notes"),   QStringLiteral("Color"), QStringLiteral("Image"),
                             QStringLiteral("Caption"), QStringLiteral("User"),  QStringLiteral("Art"),
                             QStringLiteral("Alarm"),   QStringLiteral("AZeit"), QStringLiteral("AZEt"),
                             QStringLiteral("TPrio"),   QStringLiteral("TSta"),  QStringLiteral("TAwoz"),
                             QStringLiteral("TermA"),   QStringLiteral("AlZei"), QStringLiteral("THe"),
                             QStringLiteral("KdNr"),    QStringLiteral("KdDat"), QStringLiteral("AArt")};
    QStringList setT, andersT;
    for (const QString& f : terminFelder) {
        setT << QStringLiteral("%1 = s.%1").arg(db::quoteName(f));
        andersT << QStringLiteral("t.%1 IS NOT s.%1").arg(db::quoteName(f));
    }
    d.exec(QStringLiteral("UPDATE stamm.a1term AS t SET %1 FROM q3.a1term AS s, stamm.DagPaar AS p "
                          "WHERE p.Quelle = :k AND p.Tabelle = 'a1term' AND p.QLfdnr = s.Lfdnr AND "
                          "p.ZLfdnr = t.Lfdnr AND (%2)")
               .arg(setT.join(QStringLiteral(", ")), andersT.join(QStringLiteral(" OR "))),
           k);
    d.exec(
        QStringLiteral("CREATE TEMP TABLE neu AS SELECT Lfdnr AS q, row_number() OVER (ORDER BY Lfdnr) AS r "
                       "FROM q3.a1term WHERE Lfdnr NOT IN (SELECT QLfdnr FROM stamm.DagPaar WHERE "
                       "Quelle = :k AND Tabelle = 'a1term')"),
        k);
    const qint64 basis =
        d.scalar(QStringLiteral(
                     "SELECT COALESCE((SELECT seq FROM stamm.sqlite_sequence WHERE name = 'a1term'), 0)"))
            .toLongLong();
    const QString kopiert = QStringLiteral(
        "Starttime, Endtime, Subject, Notes, Color, Image, Caption, User, Art, Serie, Alarm, AZeit, "
        "AZEt, TPrio, TSta, TAwoz, TermA, AlZei, THe, KdNr, KdDat, AArt");
    d.exec(QStringLiteral("INSERT INTO stamm.a1term (%1) SELECT %1 FROM q3.a1term WHERE Lfdnr IN "
                          "(SELECT q FROM neu) ORDER BY Lfdnr")
               .arg(kopiert));
    d.exec(
        QStringLiteral("UPDATE stamm.a1term SET KeyField = CAST(Lfdnr AS TEXT) WHERE Lfdnr > %1").arg(basis));
    d.exec(
        QStringLiteral("INSERT INTO stamm.DagPaar (Quelle, Tabelle, QLfdnr, ZLfdnr) SELECT :k, 'a1term', q, "
                       "%1 + r FROM neu")
            .arg(basis),
        k);
    d.exec(QStringLiteral("INSERT INTO stamm.a1wterm (TLfdnr, ADatum, AZeit, TAwoz, AZeigen, TermA) "
                          "SELECT %1 + n.r, w.ADatum, w.AZeit, w.TAwoz, w.AZeigen, w.TermA FROM neu AS n "
                          "JOIN q3.a1term AS s ON s.Lfdnr = n.q JOIN q3.a1wterm AS w ON w.TLfdnr = s.Lfdnr "
                          "AND w.TermA = s.TermA WHERE s.Alarm = 1 AND s.TermA <> '' ORDER BY n.r, w.rowid")
               .arg(basis));
    tx.commit();
    return double(uhr.nsecsElapsed()) / 1e9;
}

// A target as the comparison sees it: every row the run may write, in a fixed order.
QString abbild(const QString& ordner) {
    db::Database d;
    d.setLocation(QDir(ordner).filePath(QStringLiteral("BVNDaten5.tdbd")));
    d.open(true);
    d.attachFile(QStringLiteral("neben"), QDir(ordner).filePath(QStringLiteral("BVNDaten4.tdbd")));
    d.attachFile(QStringLiteral("stamm"), QDir(ordner).filePath(QStringLiteral("BVNDaten3.tdbd")));
    QStringList zeilen;
    auto lesen = [&](const QString& tabelle, const QString& ordnung) {
        const db::FieldDefs defs = d.fieldDefs(
            tabelle.section('.', -1), tabelle.contains('.') ? tabelle.section('.', 0, 0) : QString());
        QStringList spalten;
        // An empty number or flag reads as 0, so it compares as one.
        for (const db::FieldDef& f : defs)
            if (f.type != db::FieldType::Blob)
                spalten << QStringLiteral("COALESCE(%1, %2)")
                               .arg(db::quoteName(f.name),
                                    f.type == db::FieldType::String || f.type == db::FieldType::Memo ||
                                            f.type == db::FieldType::Date ||
                                            f.type == db::FieldType::DateTime || f.type == db::FieldType::Time
                                        ? QStringLiteral("''")
                                        : QStringLiteral("0"));
        db::RowStream r(d, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                               .arg(spalten.join(QStringLiteral(" || '|' || ")), tabelle, ordnung));
        while (r.next())
            zeilen << tabelle + QLatin1Char(':') + r.asString(0);
    };
    lesen(QStringLiteral("Kunden"), QStringLiteral("Lfdnr"));
    lesen(QStringLiteral("neben.Kundenzu"), QStringLiteral("Adr1Lfdnr"));
    for (const char* t : {"Kundenko", "Kundenas", "Kundenuz", "KundenNn"})
        lesen(QStringLiteral("neben.") + QLatin1String(t), QStringLiteral("Lfdnr"));
    lesen(QStringLiteral("neben.DagPaar"), QStringLiteral("Tabelle, QLfdnr, ZLfdnr"));
    lesen(QStringLiteral("stamm.a1term"), QStringLiteral("Lfdnr"));
    lesen(QStringLiteral("stamm.a1wterm"), QStringLiteral("TLfdnr, TermA, rowid"));
    lesen(QStringLiteral("stamm.DagPaar"), QStringLiteral("Tabelle, QLfdnr"));
    return zeilen.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    bench::PingFaden ping;
    CoreFixture f;
    f.openAll();
    CreateAdressDatei(kDatei);
    db::Database& adr = *db::Database::byAlias(QStringLiteral("ADRESSE"));
    db::Database& neben = *db::Database::byAlias(QStringLiteral("NEBENDAT"));
    fuelle(adr, neben, n);
    // A tenth changed in the source: a name and the supplement's reason.
    adr.exec(
        QStringLiteral("UPDATE Kunden SET Name = Name || ' neu', Umsatz = Umsatz + 1 WHERE Lfdnr % 10 = 0"));
    neben.exec(QStringLiteral("UPDATE Kundenzu SET WVlGrund = 'schreiben' WHERE Adr1Lfdnr % 10 = 0"));
    neben.exec(
        QStringLiteral("INSERT INTO Kundenko (ALfdnr, Adr1Lfdnr, Art, Text, Bearbeiter, Datum, Gruppe, "
                       "Name) %1SELECT i, i, 'Besuch', 'neu', 'Anna', '2024-07-01', 'A', 'N' FROM z "
                       "WHERE i % 10 = 0")
            .arg(fuellSql(n)));
    db::Database& stamm = *db::Database::byAlias(QStringLiteral("ADRDAT"));
    termine(stamm, 1, kTermine);
    QMap<int, int> modi;
    for (int i = 1; i <= 80; ++i)
        modi.insert(i, abgleich::Automatisch);
    abgleich::schreibeModi(*db::Database::byAlias(QStringLiteral("A1DAT")), modi);

    std::vector<qint64> schluessel;
    for (qint64 i = 1; i <= n; ++i)
        schluessel.push_back(i);
    // Three runs, each into fresh target folders and each followed by its plain SQL: a run of a few
    // seconds swings by a third with the machine, so the medians are compared.
    struct Lauf {
        double sync, syncCpu, roh, rohCpu, stall, spitze;
        bool gleich;
    };
    std::vector<Lauf> laeufe;
    for (int lauf = 1; lauf <= 3; ++lauf) {
        const QString ziel = f.path(QStringLiteral("ziel%1").arg(lauf)),
                      rohOrdner = f.path(QStringLiteral("roh%1").arg(lauf));
        zielordner(ziel, n);
        zielordner(rohOrdner, n);
        abgleich::Einstellungen e;
        e.pfad = ziel;
        e.angekreuzt = {QStringLiteral("CheckBox9"),  QStringLiteral("CheckBox15"),
                        QStringLiteral("CheckBox17"), QStringLiteral("CheckBox16"),
                        QStringLiteral("CheckBox18"), QStringLiteral("CheckBox19"),
                        QStringLiteral("CheckBox13")};
        TDAbgleich1 dialog(kDatei, schluessel);
        dialog.show();
        dialog.setzeEinstellungen(e);
        ui::testing::MessageScript meldungen;
        QCoreApplication::processEvents();

        ping.reset();
        malloc_trim(0); // what the bench's own reading of the last run's folders freed is not the run's
        bench::spitzeZuruecksetzen();
        QElapsedTimer uhr;
        uhr.start();
        const double cpu0 = cpu();
        dialog.BtnSp1Click();
        Lauf l{};
        l.sync = double(uhr.nsecsElapsed()) / 1e9;
        l.syncCpu = cpu() - cpu0;
        l.stall = ping.groessteMs();
        l.spitze = bench::speicherMb("VmHWM:");
        if (!meldungen.texts().isEmpty()) {
            for (const ui::testing::ShownMessage& m : meldungen.shown())
                fprintf(stderr, "sync said: %s\n%s\n", qPrintable(m.text), qPrintable(m.details));
            return 1;
        }
        const double cpu1 = cpu();
        l.roh = rohesSql(rohOrdner, adr.location(), neben.location(), stamm.location(),
                         abgleich::Paarung::ordnerKennung(stamm));
        l.rohCpu = cpu() - cpu1;
        const QString a = abbild(ziel), b = abbild(rohOrdner);
        l.gleich = a == b;
        if (!l.gleich) {
            const QStringList x = a.split('\n'), y = b.split('\n');
            for (int i = 0; i < std::min(x.size(), y.size()); ++i)
                if (x[i] != y[i]) {
                    fprintf(stderr, "first difference:\n sync: %s\n  SQL: %s\n", qPrintable(x[i]),
                            qPrintable(y[i]));
                    break;
                }
        }
        printf(
            "run %d: sync %.3f s (CPU %.3f s), plain SQL %.3f s (CPU %.3f s, with its setup), stall %.1f ms, "
            "peak %.1f MB, targets equal: %s\n",
            lauf, l.sync, l.syncCpu, l.roh, l.rohCpu, l.stall, l.spitze, l.gleich ? "yes" : "NO");
        fflush(stdout);
        laeufe.push_back(l);
    }
    const auto median = [&](double Lauf::*feld) {
        std::vector<double> v;
        for (const Lauf& l : laeufe)
            v.push_back(l.*feld);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto groesstes = [&](double Lauf::*feld) {
        double g = 0;
        for (const Lauf& l : laeufe)
            g = std::max(g, l.*feld);
        return g;
    };
    const bool gleich = std::all_of(laeufe.begin(), laeufe.end(), [](const Lauf& l) { return l.gleich; });
    const double sync = median(&Lauf::sync), roh = median(&Lauf::roh);
    printf("sync (%d addresses, %d appointments), median of 3: %.3f s\n", n, kTermine, sync);
    printf("plain SQL (both files attached, one transaction), median of 3: %.3f s\n", roh);
    printf("CPU, median of 3: sync %.3f s, plain SQL %.3f s (with the plain SQL's setup)\n",
           median(&Lauf::syncCpu), median(&Lauf::rohCpu));
    printf("targets equal: %s\n", gleich ? "yes" : "NO");
    const double stall = groesstes(&Lauf::stall), spitze = groesstes(&Lauf::spitze);
    // The targets of a command over all listed rows: time within 3x the plain SQL; the window answers
    // within 100 ms (250 ms under the load script); memory within 250 MB.
    bench::Ziele ziele;
    ziele.ratio(QStringLiteral("sync"), sync / roh, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("sync"), stall);
    ziele.rss(QStringLiteral("sync, peak"), spitze);
    ziele.schluss();
    return gleich ? 0 : 1;
}
