#include "records/AnsprechSerie.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"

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
    const db::WalkResult e = db::inBatches(keys, 20000, fortschritt, d, [&](db::Batch& b) {
        d->aboutToWrite(name, nullptr);
        b.afterCommit([&] { d->written(name, nullptr, spalten, false, -1); });
        return qint64(d->exec(sql + db::inKeys(QStringLiteral("rowid"), b.keys), werte));
    });
    if (tabelle.active()) tabelle.refresh();
    return e;
}

} // namespace ansprechserie
