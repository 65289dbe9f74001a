/*
 * Changes or deletes the dependent rows of many addresses in batches, or the contacts of a single
 * one. The two list-wide functions build a statement with one place left open and hand it to
 * proStapel, which fills in the link numbers batch by batch and adds up the counts. The single
 * delete runs in its own transaction on the NEBENDAT database.
 */
#include "records/Nebenfelder.h"

#include "addresses/AdressenLoeschen.h"
#include "core/AdressDatei.h"
#include "core/Datenbanken.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/Sql.h"

#include <QStringList>

namespace nebenfelder {

namespace {

// Addresses per batch. A list of 12000 takes three statements, of 5000, 5000 and 2000 addresses.
constexpr int kStapel = 5000;

// `anweisung` on the dependent table, "%1" standing for the link numbers of a batch of listed addresses
// (a sub-select); run batch by batch on one connection over both files.
Lauf proStapel(const std::vector<qint64>& keys, const QString& datei, const QString& anweisung,
               bool nurMarkierte, db::Progress* fortschritt) {
    Lauf l;
    // One connection sees both files, so the link numbers can be picked from the main table inside
    // the statement on the dependent table.
    const auto verbunden = VerbundeneAdressDatenbanken();
    db::Database& d = *verbunden;
    l.gesamt = qint64(keys.size());
    const QString haupt = QStringLiteral("main.") + db::quoteName(datei);
    // Empty unless marked addresses are wanted; emptyAsNo wraps Marke before the comparison with
    // 0.
    const QString markiert =
        nurMarkierte ? QStringLiteral(" AND %1 <> 0").arg(db::emptyAsNo(QStringLiteral("Marke"))) : QString();
    // The same change for every address whatever their order: the walk goes in key order.
    const db::WalkResult e =
        db::inBatches(keys, db::BatchSize(kStapel).inKeyOrder(), fortschritt, &d, [&](db::Batch& s) {
            const QString auswahl = QStringLiteral("FROM %1 WHERE %2%3")
                                        .arg(haupt, db::inKeys(QStringLiteral("Lfdnr"), s.keys), markiert);
            // Counted with the same selection as the change, so with `nurMarkierte` unmarked
            // addresses without a number do not appear in it. IFNULL counts a missing number like
            // 0.
            l.ohneNummer += d.scalar(QStringLiteral("SELECT COUNT(*) ") + auswahl +
                                     QStringLiteral(" AND IFNULL(Adr1Lfdnr, 0) < 1"))
                                .toLongLong();
            l.zeilen += d.exec(anweisung.arg(QStringLiteral("SELECT Adr1Lfdnr ") + auswahl +
                                             QStringLiteral(" AND Adr1Lfdnr >= 1")));
            return qint64(s.keys.size());
        });
    l.erledigt = e.done;
    l.abgebrochen = e.cancelled;
    return l;
}

} // namespace

// The last argument puts "%1" back into the text: the multi-argument arg() replaces in one pass,
// so this place stays open for the sub-select of proStapel.
Lauf leereZusatzfeld(const std::vector<qint64>& schluessel, const QString& datei, const QString& feld,
                     db::Progress* fortschritt) {
    return proStapel(
        schluessel, datei,
        QStringLiteral("UPDATE %1 SET %2 = '' WHERE Adr1Lfdnr IN (%3)")
            .arg(adressen::nebenName(datei, QStringLiteral("zu")), db::quoteName(feld), QStringLiteral("%1")),
        false, fortschritt);
}

Lauf loescheKontakte(const std::vector<qint64>& schluessel, const QString& datei, bool nurMarkierte,
                     db::Progress* fortschritt) {
    return proStapel(schluessel, datei,
                     QStringLiteral("DELETE FROM %1 WHERE Adr1Lfdnr IN (%2)")
                         .arg(adressen::nebenName(datei, QStringLiteral("ko")), QStringLiteral("%1")),
                     nurMarkierte, fortschritt);
}

// A number below 1 returns 0 before the database is touched, since unnumbered addresses share such
// a value.
qint64 loescheKontakteEiner(const QString& datei, qint64 nummer) {
    if (nummer < 1) return 0;
    db::Database& d = OffeneDatenbank("NEBENDAT");
    db::Database::Transaction tx(d, true);
    const qint64 n =
        d.exec(QStringLiteral("DELETE FROM %1 WHERE Adr1Lfdnr = :n").arg(db::quoteName(datei + "ko")),
               {{QStringLiteral(":n"), nummer}});
    tx.commit();
    return n;
}

} // namespace nebenfelder
