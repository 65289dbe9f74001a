#include "exchange/Fakturauebergabe.h"

#include "core/AdressDatei.h"
#include "core/Datenbanken.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <QDate>
#include <QDir>
#include <QHash>

#include <memory>

namespace faktura {

namespace {

const QString kQd3 = QStringLiteral("qd3");

// kunde1 column <- address field, in the order they are assigned.
struct Spalte {
    const char* kunde;
    const char* adresse;
};
// clang-format off
const Spalte kKunde1[] = {
    {"Firma1", "Firma1"}, {"Vorname", "Vorname"}, {"Name", "Name"}, {"Gruppe", "Gruppe"},
    {"Anrede", "Anrede"}, {"Briefanrede", "BAnrede"}, {"Land", "Land"}, {"Plz", "Plz"}, {"Ort", "Ort"},
    {"Strasse", "Strasse"}, {"Postfach", "Postfach"}, {"UstId", "UstID1"}, {"Bank", "Bank"}, {"Blz", "Blz"},
    {"KtNr", "KtNr"}, {"IBAN", "IBAN"}, {"BIC", "BIC"}, {"Kreditkarte", "Kreditkarte"}, {"KKNr", "KartenNr"},
    {"Kbis", "GueltigBis"}, {"Zahlungsart", "Zahlungsbed"}, {"Fon1", "Fon1"}, {"Fon2", "Fon2"},
    {"Fax1", "Fax1"}, {"Fax2", "Fax2"}, {"Mobil1", "Mobil1"}, {"Mobil2", "Mobil2"}, {"EMail1", "EMail1"},
    {"EMail2", "EMail2"}, {"Internet1", "Internet1"},
};
// clang-format on
constexpr int kAnzahl = int(sizeof(kKunde1) / sizeof(kKunde1[0]));

QString pfad(const QString& ordner, const char* datei) {
    // The folder as typed; a trailing separator does no harm.
    return QDir(ordner).filePath(QString::fromLatin1(datei));
}

// One connection on the billing database 5 with database 3 joined: one commit covers both.
std::unique_ptr<db::Database> verbinden(const QString& ordner, int warten) {
    auto d = db::ConnectionTarget(pfad(ordner, kDatei5), warten).open();
    // The folder is the billing program's: no lock file of our writers' queue is left in it.
    d->setWriteTurns(false);
    d->attachFile(kQd3, pfad(ordner, kDatei3));
    return d;
}

QString schluesselVon(const QString& nummer) {
    return nummer.toCaseFolded();
}

} // namespace

bool datenbankenVorhanden(const QString& ordner) {
    if (ordner.isEmpty()) return false;
    try {
        auto d = verbinden(ordner, 0);
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

Ergebnis uebergeben(const QString& ordner, const QString& datei, const std::vector<qint64>& schluessel,
                    db::Progress* fortschritt, db::BatchSize stapel) {
    Ergebnis e;
    e.gesamt = qint64(schluessel.size());
    const VerbundeneDateien dateien;
    const int warten = OffeneDatenbank("ADRESSE").busyTimeout();
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    qint64 festgeschrieben = 0;
    try {
        const db::WalkResult w = db::onWorker(fortschritt, [&](db::Progress* schritte) {
            auto adr = dateien.oeffnen();
            auto qd = verbinden(ordner, warten);

            QStringList felder;
            for (const Spalte& s : kKunde1)
                felder << QStringLiteral("a.") + db::quoteName(QString::fromLatin1(s.adresse));
            // The supplement row's note in the same statement: an address without link number has no
            // supplement row of its own.
            const QString zusatz = datei + QStringLiteral("zu");
            const bool mitNotiz = adr->tableExists(zusatz, NebenSchema());
            const QString notiz =
                mitNotiz ? QStringLiteral(
                               "CASE WHEN CAST(a.\"Adr1Lfdnr\" AS INTEGER) <> 0 THEN (SELECT z.\"Notiz2\" "
                               "FROM %1.%2 z WHERE z.\"Adr1Lfdnr\" = CAST(a.\"Adr1Lfdnr\" AS INTEGER) "
                               "ORDER BY z.rowid LIMIT 1) END")
                               .arg(db::quoteName(NebenSchema()), db::quoteName(zusatz))
                         : QStringLiteral("NULL");
            // Bound by position: a hot loop binds some thirty values per row.
            db::RowStream adresse(*adr,
                                  QStringLiteral("SELECT %1, a.\"KdNr\", a.\"Titel\", %2 FROM %3 a "
                                                 "WHERE a.rowid = ?")
                                      .arg(felder.join(QLatin1String(", ")), notiz, db::quoteName(datei)));

            QStringList spalten, werte;
            for (int i = 0; i < kAnzahl; ++i) {
                spalten << db::quoteName(QString::fromLatin1(kKunde1[i].kunde));
                werte << QStringLiteral("?%1").arg(i + 1);
            }
            spalten << QStringLiteral("\"Nummer\"") << QStringLiteral("\"ADatum\"")
                    << QStringLiteral("\"AeDatum\"");
            const int nummerPos = kAnzahl + 1, heutePos = kAnzahl + 2;
            werte << QStringLiteral("?%1").arg(nummerPos) << QStringLiteral("?%1").arg(heutePos)
                  << QStringLiteral("?%1").arg(heutePos);
            db::WriteStatement kunde1(
                *qd, QStringLiteral("INSERT INTO \"kunde1\" (%1) VALUES (%2)")
                         .arg(spalten.join(QLatin1String(", ")), werte.join(QLatin1String(", "))));
            // The row's own running number, as the billing database assigned it on the insert.
            db::WriteStatement kdLfdnr(
                *qd, QStringLiteral("UPDATE \"kunde1\" SET \"KdLfdnr\" = \"Lfdnr\" WHERE rowid = ?"));
            db::WriteStatement kunde2Neu(
                *qd,
                QStringLiteral("INSERT INTO \"kunde2\" (\"Titel\", \"Notiz\", \"Nummer\") VALUES (?, ?, ?)"));
            db::WriteStatement kunde2Aendern(
                *qd, QStringLiteral("UPDATE \"kunde2\" SET \"Titel\" = ?, \"Notiz\" = ?, \"Nummer\" = ? "
                                    "WHERE rowid = ?"));
            db::RowStream kunde2Alle(
                *qd, QStringLiteral("SELECT rowid, \"Nummer\" FROM \"kunde2\" ORDER BY rowid"));
            db::RowStream stamm(*qd,
                                QStringLiteral("SELECT rowid, \"AutoKdNr\", \"IKdNr\" FROM %1.\"a1stamm1\" "
                                               "ORDER BY rowid LIMIT 1")
                                    .arg(kQd3));
            db::WriteStatement stammSchreiben(
                *qd, QStringLiteral("UPDATE %1.\"a1stamm1\" SET \"IKdNr\" = ? WHERE rowid = ?").arg(kQd3));

            // kunde2 by number (letter case aside): the first row of each number, as the table holds
            // it while a batch has the write lock. The billing program may append, delete or renumber
            // rows between batches: then the table is read again, so that a number is always found
            // where the table has it. The billing table's own collation is unknown: numbers are
            // compared here.
            QHash<QString, qint64> kunde2;
            qint64 gesehen = -1; // the billing database's count of others' commits when kunde2 was read
            const auto kunde2Lesen = [&] {
                const qint64 stand = qd->changeMark().otherWrites;
                if (stand == gesehen && stand >= 0) return;
                kunde2.clear();
                kunde2Alle.restart();
                while (kunde2Alle.next()) {
                    const QString nr = schluesselVon(kunde2Alle.asString(1));
                    if (!kunde2.contains(nr)) kunde2.insert(nr, kunde2Alle.asLargeInt(0));
                }
                gesehen = stand;
            };
            // A batch's addresses, kept from batch to batch: their storage is taken once, not per batch.
            struct Zeile {
                bool da = false;
                QStringList wert; // the kunde1 fields, KdNr, Titel
                QString notiz;
            };
            std::vector<Zeile> zeilen;

            return db::inBatches(schluessel, stapel, schritte, qd.get(), [&](db::Batch& b) -> qint64 {
                kunde2Lesen();
                // Until the batch is committed, the rows it adds are not sure to stay.
                const qint64 gelesen = gesehen;
                gesehen = -1;
                // The billing program's counter, read under the write lock of this batch.
                stamm.restart();
                bool autoNr = false;
                qint64 stammZeile = 0, naechste = 0;
                if (stamm.next()) {
                    stammZeile = stamm.asLargeInt(0);
                    autoNr = stamm.asLargeInt(1) != 0;
                    naechste = stamm.asLargeInt(2);
                }
                while (stamm.next()) {
                }
                const qint64 ersteNummer = naechste;
                // The batch's addresses read in one read transaction: the address database is held
                // for the reading only, not while the billing rows are written.
                if (zeilen.size() < b.keys.size()) zeilen.resize(b.keys.size());
                {
                    db::Database::Transaction lesen(*adr);
                    for (size_t i = 0; i < b.keys.size(); ++i) {
                        Zeile& z = zeilen[i];
                        z.da = false;
                        z.notiz.clear();
                        adresse.bind(1, b.keys[i]);
                        if (!adresse.next()) continue;
                        z.da = true;
                        z.wert.resize(kAnzahl + 2);
                        for (int c = 0; c < kAnzahl + 2; ++c)
                            z.wert[c] = adresse.asString(c);
                        z.notiz = adresse.asString(kAnzahl + 2);
                        while (adresse.next()) {
                        }
                    }
                    lesen.commit();
                }
                size_t pos = 0;
                const qint64 getan = b.eachRow([&](qint64) {
                    const Zeile& z = zeilen[pos++];
                    if (!z.da) return false;
                    const QStringList& wert = z.wert;
                    QString nummer;
                    if (autoNr) {
                        if (stammZeile == 0)
                            throw db::Error(QStringLiteral("a1stamm1 der Faktura ohne Zeile"));
                        nummer = QString::number(naechste++);
                    } else {
                        nummer = wert[kAnzahl];
                    }
                    for (int i = 0; i < kAnzahl; ++i)
                        kunde1.bind(i + 1, wert[i]);
                    kunde1.bind(nummerPos, nummer);
                    kunde1.bind(heutePos, heute);
                    kunde1.run();
                    kdLfdnr.bind(1, qd->lastInsertId());
                    kdLfdnr.run();

                    const QString& text = z.notiz;
                    const QString nr = schluesselVon(nummer);
                    const qint64 zeile = kunde2.value(nr, 0);
                    db::WriteStatement& k2 = zeile > 0 ? kunde2Aendern : kunde2Neu;
                    k2.bind(1, wert[kAnzahl + 1]);
                    k2.bind(2, text);
                    k2.bind(3, nummer);
                    if (zeile > 0) {
                        k2.bind(4, zeile);
                        k2.run();
                    } else {
                        k2.run();
                        // A failed batch ends the run: the map is not used again after it.
                        kunde2.insert(nr, qd->lastInsertId());
                    }
                    return true;
                });
                if (autoNr && naechste != ersteNummer) {
                    stammSchreiben.bind(1, naechste);
                    stammSchreiben.bind(2, stammZeile);
                    stammSchreiben.run();
                }
                // Nobody else writes while the batch holds the lock, and the batch's own writes do not
                // count as others': the next batch reads the table again only when others wrote.
                b.afterCommit([&, getan, gelesen] {
                    festgeschrieben += getan;
                    gesehen = gelesen;
                });
                return getan;
            });
        });
        e.uebergeben = w.done;
        e.fehlend = w.skipped;
        e.abgebrochen = w.cancelled;
    } catch (const db::Error& f) {
        e.uebergeben = festgeschrieben;
        e.fehler = f.message();
    }
    return e;
}

} // namespace faktura
