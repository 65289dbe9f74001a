/*
 * Reads and saves address records, their supplement row, the record of default values and the
 * flags for copying an address. Values travel as maps from control name to value; adressfelder
 * turns them into columns, and gespeichert fits those to the table before einfuegen or aendern
 * writes them. Saving a new or edited address announces the write, opens a separate connection
 * with the other files joined, finds a link number preview, then writes under one transaction and
 * reports the changed rows after the commit. That order matters, because later steps need the row
 * id and link number produced by earlier ones.
 */
#include "addresses/Adresseingabe.h"

#include "addresses/AdressDateiNummer.h"
#include "addresses/Eingabehilfen.h"
#include "addresses/Lfdnr.h"
#include "core/Kundennummer.h"
#include "core/Shared.h"
#include "core/schema/Catalogue.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <memory>

namespace adresseingabe {

namespace {

using adressfelder::Art;
using adressfelder::Paar;

// These are the aliases under which the open connections are looked up. The address files are in
// kAdressen, their "zu" and "nr" tables in kNeben, the shared counter, defaults and copy flags in
// kStamm, and the workstation's own settings in kLokal.
const QString kAdressen = QStringLiteral("ADRESSE");
const QString kNeben = QStringLiteral("NEBENDAT");
const QString kStamm = QStringLiteral("ADRDAT");
const QString kLokal = QStringLiteral("A1DAT");

// Throws instead of returning null, so callers can use the reference without a check of their own.
db::Database& datenbank(const QString& alias) {
    db::Database* d = db::Database::byAlias(alias);
    if (!d || !d->isOpen()) throw db::Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(alias));
    return *d;
}

// The first row of a table of the program's databases, read on a cursor of its own.
std::unique_ptr<db::Table> ersteZeile(const QString& alias, const QString& tabelle) {
    // An empty table leaves the cursor at eof, so callers must test eof() before they read a
    // field.
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(alias);
    t->setTableName(tabelle);
    t->open();
    t->first();
    return t;
}

// Values in the form their columns store them; columns the table lacks are left out.
QVariantMap gespeichert(const QVariantMap& werte, const db::FieldDefs& defs) {
    QVariantMap out;
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        for (const db::FieldDef& f : defs)
            if (f.name.compare(it.key(), Qt::CaseInsensitive) == 0) {
                // The key becomes the table's own spelling of the name. Two keys that differ just
                // in case would therefore end up as one entry, the later one winning.
                out.insert(f.name, db::storedForm(it.value(), f));
                break;
            }
    return out;
}

// `schema` is the joined file the table is in, empty for the connection's own.
qint64 einfuegen(db::Database& d, const QString& schema, const QString& tabelle, const QVariantMap& werte) {
    // Column names, marks and arguments grow in the same loop, so the position of a value matches
    // that of its column.
    QStringList spalten, marken;
    QVariantList args;
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        spalten << db::quoteName(it.key());
        marken << QStringLiteral("?");
        args << it.value();
    }
    const QString ziel = schema.isEmpty() ? db::quoteName(tabelle)
                                          : db::quoteName(schema) + QLatin1Char('.') + db::quoteName(tabelle);
    // insertRest supplies further columns and their value text for this insert. Both are appended
    // straight after the joined lists, so they have to bring their own leading separator.
    const db::Database::InsertRest rest = d.insertRest(tabelle, spalten, schema);
    d.exec(QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4%5)")
               .arg(ziel, spalten.join(QLatin1String(", ")), rest.columns, marken.join(QLatin1String(", ")),
                    rest.nulls),
           {}, args);
    // This has to be read before the connection inserts another row. For an address the result
    // serves as its Lfdnr.
    return d.lastInsertId();
}

// `ziel` goes into the statement as it is, so it must arrive quoted. An empty map returns early
// because an UPDATE without assignments is not valid SQL. With Land = "A", Ort = "Wien" and key 7
// the statement sets two columns and binds "A", "Wien", 7; the key comes last because its mark
// does.
void aendern(db::Database& d, const QString& ziel, qint64 key, const QVariantMap& werte) {
    if (werte.isEmpty()) return;
    QStringList teile;
    QVariantList args;
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        teile << db::quoteName(it.key()) + QStringLiteral(" = ?");
        args << it.value();
    }
    args << key;
    d.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(ziel, teile.join(QLatin1String(", "))), {},
           args);
}

