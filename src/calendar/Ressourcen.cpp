/*
 * Holds the SQL that reads, numbers, adds, changes and deletes resources, and registers the
 * windows that use it. The writing functions open a transaction first, make their checks inside it
 * and commit last, so an early return or an exception leaves nothing stored. Creating a resource
 * takes two separate transactions: naechsteNummer draws and stores a number, then anlegen appends
 * the row. A number drawn but not used therefore stays a gap.
 */
#include "calendar/Ressourcen.h"

#include "calendar/AenderTermLfdnr1.h"
#include "calendar/KalenderEigenschaft1.h"
#include "calendar/NewTerminRes1.h"
#include "calendar/ResSourceListe1.h"
#include "calendar/TermResDel1.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/scheduler/ColorBox.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace ressourcen {

namespace {

const QString kTabelle = QStringLiteral("ResourcesDev1");

QList<Ressource> alle(db::Database& d) {
    db::Query q;
    q.setDatabase(&d);
    q.setSql(QStringLiteral(
        "SELECT ResourceID, ResourceName, ResourceColor FROM ResourcesDev1 ORDER BY ResourceID"));
    q.open();
    QList<Ressource> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.field(0).asLargeInt(), q.field(1).asString(), q.field(2).asInteger()});
    return out;
}

// Both sides go through bvfold, so "Nord" and "NORD" count as the same name. scalar gives an
// invalid value when no row matches; the selected 1 itself means nothing.
bool hatName(db::Database& d, const QString& name) {
    return d
        .scalar(QStringLiteral("SELECT 1 FROM ResourcesDev1 WHERE bvfold(ResourceName) = bvfold(?) LIMIT 1"),
                {}, {name})
        .isValid();
}

} // namespace

int anzahl(db::Database& d) {
    return d.scalar(QStringLiteral("SELECT COUNT(*) FROM ResourcesDev1")).toInt();
}

Ressource lies(db::Database& d, qint64 id) {
    db::Query q;
    q.setDatabase(&d);
    q.setSql(QStringLiteral("SELECT ResourceName, ResourceColor FROM ResourcesDev1 WHERE ResourceID = :id"));
    q.bindValue(QStringLiteral(":id"), id);
    q.open();
    q.first();
    // The default Ressource has id 0, which tells the caller that nothing was found.
    if (q.eof()) return {};
    return {id, q.field(0).asString(), q.field(1).asInteger()};
}

// Looks without a lock, so the answer can be outdated by the time a row is written; anlegen
// repeats the check inside its transaction.
bool nameVergeben(db::Database& d, const QString& name) {
    return hatName(d, name);
}

// Rows without a number need their own condition: comparing NULL with <> yields NULL, which would
// drop them and make their colour look free.
bool farbeVergeben(db::Database& d, int farbe, qint64 ausser) {
    return d
        .scalar(QStringLiteral("SELECT 1 FROM ResourcesDev1 WHERE ResourceColor = ? AND "
                               "(ResourceID IS NULL OR ResourceID <> ?) LIMIT 1"),
                {}, {farbe, ausser})
        .isValid();
}

// Tries the label colours in their own order: if the first two are in use, the third is returned.
// When none is free a colour is used twice, which the table accepts from here. labelColors must
// not be empty.
int freieFarbe(db::Database& d) {
    QSet<int> benutzt;
    for (const Ressource& r : alle(d))
        benutzt.insert(r.farbe);
    for (int f : scheduler::labelColors())
        if (!benutzt.contains(f)) return f;
    return scheduler::labelColors().first();
}

