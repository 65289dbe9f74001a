/*
 * Changes the dependent rows of listed addresses in two steps: verknuepfungen reads the list and
 * collects the link numbers, then leereZusatzfeld or loescheKontakte hands them with a statement
 * template to proStapel. That runs the template batch by batch in the NEBENDAT database, each
 * batch in a transaction of its own. A cancel is looked at between batches, so finished ones stay.
 */
#include "mainwindow/Nebenfelder.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Fortschritt.h"
#include "platform/db/Sql.h"

#include <QSet>

#include <functional>

namespace nebenfelder {

namespace {

constexpr size_t kStapel = 500;

db::Database& nebendaten() {
    db::Database* d = db::Database::byAlias(QStringLiteral("NEBENDAT"));
    if (!d || !d->isOpen()) throw db::Error(QStringLiteral("Datenbank 'NEBENDAT' ist nicht geöffnet"));
    return *d;
}

// Runs `anweisung` (holding "%1" where the batch's placeholders go) once per batch of numbers.
Lauf proStapel(const QString& anweisung, const std::vector<qint64>& nummern, db::Fortschritt* fortschritt,
               const QVariantMap& werte = {}) {
    Lauf l;
    db::Database& d = nebendaten();
    const qint64 gesamt = qint64(nummern.size());
    if (fortschritt) fortschritt->schritt(0, gesamt);
    // The pass with i == 0 runs even for an empty list, so that a cancel during the reading before
    // is still reported in `abgebrochen`. 1200 numbers make batches of 500, 500 and 200, with
    // `erledigt` at 500, 1000 and 1200.
    for (size_t i = 0; i == 0 || i < nummern.size(); i += kStapel) {
        if (fortschritt && fortschritt->abgebrochen()) {
            l.abgebrochen = true;
            break;
        }
        if (nummern.empty()) break;
        const size_t ende = std::min(nummern.size(), i + kStapel);
        QStringList platz;
        QVariantList stapel;
        for (size_t k = i; k < ende; ++k) {
            platz << QStringLiteral(":n%1").arg(k - i);
            stapel << nummern[k];
        }
        // Starts afresh from `werte` for each batch: a shorter last one must not carry values for
        // placeholders its statement lacks.
        QVariantMap alle = werte;
        for (int k = 0; k < stapel.size(); ++k)
            alle.insert(platz[k], stapel[k]);
        db::Database::Transaction tx(d, true);
        l.zeilen += d.exec(anweisung.arg(platz.join(QLatin1String(", "))), alle);
        tx.commit();
        l.erledigt = qint64(ende);
        if (fortschritt) fortschritt->schritt(l.erledigt, gesamt);
    }
    return l;
}

} // namespace

std::vector<qint64> verknuepfungen(db::DataSet& liste, bool nurMarkierte, qint64* ohneNummer,
                                   db::Fortschritt* fortschritt) {
    std::vector<qint64> out;
    QSet<qint64> gesehen;
    qint64 ohne = 0;
    // The keys are fixed once at the start; a row no longer found when its batch is read is passed
    // over below.
    const std::vector<qint64> keys = liste.keySnapshot();
    for (size_t i = 0; i < keys.size(); i += kStapel) {
        if (fortschritt) {
            fortschritt->schritt(qint64(i), qint64(keys.size()));
            if (fortschritt->abgebrochen()) break;
        }
        const auto zeilen = liste.rowsWithKeys(std::vector<qint64>(
            keys.begin() + qint64(i), keys.begin() + qint64(std::min(keys.size(), i + kStapel))));
        // In list order: the numbers are collected by key.
        for (size_t k = i; k < std::min(keys.size(), i + kStapel); ++k) {
            if (!zeilen->findKey(keys[k])) continue;
            if (nurMarkierte && !zeilen->fieldByName(QStringLiteral("Marke")).asBoolean()) continue;
            // Link numbers 7, 0, 7, 3 give 7 and 3, with `ohne` at 1: a repeated number is dropped
            // without being counted. Under `nurMarkierte`, unmarked rows are out before this point
            // and do not count either.
            const qint64 n = zeilen->fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
            if (n < 1) {
                ++ohne;
                continue;
            }
            if (gesehen.contains(n)) continue;
            gesehen.insert(n);
            out.push_back(n);
        }
    }
    if (ohneNummer) *ohneNummer = ohne;
    return out;
}

Lauf leereZusatzfeld(const QString& datei, const QString& feld, const std::vector<qint64>& nummern,
                     db::Fortschritt* fortschritt) {
    // arg() with several arguments fills all places in one pass and does not look into inserted
    // text, so the "%1" put in for "%3" survives for proStapel to replace with the batch's
    // placeholders.
    return proStapel(
        QStringLiteral("UPDATE %1 SET %2 = '' WHERE Adr1Lfdnr IN (%3)")
            .arg(db::quoteName(datei + QStringLiteral("zu")), db::quoteName(feld), QStringLiteral("%1")),
        nummern, fortschritt);
}

Lauf loescheKontakte(const QString& datei, const std::vector<qint64>& nummern, db::Fortschritt* fortschritt) {
    return proStapel(QStringLiteral("DELETE FROM %1 WHERE Adr1Lfdnr IN (%2)")
                         .arg(db::quoteName(datei + QStringLiteral("ko")), QStringLiteral("%1")),
                     nummern, fortschritt);
}

} // namespace nebenfelder