// Names under which speicherVerbindung joins the two other files. Statements on that connection
// need them as a prefix for tables outside the address database.
const QString kNebenSchema = QStringLiteral("neben");
const QString kStammSchema = QStringLiteral("stamm");

// Schema and table are quoted separately, so that the dot between them stays a separator and does
// not become part of a name.
QString imSchema(const QString& schema, const QString& tabelle) {
    return db::quoteName(schema) + QLatin1Char('.') + db::quoteName(tabelle);
}

// One connection on the address database with the dependent-table and the shared database joined:
// one transaction over it writes the address, its link number and counter, its supplement row and the
// next customer number together, and a kill leaves all of it or none. BEGIN IMMEDIATE on it locks the
// files in this order (address database first), the order of every writer of the address files.
std::unique_ptr<db::Database> speicherVerbindung() {
    // The program's open connections supply just the target and the file locations here. The
    // caller owns the new connection, and it throws if one of the three databases is not open.
    db::Database& adressen = datenbank(kAdressen);
    auto d = db::ConnectionTarget(adressen).open();
    d->attachFile(kNebenSchema, datenbank(kNeben).location());
    d->attachFile(kStammSchema, datenbank(kStamm).location());
    return d;
}

// Gives the row `lfdnr` its link number from the file's counter, inside the caller's transaction. By
// statements, not cursors: a cursor on the file would read a million keys to find the new row.
qint64 linkNummer(db::Database& d, const QString& datei, qint64 lfdnr, const Adr1Vorschau& vorschau) {
    return nummeriereAdresse(d, datei, lfdnr, vorschau);
}

// Before the write lock: the number the save will draw, so that a counter behind the file's numbers is
// searched past beside the window's thread, not under the lock. Only an address without one draws.
Adr1Vorschau vorschau(db::Database& d, const QString& datei, qint64 lfdnr = -1) {
    // The default -1 stands for an address not yet inserted, which goes straight to the preview. A
    // row whose link number is NULL or 0 gets one too, and so does a row that no longer exists,
    // since the missing result converts to 0; adresseAendern detects that case later under the
    // lock.
    if (lfdnr >= 0 && d.scalar(QStringLiteral("SELECT COALESCE(\"Adr1Lfdnr\", 0) FROM %1 WHERE rowid = ?")
                                   .arg(db::quoteName(datei)),
                               {}, {lfdnr})
                              .toLongLong() != 0)
        return {};
    return vorschauAdr1Lfdnr(d, datei, kNebenSchema);
}

// Writes the supplement columns of `werte` into the row of the link number, appended when missing.
void zusatzSchreiben(db::Database& d, const QString& datei, qint64 adr1, const Werte& werte) {
    const QString tabelle = datei + QStringLiteral("zu");
    const QString ziel = imSchema(kNebenSchema, tabelle);
    const QVariantMap spalten =
        gespeichert(adressfelder::zusatzwerte(werte), d.fieldDefs(tabelle, kNebenSchema));
    // If several rows carry the same link number, the one with the lowest rowid is updated and the
    // others stay as they are.
    const QVariant key = d.scalar(
        QStringLiteral("SELECT rowid FROM %1 WHERE \"Adr1Lfdnr\" = ? ORDER BY rowid LIMIT 1").arg(ziel), {},
        {adr1});
    if (key.isValid()) {
        aendern(d, ziel, key.toLongLong(), spalten);
        return;
    }
    // A new supplement row holds the link number in both Adr1Lfdnr and ALfdnr. The first is the
    // column by which this function and zusatzLesen find it again.
    QVariantMap neu = spalten;
    neu.insert(QStringLiteral("Adr1Lfdnr"), adr1);
    neu.insert(QStringLiteral("ALfdnr"), adr1);
    einfuegen(d, kNebenSchema, tabelle, neu);
}

// Tells the program's own cursors on these tables that rows changed under them; the address row takes
// its place in each list without the list's other keys being read again.
void gemeldet(const QString& datei, qint64 lfdnr) {
    // Call this after the commit, since cursors that react to it must find the new state. The save
    // went over a separate connection, so the program's own connections have to be told.
    datenbank(kAdressen).rowPlaced(datei, nullptr, lfdnr);
    datenbank(kNeben).written(datei + QStringLiteral("zu"), nullptr, {}, true, -1);
    datenbank(kNeben).written(datei + QStringLiteral("nr"), nullptr, {}, false, -1);
    datenbank(kStamm).written(QStringLiteral("a1stamm1"), nullptr, {}, false, -1);
}

