#include "addresses/Lfdnr.h"

#include "addresses/AdressDateiNummer.h"
#include "addresses/GehalteneNummern.h"
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

qint64 LetzteLfdnr = 0;

namespace {

db::Database& datenbank(db::Table& t) {
    db::Database* d = t.database();
    if (!d || !t.active())
        throw db::Error(QStringLiteral("Tabelle %1 ist nicht geöffnet").arg(t.tableName()));
    return *d;
}

} // namespace

qint64 nummeriereAdresse(db::Database& verbunden, const QString& datei, qint64 schluessel,
                         const Adr1Vorschau& vorschau) {
    // Immediate on the joined connection: both files are locked, the address database first, the
    // order every writer of the address files takes them in.
    db::Database::Transaction tx(verbunden, !verbunden.inTransaction());
    const QString tabelle = db::quoteName(datei);
    // Read under the lock: another workstation may have numbered the row meanwhile.
    const QVariant jetzt = verbunden.scalar(
        QStringLiteral("SELECT COALESCE(\"Adr1Lfdnr\", 0) FROM %1 WHERE rowid = ?").arg(tabelle), {},
        {schluessel});
    if (!jetzt.isValid())
        throw db::Error(
            QStringLiteral("Adresse %1 nicht gefunden in %2").arg(QString::number(schluessel), datei));
    if (jetzt.toLongLong() != 0) {
        tx.commit();
        return jetzt.toLongLong();
    }
    const qint64 n = ZieheAdr1Lfdnr(verbunden, datei, NebenSchema(), vorschau).nummer;
    verbunden.exec(QStringLiteral("UPDATE %1 SET \"Adr1Lfdnr\" = ? WHERE rowid = ?").arg(tabelle), {},
                   {n, schluessel});
    tx.commit();
    return n;
}

qint64 nummeriereAdresse(db::Database& verbunden, const QString& datei, qint64 schluessel) {
    return nummeriereAdresse(verbunden, datei, schluessel, Adr1Vorschau{});
}

qint64 nummeriereAdresse(const QString& datei, qint64 schluessel) {
    const auto verbunden = VerbundeneAdressDatenbanken();
    const Adr1Vorschau vorschau = vorschauAdr1Lfdnr(*verbunden, datei, NebenSchema());
    db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
    db::Database* neben = db::Database::byAlias(QStringLiteral("NEBENDAT"));
    // The program's cursors put the row in its place and read the counter again, however it ends.
    struct Gemeldet {
        db::Database *adressen, *neben;
        const QString& datei;
        qint64 schluessel;
        ~Gemeldet() {
            try {
                if (adressen) adressen->rowPlaced(datei, nullptr, schluessel);
                if (neben) neben->written(datei + QStringLiteral("nr"), nullptr, {}, false, -1);
            } catch (...) {
            }
        }
    };
    if (adressen) adressen->aboutToWrite(datei, nullptr);
    const Gemeldet gemeldet{adressen, neben, datei, schluessel};
    return nummeriereAdresse(*verbunden, datei, schluessel, vorschau);
}

qint64 AssignAdr1Lfdnr(qint64 schluessel) {
    db::Table& t = DM1->tblAdresse1;
    if (!t.active()) throw db::Error(QStringLiteral("Adresstabelle ist nicht geöffnet"));
    LetzteLfdnr = nummeriereAdresse(t.tableName(), schluessel);
    return LetzteLfdnr;
}

qint64 hoechsteAdr1Lfdnr(db::Database& adressen, const QString& datei) {
    return adressen
        .scalar(QStringLiteral("SELECT MAX(Adr1Lfdnr) FROM ") + db::quoteName(datei) +
                QStringLiteral(" WHERE Adr1Lfdnr > 0"))
        .toLongLong();
}

qint64 setzeAdr1Zaehler(db::Table& zaehler, db::Database& adressen, const QString& datei, qint64 neu) {
    db::Database& nd = datenbank(zaehler);
    // Under the counter's lock no other workstation draws meanwhile.
    db::Database::Transaction tx(nd, true);
    qint64 grenze = hoechsteAdr1Lfdnr(adressen, datei);
    zaehler.refresh();
    zaehler.first();
    // A running copy holds the numbers it drew, up to the counter at most, until it has written them.
    if (!zaehler.eof() && adressen::nummernGehalten(nd.location(), datei))
        grenze = qMax(grenze, zaehler.fieldByName(QStringLiteral("Nummer")).asLargeInt());
    if (grenze > 0 && neu < grenze) return grenze;
    db::EditGuard b(zaehler, zaehler.eof() ? db::EditGuard::Insert : db::EditGuard::Modify);
    zaehler.fieldByName(QStringLiteral("Nummer")).setAsInteger(neu);
    b.post();
    tx.commit();
    return -1;
}
