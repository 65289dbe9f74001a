#include "addresses/AdressenLoeschen.h"
#include "core/AdressDatei.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <QHash>

#include <memory>
#include <vector>

namespace adressen {

db::WalkResult jedenStapel(db::Database& d, const QString& datei, const std::vector<qint64>& schluessel,
                           db::Progress* fortschritt,
                           const std::function<void(const Stapel& adressen)>& arbeit, db::BatchSize stapel) {
    Stapel adressen;
    // One statement for every batch, its keys bound as one text: a list of thousands of numbers written
    // into the statement costs more to compile than the work it does.
    db::RowStream r(d, QStringLiteral("SELECT rowid, coalesce(Adr1Lfdnr, 0) FROM %1 WHERE rowid IN (SELECT "
                                      "value FROM json_each(?))")
                           .arg(db::quoteName(datei)));
    return db::inBatches(schluessel, stapel, fortschritt, &d, [&](db::Batch& s) {
        // The link numbers of the batch, read under the lock.
        QHash<qint64, qint64> nummern;
        nummern.reserve(qsizetype(s.keys.size()));
        r.bind(1, db::jsonKeys(s.keys));
        while (r.next())
            nummern.insert(r.asLargeInt(0), r.asLargeInt(1));
        r.restart();
        // The addresses of the batch up to a cancel, which is asked before each one; the work is done
        // for them together.
        adressen.clear();
        const qint64 erledigt = s.eachRow([&](qint64 k) {
            const auto n = nummern.constFind(k);
            if (n == nummern.cend()) return false; // deleted meanwhile
            adressen.push_back({k, n.value()});
            return true;
        });
        if (!adressen.empty()) arbeit(adressen);
        return erledigt;
    });
}

Schreibhinweis::Schreibhinweis(const QList<QPair<QString, QString>>& tabellen) : m_tabellen(tabellen) {
    for (const auto& t : m_tabellen)
        if (db::Database* d = db::Database::byAlias(t.first); d && d->isOpen())
            d->aboutToWrite(t.second, nullptr);
}

Schreibhinweis::~Schreibhinweis() {
    for (const auto& t : m_tabellen)
        if (db::Database* d = db::Database::byAlias(t.first); d && d->isOpen()) try {
                d->written(t.second, nullptr, {}, true, -1);
            } catch (...) {
            }
}

QString nebenName(const QString& datei, const QString& suffix) {
    return db::quoteName(NebenSchema()) + QLatin1Char('.') + db::quoteName(datei + suffix);
}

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
    // A column named rowid would take the place of the key: other rows would go than the listed ones.
    for (const db::FieldDef& f : d.fieldDefs(datei))
        if (f.name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
            throw db::DataSet::keyHiddenError(datei, f.name);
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
            m_loescher.push_back(std::make_unique<db::WriteStatement>(
                d, QStringLiteral("DELETE FROM %1 WHERE Adr1Lfdnr = :n").arg(nebenName(datei, s))));
    }
    void loesche(qint64 nummer) {
        // An address that was never numbered has no dependent rows of its own.
        if (nummer < 1) return;
        for (auto& l : m_loescher) {
            l->bind(QStringLiteral(":n"), nummer);
            l->run();
        }
    }

private:
    std::vector<std::unique_ptr<db::WriteStatement>> m_loescher;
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
    const Schreibhinweis hinweis(betroffen(datei));
    auto d = VerbundeneAdressDatenbanken();
    db::Database::Transaction tx(*d, true);
    verlangeNebentabellen(*d, datei);
    const QString haupt = db::quoteName(datei);
    const QVariant nummer = d->scalar(
        QStringLiteral("SELECT coalesce(Adr1Lfdnr, 0) FROM %1 WHERE rowid = :k").arg(haupt), {{":k", lfdnr}});
    if (nummer.isNull()) return false;
    {
        NebenLoescher neben(*d, datei);
        neben.loesche(nummer.toLongLong());
    }
    d->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = :k").arg(haupt), {{":k", lfdnr}});
    tx.commit();
    return true;
}

db::WalkResult loescheAlle(const QString& datei, const std::vector<qint64>& schluessel,
                           db::Progress* fortschritt, bool imHintergrund) {
    const Schreibhinweis hinweis(betroffen(datei));
    const VerbundeneDateien dateien;
    const int stapel = imHintergrund ? kStapelImHintergrund : kStapel;
    const auto lauf = [&](db::Progress* f) {
        auto d = dateien.oeffnen();
        verlangeNebentabellen(*d, datei);
        const db::BatchCache cache(*d);
        // A batch at a time: the dependent rows of all its link numbers, then its main rows, in one
        // statement per table, prepared once, the batch's numbers bound as one text. The same rows go as
        // address by address.
        std::vector<std::unique_ptr<db::WriteStatement>> neben;
        for (const QString& s : LoeschNebentabellen())
            neben.push_back(std::make_unique<db::WriteStatement>(
                *d, QStringLiteral("DELETE FROM %1 WHERE Adr1Lfdnr IN (SELECT value FROM json_each(?))")
                        .arg(nebenName(datei, s))));
        db::WriteStatement haupt(
            *d, QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT value FROM json_each(?))")
                    .arg(db::quoteName(datei)));
        return jedenStapel(
            *d, datei, schluessel, f,
            [&](const Stapel& adressen) {
                std::vector<qint64> keys, nummern;
                keys.reserve(adressen.size());
                nummern.reserve(adressen.size());
                for (const auto& [k, n] : adressen) {
                    keys.push_back(k);
                    // An address that was never numbered has no dependent rows of its own.
                    if (n >= 1) nummern.push_back(n);
                }
                if (!nummern.empty()) {
                    const QString in = db::jsonKeys(nummern);
                    for (auto& l : neben) {
                        l->bind(1, in);
                        l->run();
                    }
                }
                haupt.bind(1, db::jsonKeys(keys));
                haupt.run();
            },
            db::BatchSize(stapel).inKeyOrder());
    };
    return imHintergrund ? db::onWorker(fortschritt, lauf) : lauf(fortschritt);
}

} // namespace adressen