// Counterpart of gemeldet, called before the save connection is opened. Both name the same four
// tables; a further table written by a save belongs in both.
void vorMeldung(const QString& datei) {
    datenbank(kAdressen).aboutToWrite(datei, nullptr);
    datenbank(kNeben).aboutToWrite(datei + QStringLiteral("zu"), nullptr);
    datenbank(kNeben).aboutToWrite(datei + QStringLiteral("nr"), nullptr);
    datenbank(kStamm).aboutToWrite(QStringLiteral("a1stamm1"), nullptr);
}

// Turns control values into columns, given the names the file really has, because its own columns
// can differ from file to file. The values are not yet in stored form; callers add their system
// columns first and then run gespeichert.
QVariantMap zeilenwerte(db::Database& d, const QString& datei, const Werte& werte) {
    const db::FieldDefs defs = d.fieldDefs(datei);
    QStringList namen;
    for (const db::FieldDef& f : defs)
        namen << f.name;
    return adressfelder::spaltenwerte(werte, adressfelder::eigeneSpalten(namen));
}

} // namespace

// The name for the PErfasst and PGeaendert stamps. It is empty when there is no record or when
// PwVor is off, even if a PName is stored.
QString stempelName() {
    auto t = ersteZeile(kLokal, QStringLiteral("a1pro"));
    if (t->eof() || !t->fieldByName(QStringLiteral("PwVor")).asBoolean()) return QString();
    return t->fieldByName(QStringLiteral("PName")).asString();
}

// Unlike stempelName this ignores PwVor, so with PwVor off and a PName stored, the stamp is empty
// while Bearbeiter still gets the name. The text "kein Bearbeiter" is a placeholder and counts as
// no name.
QString bearbeiterName() {
    auto t = ersteZeile(kLokal, QStringLiteral("a1pro"));
    const QString name = t->eof() ? QString() : t->fieldByName(QStringLiteral("PName")).asString();
    return name == QLatin1String("kein Bearbeiter") ? QString() : name;
}

// The two switches come from the workstation's database, the counter from the shared one. Where a
// record is missing, the fields keep the defaults of Einstellungen.
Einstellungen einstellungen() {
    Einstellungen e;
    auto s2 = ersteZeile(kLokal, QStringLiteral("a1stamm2"));
    if (!s2->eof()) {
        e.mitVorgabe = s2->fieldByName(QStringLiteral("NKdVor")).asBoolean();
        e.kdNrVorgeben = s2->fieldByName(QStringLiteral("AutoKd")).asBoolean();
    }
    auto s1 = ersteZeile(kStamm, QStringLiteral("a1stamm1"));
    // This number is a proposal for the form. It can be out of date by the time of saving, which
    // is why kdNrUnterSperre reads the counter again.
    if (!s1->eof()) e.naechsteKdNr = s1->fieldByName(QStringLiteral("IKdNr")).asLargeInt();
    return e;
}

QStringList spalten(const QString& datei) {
    QStringList namen;
    for (const db::FieldDef& f : datenbank(kAdressen).fieldDefs(datei))
        namen << f.name;
    return namen;
}

// Returns false without touching `a` when the address does not exist. The link number and KLand
// are read on their own, next to the control values, because zusatzLesen needs the first and they
// are kept as separate members.
bool adresseLesen(const QString& datei, qint64 lfdnr, Adresse& a) {
    db::Query q;
    q.setDatabaseName(kAdressen);
    q.setSql(QStringLiteral("SELECT * FROM %1 WHERE \"Lfdnr\" = :k").arg(db::quoteName(datei)));
    q.bindValue(QStringLiteral(":k"), lfdnr);
    q.open();
    q.first();
    if (q.eof()) return false;
    a.werte = adressfelder::ausZeile(q);
    a.lfdnr = lfdnr;
    a.adr1Lfdnr = q.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    a.kLand = q.fieldByName(QStringLiteral("KLand")).asString();
    return true;
}