qint64 naechsteNummer(db::Database& d) {
    db::Database::Transaction tx(d, true);
    // Without a counter row counting starts from 0, so the first number tried is 1, and the row is
    // inserted further down.
    const bool zeile = d.scalar(QStringLiteral("SELECT COUNT(*) FROM RessourceNr")).toInt() > 0;
    const qint64 nummer =
        zeile ? d.scalar(QStringLiteral("SELECT Nummer FROM RessourceNr ORDER BY rowid LIMIT 1")).toLongLong()
              : 0;
    // The first free number above the counter is the counter + 1 or one above a number in use.
    const QVariant frei = d.scalar(
        QStringLiteral(
            "SELECT MIN(k) FROM (SELECT :n + 1 AS k UNION ALL SELECT ResourceID + 1 FROM ResourcesDev1 "
            "WHERE ResourceID > :n AND ResourceID < :n + :versuche) "
            "WHERE k NOT IN (SELECT ResourceID FROM ResourcesDev1 WHERE ResourceID IS NOT NULL)"),
        {{QStringLiteral(":n"), nummer}, {QStringLiteral(":versuche"), kVersuche}});
    // With counter 5 and resources 6, 7 and 9 the candidates are 6, 7, 8 and 10; 6 and 7 are
    // taken, so 8 is drawn. If no candidate is free, MIN still returns a row, but with NULL, hence
    // the isNull test.
    if (!frei.isValid() || frei.isNull() || frei.toLongLong() > nummer + kVersuche) return 0;
    const qint64 neu = frei.toLongLong();
    // Updates the row with the lowest rowid, the same one the counter was read from.
    if (zeile)
        d.exec(QStringLiteral(
                   "UPDATE RessourceNr SET Nummer = ? WHERE rowid = (SELECT MIN(rowid) FROM RessourceNr)"),
               {}, {neu});
    else
        d.insertRow(QStringLiteral("RessourceNr"), {{QStringLiteral("Nummer"), neu}});
    tx.commit();
    return neu;
}

// Check and insert share one transaction, so no other workstation can add the same name in
// between.
bool anlegen(db::Database& d, const Ressource& r) {
    db::Database::Transaction tx(d, true);
    if (hatName(d, r.name)) return false;
    d.insertRow(kTabelle, {{QStringLiteral("ResourceID"), r.id},
                           {QStringLiteral("ResourceName"), r.name},
                           {QStringLiteral("ResourceColor"), r.farbe},
                           {QStringLiteral("ResourceImageIndex"), -1}});
    tx.commit();
    return true;
}

// The number of changed rows tells whether the resource still exists: 0 means it was deleted
// meanwhile. Names are cut to 255 characters.
bool aendern(db::Database& d, const Ressource& r) {
    db::Database::Transaction tx(d, true);
    const int geaendert = d.exec(
        QStringLiteral("UPDATE ResourcesDev1 SET ResourceName = ?, ResourceColor = ? WHERE ResourceID = ?"),
        {}, {r.name.left(255), r.farbe, r.id});
    tx.commit();
    return geaendert > 0;
}

Loeschung loeschen(db::Database& d, qint64 id, bool mitTerminen) {
    Loeschung l;
    db::Database::Transaction tx(d, true);
    // The result starts as Fehlt, so returning here reports a resource that is already gone.
    if (!d.scalar(QStringLiteral("SELECT 1 FROM ResourcesDev1 WHERE ResourceID = ?"), {}, {id}).isValid())
        return l;
    // Checked under the lock: two workstations deleting at once never leave none.
    if (anzahl(d) <= 1) {
        l.ergebnis = Loeschung::Letzte;
        return l;
    }
    // The appointments go first, while the resource still exists; the shared commit makes both
    // deletions take effect together.
    if (mitTerminen)
        l.termine = d.exec(QStringLiteral("DELETE FROM TerminDev1 WHERE ResourceID = ?"), {}, {id});
    d.exec(QStringLiteral("DELETE FROM ResourcesDev1 WHERE ResourceID = ?"), {}, {id});
    tx.commit();
    l.ergebnis = Loeschung::Geloescht;
    return l;
}

} // namespace ressourcen

// Windows with a zeige of their own are registered as openers, because zeige adds steps around the
// modal call; the others only need a way to be created.
void registriereRessourcenFenster(Fensterregister& r) {
    r.addOeffner(QStringLiteral("TResSourceListe1"),
                 [](const Fensterregister::Aufruf& a) { return TResSourceListe1::zeige(a); });
    r.addOeffner(QStringLiteral("TNewTerminRes1"),
                 [](const Fensterregister::Aufruf& a) { return TNewTerminRes1::zeige(a); });
    r.add(QStringLiteral("TTermResDel1"), [](QWidget* owner) { return new TTermResDel1(owner); });
    r.add(QStringLiteral("TKalenderEigenschaft1"),
          [](QWidget* owner) { return new TKalenderEigenschaft1(owner); });
    r.add(QStringLiteral("TAenderTermLfdnr1"), [](QWidget* owner) { return new TAenderTermLfdnr1(owner); });
}
