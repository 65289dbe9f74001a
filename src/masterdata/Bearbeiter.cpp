/*
 * Each function moves the caller's cursor to a row and then works on that row. passwortStimmt and
 * passwortSetzen take the row as it stands, so suche or the user's choice in a list has to come
 * first; the rights functions find their row by editor name themselves. The own-addresses switch
 * is held twice: anmelden copies it from the rights row into WD of the log-in record, lese reads
 * it there, and nurEigeneUebernehmen brings the copy up to date after the rights were edited.
 */
#include "masterdata/Bearbeiter.h"

#include "core/Globfunk1.h"
#include "core/Zugriff.h"
#include "platform/db/DataSet.h"
#include "platform/db/Secret.h"
#include "platform/db/Table.h"

#include <QCollator>
#include <algorithm>

namespace bearbeiter {

namespace {
const QString kBName = QStringLiteral("BName");
const QString kBearbeiter = QStringLiteral("Bearbeiter");

// Every field of a rights row: the numbered rights and the own-addresses switch.
QStringList alleRechtefelder() {
    QStringList felder;
    // The list is built from Zugriffsrechte() at each call, so a right added there is created and
    // read here without further change, provided zugr1 has the field.
    for (const Zugriffsrecht& r : Zugriffsrechte())
        felder << QString::fromLatin1(r.feld);
    felder << QString::fromLatin1(kNurEigeneAdressenFeld);
    return felder;
}

} // namespace

// Walks the caller's own cursor, so the row it stood on is lost; afterwards it is on the first
// row.
QStringList namen(db::Table& bearb) {
    QStringList n;
    bearb.first();
    while (!bearb.eof()) {
        n << bearb.fieldByName(kBName).asString();
        bearb.next();
    }
    bearb.first();
    return n;
}

QStringList namenSortiert(db::Table& bearb) {
    QStringList n = namen(bearb);
    QCollator deutsch(QLocale(QLocale::German, QLocale::Germany));
    deutsch.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names the collator holds equal, such as "Anna" and "anna", stay in table order.
    std::stable_sort(n.begin(), n.end(),
                     [&deutsch](const QString& a, const QString& b) { return deutsch(a, b); });
    return n;
}

bool suche(db::Table& bearb, const QString& name) {
    bearb.first();
    return LocateFeldwert(bearb, kBName, name, false, 0);
}

void passwortSetzen(db::Table& bearb, const QString& passwort) {
    // Hashed before the row goes into edit mode, so an error in hashing leaves the row untouched.
    const QString hash = db::hashPassword(passwort);
    db::EditGuard b(bearb);
    bearb.fieldByName(QStringLiteral("PW")).setAsString(hash);
    b.post();
}

bool passwortStimmt(db::Table& bearb, const QString& passwort) {
    return db::verifyPassword(bearb.fieldByName(QStringLiteral("PW")).asString(), passwort);
}

// Inserts without looking for an existing row of that name; rechteSchreiben is the one that looks
// first.
void rechteAnlegen(db::Table& rechte, const QString& name, bool wert) {
    db::EditGuard b(rechte, db::EditGuard::Insert);
    rechte.fieldByName(kBearbeiter).setAsString(name);
    for (const QString& f : alleRechtefelder())
        rechte.fieldByName(f).setAsBoolean(wert);
    b.post();
}

void rechteLoeschen(db::Table& rechte, const QString& name) {
    rechte.first();
    if (LocateFeldwert(rechte, kBearbeiter, name, false, 0)) rechte.del();
}

bool rechteLesen(db::Table& rechte, const QString& name, QHash<QString, bool>& werte) {
    // Cleared before the search, so that a false result does not leave the rights of another
    // editor in the map.
    werte.clear();
    rechte.first();
    if (!LocateFeldwert(rechte, kBearbeiter, name, false, 0)) return false;
    for (const QString& f : alleRechtefelder())
        werte.insert(f, rechte.fieldByName(f).asBoolean());
    return true;
}

void rechteSchreiben(db::Table& rechte, const QString& name, const QHash<QString, bool>& werte) {
    rechte.first();
    const bool vorhanden = LocateFeldwert(rechte, kBearbeiter, name, false, 0);
    db::EditGuard b(rechte, vorhanden ? db::EditGuard::Modify : db::EditGuard::Insert);
    if (!vorhanden) rechte.fieldByName(kBearbeiter).setAsString(name);
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        rechte.fieldByName(it.key()).setAsBoolean(it.value());
    b.post();
}

Anmeldung lese(db::Table& pro) {
    Anmeldung a;
    pro.first();
    if (pro.eof()) return a;
    a.angemeldet = pro.fieldByName(QStringLiteral("PwVor")).asBoolean();
    a.name = pro.fieldByName(QStringLiteral("PName")).asString();
    a.nurEigene = pro.fieldByName(QStringLiteral("WD")).asBoolean();
    return a;
}

void anmelden(db::Table& pro, db::Table& rechte, const QString& name) {
    // An editor without a rights row sees no restriction of a previous editor: WD false.
    bool nurEigene = false;
    rechte.first();
    if (LocateFeldwert(rechte, kBearbeiter, name, false, 0))
        nurEigene = rechte.fieldByName(QString::fromLatin1(kNurEigeneAdressenFeld)).asBoolean();
    // The record has one row; an empty table gets it now.
    pro.first();
    const bool leer = pro.isEmpty();
    // LLfdnr takes the key of the row being changed: a first row with key 7 writes 7, an empty
    // table writes 1.
    const qint64 lfdnr = leer ? 1 : pro.currentKey();
    db::EditGuard b(pro, leer ? db::EditGuard::Insert : db::EditGuard::Modify);
    pro.fieldByName(QStringLiteral("PwVor")).setAsBoolean(true);
    pro.fieldByName(QStringLiteral("PName")).setAsString(name);
    pro.fieldByName(QStringLiteral("LLfdnr")).setAsInteger(lfdnr);
    pro.fieldByName(QStringLiteral("Status")).setAsBoolean(true);
    pro.fieldByName(QStringLiteral("WD")).setAsBoolean(nurEigene);
    b.post();
}

void nurEigeneUebernehmen(db::Table& pro, const QString& name, bool nurEigene) {
    const Anmeldung a = lese(pro);
    // lese has left the cursor on the first row, which is the row written below. Case is ignored,
    // so rights saved for "anna" reach a log-in recorded as "Anna".
    if (pro.eof() || !a.angemeldet || a.name.compare(name, Qt::CaseInsensitive) != 0) return;
    db::EditGuard b(pro);
    pro.fieldByName(QStringLiteral("WD")).setAsBoolean(nurEigene);
    b.post();
}

} // namespace bearbeiter