// Link number 0 means that none has been drawn yet, so there can be no supplement row to look for.
// The result is also empty when the number exists but has no row, and callers cannot tell the two
// cases apart.
Werte zusatzLesen(const QString& datei, qint64 adr1Lfdnr) {
    if (adr1Lfdnr == 0) return {};
    db::Query q;
    q.setDatabaseName(kNeben);
    q.setSql(QStringLiteral("SELECT * FROM %1 WHERE \"Adr1Lfdnr\" = :n ORDER BY \"Lfdnr\"")
                 .arg(db::quoteName(datei + QStringLiteral("zu"))));
    q.bindValue(QStringLiteral(":n"), adr1Lfdnr);
    q.open();
    q.first();
    if (q.eof()) return {};
    return adressfelder::ausZusatz(q);
}

Werte vorgabeLesen() {
    auto t = ersteZeile(kStamm, QStringLiteral("a1vbn"));
    // AdvEdit12 is left out whether or not a record exists, so the defaults carry no amount;
    // vorgabeSchreiben removes it in the same way.
    const QStringList ohne{QStringLiteral("AdvEdit12")};
    Werte w;
    if (t->eof()) {
        // No record: every control gets its kind's empty value.
        for (const Paar& p : adressfelder::hauptzeile())
            if (p.art != Art::Keine && !ohne.contains(p.control))
                w.insert(p.control, adressfelder::leerwert(p.art));
        for (const QString& c : adressfelder::eigeneControls())
            w.insert(c, QString());
        w.insert(QStringLiteral("Memo1"), QString());
        w.insert(QStringLiteral("Memo2"), QString());
        return w;
    }
    // The two memo controls are filled separately from Notiz and Notiz2, as they are when the
    // record is written.
    w = adressfelder::ausZeile(*t, ohne);
    w.insert(QStringLiteral("Memo1"), t->fieldByName(QStringLiteral("Notiz")).asString());
    w.insert(QStringLiteral("Memo2"), t->fieldByName(QStringLiteral("Notiz2")).asString());
    return w;
}

// AdvEdit13 holds the customer number, which must not come from a default record shared by many
// addresses.
Werte vorgabe() {
    Werte w = vorgabeLesen();
    w.remove(QStringLiteral("AdvEdit13"));
    return w;
}

// The table is treated as holding one record: the first row is updated, or one is inserted when
// the table is empty.
void vorgabeSchreiben(const Werte& werte) {
    db::Database& d = datenbank(kStamm);
    const QString tabelle = QStringLiteral("a1vbn");
    const db::FieldDefs defs = d.fieldDefs(tabelle);
    QStringList namen;
    for (const db::FieldDef& f : defs)
        namen << f.name;
    // Works on a copy without the amount, so an update leaves the stored amount column alone.
    Werte ohneBetrag = werte;
    ohneBetrag.remove(QStringLiteral("AdvEdit12"));
    QVariantMap spalten = adressfelder::spaltenwerte(ohneBetrag, adressfelder::eigeneSpalten(namen));
    // A memo that is absent from the map leaves its stored note unchanged, whereas an empty memo
    // that is present clears it.
    if (werte.contains(QStringLiteral("Memo1")))
        spalten.insert(QStringLiteral("Notiz"), werte.value(QStringLiteral("Memo1")));
    if (werte.contains(QStringLiteral("Memo2")))
        spalten.insert(QStringLiteral("Notiz2"), werte.value(QStringLiteral("Memo2")));
    const QDate heute = QDate::currentDate();
    const QString stempel = stempelName();
    // The four stamps are set on updates as well, so Erfasst here is the day of the last save and
    // not of the first.
    spalten.insert(QStringLiteral("Erfasst"), heute);
    spalten.insert(QStringLiteral("Geaendert"), heute);
    spalten.insert(QStringLiteral("PErfasst"), stempel);
    spalten.insert(QStringLiteral("PGeaendert"), stempel);
    spalten.insert(QStringLiteral("SFax"), false);
    spalten = gespeichert(spalten, defs);
    d.aboutToWrite(tabelle, nullptr);
    {
        db::Database::Transaction tx(d, true);
        // The lookup shares the write transaction with the statement it decides on. Otherwise two
        // workstations could both find the table empty and both insert a record.
        const QVariant key = d.scalar(
            QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(db::quoteName(tabelle)));
        if (key.isValid())
            aendern(d, db::quoteName(tabelle), key.toLongLong(), spalten);
        else
            einfuegen(d, {}, tabelle, spalten);
        tx.commit();
    }
    d.written(tabelle, nullptr, {}, true, -1);
}

