#include "records/Neuverknuepfung.h"

#include "core/AdressDatei.h"
#include "core/Datenbanken.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/Sql.h"

#include <iterator>
#include <memory>

namespace nebensync {

namespace {

// A dependent table: its suffix and how its rows follow their address.
struct Neben {
    const char* suffix;
    bool zweiSpalten; // also found by ALfdnr (rows whose two link columns disagree)
    bool alfdnr;      // has ALfdnr, written with the new number
    bool eineZeile;   // one row per address (the supplement): a row of no address never joins one
};
const Neben kNebenTabellen[] = {{"as", true, true, false},  {"do", true, true, false},
                                {"ko", true, true, false},  {"Nn", false, false, false},
                                {"uz", false, true, false}, {"zu", false, true, true}};

QString neben(const QString& tabelle) {
    return db::quoteName(NebenSchema()) + QLatin1Char('.') + db::quoteName(tabelle);
}

} // namespace

QStringList fehlendeTabellen(const QString& datei) {
    db::Database& d = OffeneDatenbank("NEBENDAT");
    QStringList fehlen;
    for (const Neben& n : kNebenTabellen)
        if (!d.tableExists(datei + QLatin1String(n.suffix))) fehlen << datei + QLatin1String(n.suffix);
    if (!d.tableExists(datei + QStringLiteral("nr"))) fehlen << datei + QStringLiteral("nr");
    return fehlen;
}

Ergebnis verknuepfeNeu(const QString& datei, db::Progress* fortschritt) {
    Ergebnis e;
    // Both files on one connection, so that one transaction covers the main table and its rows.
    const auto verbunden = VerbundeneAdressDatenbanken();
    db::Database& d = *verbunden;
    const QString haupt = QStringLiteral("main.") + db::quoteName(datei);

    QStringList schritte;
    // Each address's new link number: its key; the address with key 1 keeps its number unless another
    // address has that number as its key.
    schritte << QStringLiteral(
                    "CREATE TEMP TABLE bv_ziel (Lfdnr INTEGER PRIMARY KEY, alt INTEGER, neu INTEGER)")
             << QStringLiteral("INSERT INTO temp.bv_ziel (Lfdnr, alt, neu) SELECT m.Lfdnr, m.Adr1Lfdnr, "
                               "CASE WHEN m.Lfdnr = 1 AND NOT EXISTS (SELECT 1 FROM %1 AS o WHERE o.Lfdnr = "
                               "m.Adr1Lfdnr AND o.Lfdnr <> 1) THEN m.Adr1Lfdnr ELSE m.Lfdnr END FROM %1 AS m")
                    .arg(haupt)
             << QStringLiteral("CREATE INDEX temp.bv_ziel_alt ON bv_ziel (alt)")
             // Where the rows under an old number go: to the address that owns the number (the one whose
             // key it is, else the lowest key among those carrying it), unless that one keeps it.
             << QStringLiteral("CREATE TEMP TABLE bv_umzug (alt INTEGER PRIMARY KEY, neu INTEGER NOT NULL)")
             << QStringLiteral(
                    "INSERT INTO temp.bv_umzug (alt, neu) SELECT z.alt, z.neu FROM temp.bv_ziel AS z "
                    "WHERE z.alt >= 1 AND z.neu IS NOT z.alt AND z.Lfdnr = COALESCE("
                    "(SELECT y.Lfdnr FROM temp.bv_ziel AS y WHERE y.alt = z.alt AND y.Lfdnr = z.alt), "
                    "(SELECT MIN(y.Lfdnr) FROM temp.bv_ziel AS y WHERE y.alt = z.alt))");
    // A supplement row under a number that an address takes from now on, left there by an address
    // gone since, would stand in for that address's own row: it belongs to no address and goes.
    QStringList fremde;
    for (const Neben& n : kNebenTabellen)
        if (n.eineZeile)
            fremde << QStringLiteral("DELETE FROM %1 WHERE Adr1Lfdnr IN (SELECT z.neu FROM temp.bv_ziel AS z "
                                     "WHERE z.neu IS NOT z.alt) AND Adr1Lfdnr NOT IN (SELECT alt FROM "
                                     "temp.bv_umzug) AND Adr1Lfdnr NOT IN (SELECT alt FROM temp.bv_ziel "
                                     "WHERE alt IS NOT NULL)")
                          .arg(neben(datei + QLatin1String(n.suffix)));
    const int ersteFremde = int(schritte.size());
    schritte << fremde;
    const int anfang = int(schritte.size());
    schritte << QStringLiteral(
                    "UPDATE %1 AS t SET Adr1Lfdnr = (SELECT z.neu FROM temp.bv_ziel AS z WHERE "
                    "z.Lfdnr = t.Lfdnr) WHERE t.Lfdnr IN (SELECT Lfdnr FROM temp.bv_ziel WHERE neu "
                    "IS NOT alt)")
                    .arg(haupt);
    for (const Neben& n : kNebenTabellen) {
        const QString ziel = n.zweiSpalten
                                 ? QStringLiteral("COALESCE((SELECT u.neu FROM temp.bv_umzug AS u "
                                                  "WHERE u.alt = t.Adr1Lfdnr), (SELECT u.neu FROM "
                                                  "temp.bv_umzug AS u WHERE u.alt = t.ALfdnr))")
                                 : QStringLiteral("(SELECT u.neu FROM temp.bv_umzug AS u WHERE u.alt "
                                                  "= t.Adr1Lfdnr)");
        QString s = QStringLiteral("UPDATE %1 AS t SET Adr1Lfdnr = %2")
                        .arg(neben(datei + QLatin1String(n.suffix)), ziel);
        if (n.alfdnr) s += QStringLiteral(", ALfdnr = ") + ziel;
        s += QStringLiteral(" WHERE t.Adr1Lfdnr IN (SELECT alt FROM temp.bv_umzug)");
        if (n.zweiSpalten) s += QStringLiteral(" OR t.ALfdnr IN (SELECT alt FROM temp.bv_umzug)");
        schritte << s;
    }
    const qint64 gesamt = schritte.size() + qint64(std::size(kNebenTabellen)) + 2;
    qint64 schritt = 0;
    const auto weiter = [&] {
        if (fortschritt) fortschritt->step(++schritt, gesamt);
    };
    // A long statement lets the progress box answer "Abbrechen".
    db::CancelCheckScope pruefen([fortschritt, &schritt, gesamt] {
        if (!fortschritt) return false;
        fortschritt->step(schritt, gesamt);
        return fortschritt->cancelled();
    });
    if (fortschritt) fortschritt->step(0, gesamt);
    try {
        db::Database::Transaction tx(d, true);
        for (int i = 0; i < schritte.size(); ++i) {
            if (fortschritt && fortschritt->cancelled()) {
                e = Ergebnis{};
                e.abgebrochen = true;
                return e;
            }
            const int n = d.exec(schritte[i]);
            if (i == anfang)
                e.adressen = n;
            else if (i > anfang)
                e.verschoben += n;
            else if (i >= ersteFremde)
                e.geloescht += n;
            weiter();
        }
        // The highest link number; rows above it hang off no address.
        e.hoechste =
            d.scalar(QStringLiteral("SELECT MAX(IFNULL(MAX(Adr1Lfdnr), 0), IFNULL(MIN(Lfdnr), 0)) FROM ") +
                     haupt)
                .toLongLong();
        weiter();
        if (e.hoechste > 0) {
            const QVariantMap h{{QStringLiteral(":h"), e.hoechste}};
            for (const Neben& n : kNebenTabellen) {
                const QString t = neben(datei + QLatin1String(n.suffix));
                e.geloescht += d.exec(QStringLiteral("DELETE FROM %1 WHERE Adr1Lfdnr > :h").arg(t), h);
                if (n.zweiSpalten)
                    e.geloescht += d.exec(QStringLiteral("DELETE FROM %1 WHERE ALfdnr > :h").arg(t), h);
                weiter();
            }
            // The next number drawn lies above every number in use.
            d.exec(QStringLiteral("UPDATE %1 SET Nummer = :h WHERE IFNULL(Nummer, 0) < :h")
                       .arg(neben(datei + QStringLiteral("nr"))),
                   h);
        }
        weiter();
        if (fortschritt && fortschritt->cancelled()) {
            e = Ergebnis{};
            e.abgebrochen = true;
            return e;
        }
        tx.commit();
    } catch (const db::Error& fehler) {
        if (fehler.kind() != db::Error::Kind::Interrupted) throw;
        e = Ergebnis{};
        e.abgebrochen = true;
    }
    return e;
}

} // namespace nebensync
