#include "records/AnsprechSerie.h"

#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <atomic>

namespace ansprechserie {

QString flagSpalte(Flag flag) {
    return flag == Flag::Serienbrief ? QStringLiteral("SEBrief") : QStringLiteral("SEMail");
}

QString textSpalte(Flag flag) {
    return flag == Flag::Serienbrief ? QStringLiteral("SEBriefA") : QStringLiteral("SEMailA");
}

Wahl wahl(int index) {
    Wahl w;
    w.flag = index % 2 == 0 ? Flag::Serienbrief : Flag::SerienEMail;
    w.wert = index % 4 < 2;
    w.nurAdresse = index >= 4;
    return w;
}

db::WalkResult setze(db::DataSet& tabelle, Flag flag, bool wert, qint64 adr1Lfdnr,
                     db::Progress* fortschritt) {
    db::Database* d = tabelle.database();
    const QString name = tabelle.baseTable();
    if (!d || !d->isOpen() || name.isEmpty() || !tabelle.canModify())
        throw db::Error(QStringLiteral("Die Ansprechpartner können nicht geändert werden"));
    std::vector<qint64> keys;
    if (adr1Lfdnr >= 1) {
        // The rows of one address, by the link index.
        db::Query q;
        q.setDatabase(d);
        q.setRequestLive(true);
        q.setSql(QStringLiteral("SELECT * FROM ") + db::quoteName(name) +
                 QStringLiteral(" WHERE Adr1Lfdnr = :n"));
        q.bindValue(QStringLiteral(":n"), adr1Lfdnr);
        q.open();
        keys = q.keySnapshot();
    } else {
        keys = tabelle.keySnapshot();
    }
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 = :w, %3 = :t WHERE ")
            .arg(db::quoteName(name), db::quoteName(flagSpalte(flag)), db::quoteName(textSpalte(flag)));
    const QVariantMap werte{{QStringLiteral(":w"), wert ? 1 : 0},
                            {QStringLiteral(":t"), wert ? QStringLiteral("ja") : QStringLiteral("nein")}};
    const QStringList spalten{flagSpalte(flag), textSpalte(flag)};
    // The program's own cursors on the table write back what they hold first, and read again when the run
    // ends, however it ends.
    std::atomic<bool> geschrieben = false;
    const auto lauf = [&](db::Database& ziel, db::Progress* f) {
        // The same flag for every row whatever their order: the walk goes in key order.
        const db::BatchCache cache(ziel);
        return db::inBatches(keys, db::BatchSize(20000).inKeyOrder(), f, &ziel, [&](db::Batch& b) {
            b.afterCommit([&] { geschrieben = true; });
            return qint64(ziel.exec(sql + db::inKeys(QStringLiteral("rowid"), b.keys), werte));
        });
    };
    d->aboutToWrite(name, nullptr);
    const auto hinweis = qScopeGuard([&] {
        if (geschrieben) d->written(name, nullptr, spalten, false, -1);
    });
    QCoreApplication* app = QCoreApplication::instance();
    db::WalkResult e;
    if (keys.size() < size_t(kImHintergrundAb) || !app || QThread::currentThread() != app->thread()) {
        e = lauf(*d, fortschritt);
    } else {
        // A long run writes on a connection of its own on a worker: the window keeps painting.
        const db::ConnectionTarget ziel(*d);
        e = db::onWorker(fortschritt, [&](db::Progress* f) { return lauf(*ziel.open(), f); });
    }
    if (tabelle.active()) tabelle.refresh();
    return e;
}

} // namespace ansprechserie