QHash<QString, bool> kopieVorgabe() {
    QHash<QString, bool> f;
    auto t = ersteZeile(kStamm, QStringLiteral("a1kovg1"));
    for (const QString& flag : schema::kopieVorgabeFlags()) {
        // A missing record and a missing column both count as a flag that is off.
        db::Field* feld = t->eof() ? nullptr : t->findField(flag);
        f.insert(flag, feld && feld->asBoolean());
    }
    return f;
}

// Pairs each copy flag with the control it governs. A flag name is one leading character followed
// by a column name, apart from the two names replaced below.
QList<QPair<QString, QString>> kopieFlags() {
    QList<QPair<QString, QString>> l;
    const QStringList eigene = adressfelder::eigeneControls();
    for (const QString& flag : schema::kopieVorgabeFlags()) {
        QString spalte = flag.mid(1);
        if (spalte == QLatin1String("SMarke")) spalte = QStringLiteral("Marke");
        if (spalte == QLatin1String("SSperre")) spalte = QStringLiteral("Sperre");
        QString control;
        // The number after "Eigene" counts from 1 and the list from 0: "Eigene3" gives 3 - 1 = 2,
        // the third own control. A number outside the list yields an empty control name instead of
        // an error.
        if (spalte.startsWith(QLatin1String("Eigene")))
            control = eigene.value(spalte.mid(6).toInt() - 1);
        else
            for (const QList<Paar>* liste : {&adressfelder::hauptzeile(), &adressfelder::zusatzzeile()})
                for (const Paar& p : *liste)
                    if (p.spalte.compare(spalte, Qt::CaseInsensitive) == 0) control = p.control;
        l << qMakePair(flag, control);
    }
    return l;
}

// Decides per control: with its flag on, the source's value is taken; with it off, the default
// record's value if mitVorgabe is set, else the control's start value. A value missing from the
// source or the defaults becomes the empty value of its kind, so the form gets an entry for each
// control handled here.
Werte kopieWerte(const Werte& quelle, const Werte& vorgaben, const QHash<QString, bool>& flags,
                 bool mitVorgabe) {
    Werte w;
    for (const auto& [flag, control] : kopieFlags()) {
        const adressfelder::Paar* p = adressfelder::paar(control);
        if (!p) continue;
        if (flags.value(flag))
            w.insert(control, quelle.value(control, adressfelder::leerwert(p->art)));
        else if (mitVorgabe)
            w.insert(control, vorgaben.value(control, adressfelder::leerwert(p->art)));
        else
            w.insert(control, adressfelder::startwert(*p));
    }
    return w;
}

// An early check outside the write lock. Another workstation can still take the number afterwards,
// so neueAdresse checks again under the lock.
bool kdNrVorhanden(const QString& datei, const QString& kdNr) {
    return kundennummer::vorhanden(datenbank(kAdressen), datei, kdNr);
}

namespace {

// Under the write lock: the customer number to store. A proposal the user left as it was is drawn
// again from the shared counter, which another workstation may have advanced since the form opened.
QString kdNrUnterSperre(db::Database& d, const Neu& n) {
    const QString kdNr = kundennummer::form(n.werte.value(QStringLiteral("AdvEdit13")).toString());
    // Both sides are brought into the same form before comparing, so a mere difference in notation
    // does not count as a change by the user. With a proposal of 1200 left alone and the counter
    // now at 1203, the result is "1203"; a typed 5000 stays 5000.
    if (!n.kdNrZaehlen || n.vorschlag.isEmpty() || kdNr != kundennummer::form(n.vorschlag)) return kdNr;
    const QVariant jetzt = d.scalar(QStringLiteral("SELECT \"IKdNr\" FROM %1 ORDER BY rowid LIMIT 1")
                                        .arg(imSchema(kStammSchema, QStringLiteral("a1stamm1"))));
    // Without a counter record the proposal itself is used.
    return jetzt.isValid() ? QString::number(jetzt.toLongLong()) : kdNr;
}

} // namespace

