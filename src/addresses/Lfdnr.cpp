#include "addresses/Lfdnr.h"

#include "addresses/AdressDateiNummer.h"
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

qint64 nummeriereAdresse(db::Table& zaehler, db::Table& pruefung, db::Table& adressen, qint64 schluessel) {
    db::Database& nd = datenbank(zaehler);
    db::Database& ad = datenbank(adressen);
    datenbank(pruefung);
    // The address database first, then the counter's: the order in which every writer takes them (a
    // connection with the dependent tables joined locks its main file first).
    db::Database::Transaction at(ad, !ad.inTransaction());
    db::Database::Transaction zt(nd, true);
    const Adr1Nummer n = ZieheAdr1Lfdnr(zaehler, pruefung);
    if (!adressen.findKey(schluessel)) {
        adressen.refresh();
        if (!adressen.findKey(schluessel))
            throw db::Error(QStringLiteral("Adresse %1 nicht gefunden in %2")
                                .arg(QString::number(schluessel), adressen.tableName()));
    }
    {
        db::Bearbeitung b(adressen);
        adressen.fieldByName(QStringLiteral("Adr1Lfdnr")).setAsInteger(n.nummer);
        b.post();
    }
    zt.commit();
    at.commit();
    return n.nummer;
}

qint64 AssignAdr1Lfdnr(db::Table& zaehler, db::Table& pruefung, db::Table& adressen, qint64 schluessel) {
    LetzteLfdnr = nummeriereAdresse(zaehler, pruefung, adressen, schluessel);
    return LetzteLfdnr;
}

qint64 AssignAdr1Lfdnr(qint64 schluessel) {
    return AssignAdr1Lfdnr(DM1->tblNummer1, DM1->tblCheckNr1, DM1->tblAdresse1, schluessel);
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
    const qint64 hoechste = hoechsteAdr1Lfdnr(adressen, datei);
    if (hoechste > 0 && neu < hoechste) return hoechste;
    zaehler.refresh();
    zaehler.first();
    db::Bearbeitung b(zaehler, zaehler.eof() ? db::Bearbeitung::Neu : db::Bearbeitung::Aendern);
    zaehler.fieldByName(QStringLiteral("Nummer")).setAsInteger(neu);
    b.post();
    tx.commit();
    return -1;
}
