/*
 * Resets the resubmission columns of a set of addresses in two tables, batch by batch. The number
 * of keys decides whether the one lambda doing the work runs on the calling thread or on a worker,
 * and with which batch size. Either way its walk result is what the caller gets.
 */
#include "records/Wiedervorlage.h"

#include "addresses/AdressenLoeschen.h"
#include "core/AdressDatei.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"

namespace wiedervorlage {

namespace {
// Above this many rows the run goes to a worker, so the window keeps painting.
constexpr size_t kImHintergrundAb = 2000;
} // namespace

qint64 zusatzNummer(db::DataSet& adresse) {
    const qint64 n = adresse.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    return n >= 1 ? n : 0;
}

db::WalkResult loesche(const QString& datei, const std::vector<qint64>& lfdnrs, db::Progress* fortschritt) {
    const adressen::Schreibhinweis hinweis(
        {{QStringLiteral("ADRESSE"), datei}, {QStringLiteral("NEBENDAT"), datei + QStringLiteral("zu")}});
    // Only the opener is built here; the connection itself is opened inside the lambda, so it
    // belongs to the thread that runs the updates.
    const VerbundeneDateien dateien;
    // 1999 keys still run on the calling thread, 2000 go to the worker.
    const bool imHintergrund = lfdnrs.size() >= kImHintergrundAb;
    const auto lauf = [&](db::Progress* f) {
        auto d = dateien.oeffnen();
        // The same change for every address whatever their order: the walk goes in key order.
        const db::BatchCache cache(*d);
        const QString zusatz = adressen::nebenName(datei, QStringLiteral("zu"));
        const QString haupt = db::quoteName(datei);
        const QVariantList leer{leerDatum().toString(Qt::ISODate)};
        return adressen::jedenStapel(
            *d, datei, lfdnrs, f,
            [&](const adressen::Stapel& adressen) {
                // Two lists, because the tables are matched differently: the address row by rowid,
                // the supplement row by its link number.
                std::vector<qint64> keys, nummern;
                for (const auto& [k, n] : adressen) {
                    keys.push_back(k);
                    // An address never numbered has no supplement row of its own.
                    if (n >= 1) nummern.push_back(n);
                }
                if (!nummern.empty())
                    d->exec(QStringLiteral("UPDATE %1 SET WVlGrund = '', Zeit = '00:00:00' WHERE %2")
                                .arg(zusatz, db::inKeys(QStringLiteral("Adr1Lfdnr"), nummern)));
                // The key list is written into the statement text; the date is the one bound
                // value, for the single placeholder.
                d->exec(QStringLiteral("UPDATE %1 SET WVLGrund = '', WVLDa = 0, ADKontakt = ?, "
                                       "WVLZeit = '00:00:00', WVLNotiz = '' WHERE %2")
                            .arg(haupt, db::inKeys(QStringLiteral("rowid"), keys)),
                        {}, leer);
            },
            db::BatchSize(imHintergrund ? adressen::kStapelImHintergrund : adressen::kStapel).inKeyOrder());
    };
    return imHintergrund ? db::onWorker(fortschritt, lauf) : lauf(fortschritt);
}

} // namespace wiedervorlage