Ergebnis neueAdresse(const QString& datei, const Neu& n) {
    const QString stempel = stempelName();
    const QString bearbeiter = bearbeiterName();
    Ergebnis e;
    QVariantMap zeile = zeilenwerte(datenbank(kAdressen), datei, n.werte);
    const QDate heute = QDate::currentDate();
    // The system columns are inserted after the form's values and replace entries of the same
    // name.
    zeile.insert(QStringLiteral("Erfasst"), heute);
    zeile.insert(QStringLiteral("Geaendert"), heute);
    zeile.insert(QStringLiteral("PErfasst"), stempel);
    zeile.insert(QStringLiteral("PGeaendert"), stempel);
    zeile.insert(QStringLiteral("Bearbeiter"), bearbeiter);
    zeile.insert(QStringLiteral("WVLGrund"), QString());
    zeile.insert(QStringLiteral("WVLDa"), false);
    zeile.insert(QStringLiteral("Erledigt"), false);
    // The row starts with link number 0 because linkNummer needs the row id, which exists only
    // after the insert.
    zeile.insert(QStringLiteral("Adr1Lfdnr"), 0);
    zeile.insert(QStringLiteral("KLand"), eingabe::landKurz(zeile.value(QStringLiteral("Land")).toString()));
    vorMeldung(datei);
    {
        auto d = speicherVerbindung();
        // A search already started for the form is used if it was made for this same file. Failing
        // that, or if its result is not valid, the preview is made now, still before the
        // transaction takes the write lock.
        Adr1Vorschau nummer;
        if (n.vorsuche && n.vorsuche->datei() == datei) nummer = n.vorsuche->ergebnis();
        if (!nummer.gueltig) nummer = vorschau(*d, datei);
        db::Database::Transaction tx(*d, true);
        // Keeps the number as the form had it, because kdNr may be redrawn. If 1200 became 1203,
        // comparing kdNr with the proposal would wrongly say that the user had changed it.
        const QString vorgeschlagen =
            kundennummer::form(n.werte.value(QStringLiteral("AdvEdit13")).toString());
        const QString kdNr = kdNrUnterSperre(*d, n);
        // Set before the check, so the caller can name the number when it is refused.
        e.kdNr = kdNr;
        // Refusal comes before the first insert and leaves without a commit. The result then has
        // kdNrVorhanden set and no row id assigned.
        if (kundennummer::vorhanden(*d, datei, kdNr)) {
            e.kdNrVorhanden = true;
            return e;
        }
        zeile.insert(QStringLiteral("KdNr"), kdNr);
        // These three steps depend on each other: the insert yields the row id, linkNummer uses it
        // to draw the link number, and the supplement row is stored under that number.
        e.lfdnr = einfuegen(*d, {}, datei, gespeichert(zeile, d->fieldDefs(datei)));
        e.adr1Lfdnr = linkNummer(*d, datei, e.lfdnr, nummer);
        zusatzSchreiben(*d, datei, e.adr1Lfdnr, n.werte);
        // A copy counts only when it keeps the proposal.
        const bool vorschlagBehalten =
            !n.vorschlag.isEmpty() && vorgeschlagen == kundennummer::form(n.vorschlag);
        // A new address that is not a copy advances the counter even if the user typed a different
        // number. The update adds one to the first record, so 1203 becomes 1204, and a NULL
        // counter becomes 1.
        if (n.kdNrZaehlen && (!n.kopie || vorschlagBehalten))
            d->exec(QStringLiteral("UPDATE %1 SET \"IKdNr\" = COALESCE(\"IKdNr\", 0) + 1 WHERE rowid = "
                                   "(SELECT MIN(rowid) FROM %1)")
                        .arg(imSchema(kStammSchema, QStringLiteral("a1stamm1"))));
        tx.commit();
    }
    // Sent after the block, when the transaction is committed and the save connection is gone.
    gemeldet(datei, e.lfdnr);
    return e;
}

