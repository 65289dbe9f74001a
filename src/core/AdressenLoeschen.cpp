/*
 * Deletes main addresses together with their rows in the dependent tables, over one joined
 * connection, so that a transaction covers both databases. A single address goes in one
 * transaction, while a list goes through jedeAdresse, which works in batches, reads the link
 * numbers of each batch under the write lock and hands key and number to a callback. The dependent
 * tables are checked before anything is deleted, and a missing one ends the call with db::Error. A
 * Schreibhinweis around the work tells the program's own open databases which tables are changing,
 * since the writes pass them by.
 */
#include "AdressenLoeschen.h"
#include "AdressDatei.h"

#include "platform/db/Database.h"
#include "platform/db/Fortschritt.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <QHash>

#include <memory>
#include <vector>

namespace adressen {

// Each batch is a transaction of its own, so earlier batches stay committed if a later one throws.
// With 5 keys and stapel 2 the batches cover the indexes 0-1, 2-3 and 4; a stapel of 0 or less
// counts as 1. An empty list opens no transaction.
db::AlleZeilenErgebnis jedeAdresse(db::Database& d, const QString& datei,
                                   const std::vector<qint64>& schluessel, db::Fortschritt* fortschritt,
                                   const std::function<void(qint64, qint64)>& arbeit, int stapel) {
    db::AlleZeilenErgebnis e;
    const qint64 gesamt = qint64(schluessel.size());
    const size_t groesse = size_t(qMax(1, stapel));
    const auto abbruch = [&] { return fortschritt && fortschritt->abgebrochen(); };
    if (fortschritt) fortschritt->schritt(0, gesamt);
    size_t i = 0;
    while (i < schluessel.size() && !e.abgebrochen) {
        if (abbruch()) {
            e.abgebrochen = true;
            break;
        }
        const size_t ende = qMin(schluessel.size(), i + groesse);
        // Immediate: a deferred batch would meet another workstation's lock at its first write and fail
        // at once instead of waiting for it.
        db::Database::Transaction tx(d, true);
        // The link numbers of the batch, read under the lock. The keys are numbers of our own: they go
        // into the text.
        QStringList liste;
        for (size_t k = i; k < ende; ++k)
            liste << QString::number(schluessel[k]);
        // The inner block ends the reading statement before arbeit starts to change the same
        // table. A missing link number is read as 0.
        QHash<qint64, qint64> nummern;
        {
            db::RowStream s(d,
                            QStringLiteral("SELECT rowid, coalesce(Adr1Lfdnr, 0) FROM %1 WHERE rowid IN (%2)")
                                .arg(db::quoteName(datei), liste.join(QLatin1Char(','))));
            while (s.next())
                nummern.insert(s.asLargeInt(0), s.asLargeInt(1));
        }
        const size_t anfang = i;
        for (; i < ende; ++i) {
            // The first key of a batch was already covered by the check before the transaction.
            if (i > anfang && abbruch()) {
                e.abgebrochen = true;
                break;
            }
            const auto n = nummern.constFind(schluessel[i]);
            if (n == nummern.cend()) {
                ++e.uebersprungen; // deleted meanwhile
            } else {
                arbeit(schluessel[i], n.value());
                ++e.erledigt;
            }
            if (fortschritt) fortschritt->schritt(qint64(i + 1), gesamt);
        }
        // Also reached after a cancel inside the batch: the addresses done so far are kept, and
        // the outer loop then ends.
        tx.commit();
    }
    return e;
}

Schreibhinweis::Schreibhinweis(const QList<QPair<QString, QString>>& tabellen) : m_tabellen(tabellen) {
    for (const auto& t : m_tabellen)
        if (db::Database* d = db::Database::byAlias(t.first); d && d->isOpen())
            d->aboutToWrite(t.second, nullptr);
}

// Runs on failure too, so each aboutToWrite is followed by written. Exceptions are caught per
// table: one leaving a destructor would end the program, and the remaining tables must still be
// told.
Schreibhinweis::~Schreibhinweis() {
    for (const auto& t : m_tabellen)
        if (db::Database* d = db::Database::byAlias(t.first); d && d->isOpen()) try {
                d->written(t.second, nullptr, {}, true, -1);
            } catch (...) {
            }
}

// The suffix is joined before quoting: file Kunden with suffix do gives the one name Kundendo. The
// schema exists only on the joined connection.
QString nebenName(const QString& datei, const QString& suffix) {
    return db::quoteName(NebenSchema()) + QLatin1Char('.') + db::quoteName(datei + suffix);
}

// Check, deletion and write notice all use this list. The counter table nr is not in it, so
// deleting addresses leaves the counter as it is.
QStringList LoeschNebentabellen() {
    return {QStringLiteral("Nn"), QStringLiteral("do"), QStringLiteral("ko"),
            QStringLiteral("as"), QStringLiteral("zu"), QStringLiteral("uz")};
}

namespace {

QString pruefeNebentabellen(db::Database& d, const QString& datei) {
    for (const QString& s : LoeschNebentabellen())
        if (!d.tableExists(datei + s, NebenSchema())) return datei + s;
    return QString();
}

void verlangeNebentabellen(db::Database& d, const QString& datei) {
    const QString fehlt = pruefeNebentabellen(d, datei);
    if (!fehlt.isEmpty()) throw db::Error(fehlendeTabelleText(fehlt));
}

QList<QPair<QString, QString>> betroffen(const QString& datei) {
    QList<QPair<QString, QString>> t{{QStringLiteral("ADRESSE"), datei}};
    for (const QString& s : LoeschNebentabellen())
        t << qMakePair(QStringLiteral("NEBENDAT"), datei + s);
    return t;
}

// One prepared DELETE per dependent table, run for one link number after another.
class NebenLoescher {
public:
    NebenLoescher(db::Database& d, const QString& datei) {
        for (const QString& s : LoeschNebentabellen())
            m_loescher.push_back(std::make_unique<db::RowStream>(
                d, QStringLiteral("DELETE FROM %1 WHERE Adr1Lfdnr = :n").arg(nebenName(datei, s))));
    }
    void loesche(qint64 nummer) {
        // An address that was never numbered has no dependent rows of its own.
        if (nummer < 1) return;
        for (auto& l : m_loescher) {
            l->bind(QStringLiteral(":n"), nummer);
            l->next();
        }
    }

private:
    std::vector<std::unique_ptr<db::RowStream>> m_loescher;
};

} // namespace

QString fehlendeNebentabelle(const QString& datei) {
    auto d = VerbundeneAdressDatenbanken();
    return pruefeNebentabellen(*d, datei);
}

QString fehlendeTabelleText(const QString& tabelle) {
    return QStringLiteral("Die Nebendatei %1 ist nicht vorhanden. Es wurde nichts gelöscht oder kopiert.\n\n"
                          "Starten Sie das Programm neu: fehlende Nebendateien werden dabei leer angelegt.")
        .arg(tabelle);
}

bool loescheAdresse(const QString& datei, qint64 lfdnr) {
    // Declared first and so destroyed last, after the transaction and the connection are gone.
    const Schreibhinweis hinweis(betroffen(datei));
    auto d = VerbundeneAdressDatenbanken();
    db::Database::Transaction tx(*d, true);
    verlangeNebentabellen(*d, datei);
    const QString haupt = db::quoteName(datei);
    const QVariant nummer = d->scalar(
        QStringLiteral("SELECT coalesce(Adr1Lfdnr, 0) FROM %1 WHERE rowid = :k").arg(haupt), {{":k", lfdnr}});
    // The coalesce turns an empty link number into 0, so null means that no row has this key.
    if (nummer.isNull()) return false;
    {
        NebenLoescher neben(*d, datei);
        neben.loesche(nummer.toLongLong());
    }
    d->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = :k").arg(haupt), {{":k", lfdnr}});
    tx.commit();
    return true;
}

db::AlleZeilenErgebnis loescheAlle(const QString& datei, const std::vector<qint64>& schluessel,
                                   db::Fortschritt* fortschritt) {
    const Schreibhinweis hinweis(betroffen(datei));
    auto d = VerbundeneAdressDatenbanken();
    verlangeNebentabellen(*d, datei);
    // Prepared once for all batches, and declared after the connection so that the statements are
    // destroyed before it.
    NebenLoescher neben(*d, datei);
    db::RowStream haupt(*d, QStringLiteral("DELETE FROM %1 WHERE rowid = :k").arg(db::quoteName(datei)));
    return jedeAdresse(*d, datei, schluessel, fortschritt, [&](qint64 k, qint64 nummer) {
        neben.loesche(nummer);
        haupt.bind(QStringLiteral(":k"), k);
        haupt.next();
    });
}

} // namespace adressen
