#include "AdressenLoeschen.h"
#include "AdressDatei.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <memory>
#include <vector>

namespace adressen {

void oeffneListe(db::Query& liste, db::Database& d, const QString& sql, const QVariantMap& werte) {
    liste.setDatabase(&d);
    liste.setRequestLive(true);
    liste.setSql(sql);
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        liste.bindValue(it.key(), it.value());
    liste.open();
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

db::AlleZeilenErgebnis loescheAlle(const QString& datei, const QString& sql, const QVariantMap& werte,
                                   db::Fortschritt* fortschritt) {
    const Schreibhinweis hinweis(betroffen(datei));
    auto d = VerbundeneAdressDatenbanken();
    verlangeNebentabellen(*d, datei);
    db::AlleZeilenErgebnis e;
    {
        NebenLoescher neben(*d, datei);
        db::RowStream haupt(*d, QStringLiteral("DELETE FROM %1 WHERE rowid = :k").arg(db::quoteName(datei)));
        // The list's own statement on the joined connection: the same rows, and every batch writes
        // the main table and the dependent tables in one transaction.
        db::Query liste;
        oeffneListe(liste, *d, sql, werte);
        e = db::alleZeilen(
            liste, fortschritt,
            [&](db::DataSet& zeile) {
                neben.loesche(zeile.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt());
                // One prepared statement: the batch cursor is thrown away after its batch anyway.
                haupt.bind(QStringLiteral(":k"), zeile.currentKey());
                haupt.next();
            },
            kStapel);
        liste.close();
    }
    return e;
}

} // namespace adressen