Ergebnis adresseAendern(const QString& datei, qint64 lfdnr, const Werte& werte, const QString& landVorher) {
    const QString stempel = stempelName();
    const QString bearbeiter = bearbeiterName();
    Ergebnis e;
    e.lfdnr = lfdnr;
    Werte ohneKdNr = werte;
    // The customer number of an existing address is changed by a command of its own.
    ohneKdNr.remove(QStringLiteral("AdvEdit13"));
    // The hidden sales figure is the sales records' business; it stays as stored.
    ohneKdNr.remove(QStringLiteral("AdvEdit12"));
    QVariantMap zeile = zeilenwerte(datenbank(kAdressen), datei, ohneKdNr);
    zeile.insert(QStringLiteral("Geaendert"), QDate::currentDate());
    zeile.insert(QStringLiteral("PGeaendert"), stempel);
    zeile.insert(QStringLiteral("Bearbeiter"), bearbeiter);
    const QString land = zeile.value(QStringLiteral("Land")).toString();
    // KLand is derived again only when the country text has changed. A short form set through
    // adresseKorrigieren thus survives later saves that leave the country alone. `landVorher` has
    // to be the text as it was loaded, or the comparison fails.
    if (zeile.contains(QStringLiteral("Land")) && land != landVorher)
        zeile.insert(QStringLiteral("KLand"), eingabe::landKurz(land));
    vorMeldung(datei);
    {
        auto d = speicherVerbindung();
        // An address that already has a link number gets an empty preview, which is fine because
        // linkNummer is then not called.
        const Adr1Vorschau nummer = vorschau(*d, datei, lfdnr);
        db::Database::Transaction tx(*d, true);
        const QVariant adr1 =
            d->scalar(QStringLiteral("SELECT COALESCE(\"Adr1Lfdnr\", 0) FROM %1 WHERE rowid = ?")
                          .arg(db::quoteName(datei)),
                      {}, {lfdnr});
        // COALESCE turns a NULL link number into 0, so an invalid result can mean only that the
        // row is gone. Without this check the UPDATE would match no row and report no error.
        if (!adr1.isValid())
            throw db::Error(
                QStringLiteral("Die Adresse %1 ist nicht mehr vorhanden (von einem anderen Arbeitsplatz "
                               "gelöscht).")
                    .arg(lfdnr));
        // A pending resubmission shows as such; its done state belongs to the resubmission.
        const QString grund =
            d->scalar(QStringLiteral("SELECT COALESCE(\"WVLGrund\", '') FROM %1 WHERE rowid = ?")
                          .arg(db::quoteName(datei)),
                      {}, {lfdnr})
                .toString();
        // Replaces whatever the form supplied for WVLDa: a stored reason gives true, an empty one
        // false. The reason is read under the lock, so it is the current one.
        zeile.insert(QStringLiteral("WVLDa"), !grund.isEmpty());
        aendern(*d, db::quoteName(datei), lfdnr, gespeichert(zeile, d->fieldDefs(datei)));
        e.adr1Lfdnr = adr1.toLongLong();
        // Addresses stored without a link number receive one on their first edit; an existing
        // number is kept, since the supplement row hangs on it.
        if (e.adr1Lfdnr == 0) e.adr1Lfdnr = linkNummer(*d, datei, lfdnr, nummer);
        zusatzSchreiben(*d, datei, e.adr1Lfdnr, werte);
        tx.commit();
    }
    gemeldet(datei, lfdnr);
    return e;
}

// A smaller save than adresseAendern: it writes the given columns, KLand and the change stamp, but
// no Bearbeiter, link number or supplement row. KLand is taken from the caller and not derived
// from the country. Controls are not filtered here, so a customer number in `werte` would be
// stored too.
void adresseKorrigieren(const QString& datei, qint64 lfdnr, const Werte& werte, const QString& kLand) {
    const QString stempel = stempelName();
    db::Database& d = datenbank(kAdressen);
    QVariantMap zeile = zeilenwerte(d, datei, werte);
    zeile.insert(QStringLiteral("KLand"), kLand);
    zeile.insert(QStringLiteral("Geaendert"), QDate::currentDate());
    zeile.insert(QStringLiteral("PGeaendert"), stempel);
    d.aboutToWrite(datei, nullptr);
    {
        db::Database::Transaction tx(d, true);
        // Checked in the same transaction as the update, so the row cannot be deleted between the
        // two.
        if (!d.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(db::quoteName(datei)), {},
                      {lfdnr})
                 .isValid())
            throw db::Error(
                QStringLiteral("Die Adresse %1 ist nicht mehr vorhanden (von einem anderen Arbeitsplatz "
                               "gelöscht).")
                    .arg(lfdnr));
        aendern(d, db::quoteName(datei), lfdnr, gespeichert(zeile, d.fieldDefs(datei)));
        tx.commit();
    }
    // Passes the row id along with the notice, after the commit. One table has changed, so
    // gemeldet with its four tables is not needed.
    d.written(datei, nullptr, {}, false, lfdnr);
}

} // namespace adresseingabe
