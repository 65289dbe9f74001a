/*
 * Looks for one value in the tables of several address files and copies the hits into a result
 * table of A1DAT on a background worker. sucheDateien drives the run: it queues the emptying of
 * the result tables, then for each file has trefferKopie build an INSERT ... SELECT around the
 * condition from bedingung, probes that condition and queues the statement. The kind picks its row
 * of kArten, which supplies table suffix, source database, result table and link column. Hit
 * counts are fetched afterwards by a statement's position in the queue, so whatever is queued has
 * to be counted.
 */
#include "search/SuchInDateien1Suche.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/db/BackgroundWork.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Progress.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace dateisuche {

namespace {

// clang-format off
const ArtDaten kArten[] = {
    // kind              suffix  database    result        window             link to the main address
    {kAdressen,          "",     "ADRESSE",  "GAdresse",   "TAdrFound1",      ""},
    {kNebenadressen,     "Nn",   "NEBENDAT", "GNebenAdr",  "TNebenAdrFound1", "KdLfdnr"},
    {kAnsprechpartner,   "as",   "NEBENDAT", "GAnsprech",  "TAnsprechFound1", "Adr1Lfdnr"},
};
// clang-format on

const QStringList& ausgeschlossen(int art) {
    // Names are compared letter for letter, case included, so an entry has to be spelled as the
    // table defines its column; otherwise the column turns up in the field list.
    static const QStringList haupt{
        "Lfdnr",     "Erfasst",   "Geaendert", "LDKontakt", "LTKontakt", "LGKontakt",  "ADKontakt",
        "ATKontakt", "AGKontakt", "GebDat",    "Umsatz",    "Bild",      "DNr",        "LNr",
        "KNr",       "Marke",     "Sperre",    "KdLfdnr",   "NebenAdr",  "GebTagA",    "DatTagB",
        "KLand",     "LUmsatz",   "SFax",      "SBrief",    "PErfasst",  "PGeaendert", "WVLGrund",
        "Adr1Lfdnr", "SEMail",    "LBesuch",   "WVLDa",     "WVLZeit",   "XLfdnr",     "Erledigt"};
    static const QStringList neben{
        "Lfdnr",  "Adr1Lfdnr", "ADKontakt", "AGKontakt", "ATKontakt", "LDKontakt", "LGKontakt", "LTKontakt",
        "DNr",    "LNr",       "KdLfdnr",   "NebenAdr",  "LUmsatz",   "Umsatz",    "PErfasst",  "PGeaendert",
        "SBrief", "SEMail",    "SFax",      "Sperre",    "GebDat",    "Geaendert", "Marke",     "Erfasst"};
    static const QStringList ansprech{"Lfdnr",    "Adr1Lfdnr", "ALfdnr",  "GebDat", "SEBrief",
                                      "SEBriefA", "SEMail",    "SEMailA", "Notiz"};
    // An index outside the three kinds gets the main list, in line with artDaten, which falls back
    // to kind 0.
    return art == kNebenadressen ? neben : art == kAnsprechpartner ? ansprech : haupt;
}

// Display text of a column, with one flag per kind telling where it applies. feldliste and
// feldVonLabel both test the flag through gilt, which keeps the translation reversible: where the
// flag is off, the plain column name is shown and comes back unchanged.
struct Label {
    const char* feld;
    const char* label;
    bool haupt, neben, ansprech;
};
// clang-format off
const Label kLabels[] = {
    {"AnsprechP",   "Ansprechpartner",      true, false, false},
    {"BAnrede",     "Briefanrede",          true, true,  true},
    {"BLand",       "Bundesland",           true, true,  false},
    {"PlzP",        "Postfach-Plz",         true, true,  false},
    {"AFonG",       "Fon (geschäftlich)",   true, false, false},
    {"AFaxG",       "Fax (geschäftlich)",   true, false, false},
    {"AFaxP",       "Fax (privat)",         true, false, false},
    {"AMobil",      "Mobil",                true, false, false},
    {"EMailG",      "eMail (geschäftlich)", true, false, false},
    {"KartenNr",    "Kreditkarte-Nr.",      true, false, false},
    {"GueltigBis",  "gültig bis",           true, false, false},
    {"Zahlungsbed", "Zahlungsbedingung",    true, false, false},
    {"AFonP",       "Fon (privat)",         true, false, false},
    {"EMailP",      "eMail (privat)",       true, false, false},
    {"Notiz2",      "Sonstiges",            true, false, false},
};
// clang-format on

bool gilt(const Label& l, int art) {
    return art == kNebenadressen ? l.neben : art == kAnsprechpartner ? l.ansprech : l.haupt;
}

// The columns a hit brings into the kind's result table, besides Dateiname (and Bearbeiter of contacts).
const QStringList& kopierSpalten(int art) {
    // Each name is used twice, as a target column of the INSERT and as the source column to look
    // up. A name added here must therefore exist in the result tables of kinds 0 and 1, or their
    // statements fail.
    static const QStringList adresse{
        "Bearbeiter", "Firma1",      "Firma2",    "Branche",    "Abteilung",   "Anrede", "Vorname",
        "Name",       "BAnrede",     "Land",      "BLand",      "Plz",         "Ort",    "Strasse",
        "Postfach",   "PlzP",        "SuchwertA", "SuchwertB",  "Gruppe",      "Fon1",   "Fon2",
        "Fax1",       "Fax2",        "Mobil1",    "Mobil2",     "EMail1",      "EMail2", "Internet1",
        "Internet2",  "Bank",        "Blz",       "KtNr",       "IBAN",        "BIC",    "UstID1",
        "UstID2",     "Kreditkarte", "KartenNr",  "GueltigBis", "Zahlungsbed", "Titel",  "KdNr"};
    static const QStringList ansprech{"Vorname", "Name",      "Anrede", "Land",   "Plz",       "Ort",
                                      "Strasse", "Postfach",  "Fon1",   "Fon2",   "Fax1",      "Fax2",
                                      "Mobil1",  "Mobil2",    "eMail1", "eMail2", "Internet1", "Internet2",
                                      "BAnrede", "Abteilung", "Titel"};
    return art == kAnsprechpartner ? ansprech : adresse;
}

// A value or pattern for LIKE ... ESCAPE '\': the user's wildcards stay, a backslash is a character.
QString alsMuster(const QString& s) {
    QString m = s;
    // Without the doubling, LIKE would take a typed backslash as the escape for the character
    // after it: a\b is sent as a\\b and matches a\b.
    m.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return m;
}

// Defined size of the named column, letter case aside; 0 when the list has no such column.
int breiteVon(const db::FieldDefs& felder, const QString& name) {
    for (const db::FieldDef& f : felder)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f.size;
    return 0;
}

// Gives the name as the table itself spells it. An empty result tells trefferKopie to put an empty
// text in the column's place.
QString echterName(const QStringList& felder, const QString& name) {
    for (const QString& f : felder)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
    return QString();
}

} // namespace

const ArtDaten& artDaten(int art) {
    // The reference points into the static table, so callers may keep it.
    for (const ArtDaten& a : kArten)
        if (a.art == art) return a;
    return kArten[0];
}

QStringList ergebnisTabellen() {
    QStringList l;
    for (const ArtDaten& a : kArten)
        l << QLatin1String(a.ergebnis);
    return l;
}

QString tabelleVon(const QString& datei, int art) {
    // For a file "Kunden" this gives "Kunden", "KundenNn" or "Kundenas", depending on the kind.
    return datei + QLatin1String(artDaten(art).suffix);
}

QStringList eigeneSpalten(const QString& datei) {
    QStringList l;
    db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE"));
    if (datei.isEmpty() || !d || !d->isOpen() || !d->tableExists(datei)) return l;
    const db::FieldDefs felder = d->fieldDefs(datei);
    // Positions count from 0. A table with fewer than 77 columns yields a shorter list instead of
    // an access past the end.
    for (int i = 53; i <= 76 && i < felder.size(); ++i)
        l << felder.at(i).name;
    return l;
}

QStringList feldliste(int art, const QStringList& tabellenFelder, const QStringList& eigeneNamen) {
    QStringList l;
    const QStringList& aus = ausgeschlossen(art);
    for (const QString& f : tabellenFelder) {
        // The own-column names are dropped for kind 0 only; for the other two kinds the argument
        // has no effect.
        if (aus.contains(f) || (art == kAdressen && eigeneNamen.contains(f))) continue;
        QString text = f;
        for (const Label& lb : kLabels)
            if (gilt(lb, art) && f == QLatin1String(lb.feld)) text = QString::fromUtf8(lb.label);
        l << text;
    }
    QCollator c{QLocale(QLocale::German, QLocale::Germany)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorting follows the displayed text, not the column name, and the stable sort leaves labels
    // that compare equal in table order.
    std::stable_sort(l.begin(), l.end(),
                     [&](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    return l;
}

QString feldVonLabel(int art, const QString& label) {
    for (const Label& lb : kLabels)
        if (gilt(lb, art) && label == QString::fromUtf8(lb.label)) return QLatin1String(lb.feld);
    // A text that is no label of this kind is taken as the column name itself: "Mobil" gives
    // "AMobil" for kind 0 but stays "Mobil" for kind 1.
    return label;
}

// Fields named here are compared by digits alone in bedingung; any other field is compared as
// typed text.
bool istTelefonfeld(int art, const QString& feld) {
    static const QStringList haupt{"Fax1",  "Fax2",  "Fon1",   "Fon2",   "AFaxP",
                                   "AFaxG", "AFonG", "AMobil", "Mobil1", "Mobil2"};
    static const QStringList kurz{"Fax1", "Fax2", "Fon1", "Fon2", "Mobil1", "Mobil2"};
    return (art == kAdressen ? haupt : kurz).contains(feld);
}

QString PhoneDigitPattern(const QString& wert) {
    QString m;
    for (int k = 0; k < wert.size(); ++k) {
        const QChar c = wert.at(k);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
        // The test uses the position in the typed value, not in the pattern. "030/12" becomes
        // "0%3%0%1%2", while "(030)" becomes "%0%3%0" because its first digit stands at position
        // 1, so that pattern also matches when other characters come before the first 0.
        if (k > 0) m += QLatin1Char('%');
        m += c;
    }
    return m;
}

Anweisung bedingung(const Suche& s) {
    Anweisung a;
    // An unknown match mode gives empty sql, which callers treat as nothing to search.
    if (s.modus < 0 || s.modus > 2) return a;
    QStringList teile;
    int n = 0;
    for (const QString& label : s.labels) {
        const QString feld = feldVonLabel(s.art, label);
        if (feld.isEmpty()) continue;
        QString wert;
        if (istTelefonfeld(s.art, feld)) {
            wert = PhoneDigitPattern(s.wert);
            // A value without digits would leave an empty pattern, and with modes 0 and 1 the
            // added "%" would match any number. The field is skipped instead.
            if (wert.isEmpty()) continue;
        } else {
            wert = alsMuster(s.wert);
        }
        // For "Mei" the modes give "Mei%", "%Mei%" and "Mei".
        const QString muster = s.modus == 0   ? wert + QLatin1Char('%')
                               : s.modus == 1 ? QLatin1Char('%') + wert + QLatin1Char('%')
                                              : wert;
        // Each field binds its own pattern, since telephone and text fields differ for the same
        // value. Counting happens after the skips, so the names run :w1, :w2 and so on without
        // gaps.
        const QString p = QStringLiteral(":w%1").arg(++n);
        a.parameter.insert(p, muster);
        // The prefix q is the alias under which both the copy statement and the probe in
        // sucheDateien read the table; changing it here means changing it there.
        teile << db::likeCondition(QStringLiteral("q.") + db::quoteName(feld), p);
    }
    if (!teile.isEmpty()) a.sql = teile.join(QStringLiteral(" OR "));
    return a;
}

Anweisung trefferKopie(const Suche& s, const QString& datei, const QString& quelle, const QString& adressen,
                       const QStringList& felder, qint64 basis) {
    // The condition's statement is extended rather than copied, so its bound patterns stay in the
    // parameter map beside :datei and :bearbeiter.
    Anweisung b = bedingung(s);
    if (b.sql.isEmpty()) return b;
    const ArtDaten& art = artDaten(s.art);
    const QString ergebnis = QLatin1String(art.ergebnis);
    const db::Database* a1 = db::Database::byAlias(QStringLiteral("A1DAT"));
    const db::FieldDefs ziel = a1 ? a1->fieldDefs(ergebnis) : db::FieldDefs();
    // The two lists must grow in step, because the n-th value goes into the n-th column.
    QStringList spalten{db::quoteName(QStringLiteral("Dateiname"))};
    QStringList werte{QStringLiteral(":datei")};
    for (const QString& sp : kopierSpalten(s.art)) {
        spalten << db::quoteName(sp);
        // A column the file's table lacks (an older layout) arrives empty.
        const QString echt = echterName(felder, sp);
        // The width comes from the result table's column, not from the source's; it is 0 if A1DAT
        // or the column is not found.
        const int breite = breiteVon(ziel, sp);
        werte << (echt.isEmpty() ? QStringLiteral("''")
                                 : QStringLiteral("bvtext(q.%1, %2)").arg(db::quoteName(echt)).arg(breite));
    }
    if (s.art == kAnsprechpartner) {
        // Contact persons carry no editor.
        spalten << db::quoteName(QStringLiteral("Bearbeiter"));
        werte << QStringLiteral("''");
    }
    // The brackets are needed because AND binds tighter than OR: without them the conditions added
    // below would restrict only the last ticked field.
    QString wo = QStringLiteral("(") + b.sql + QStringLiteral(")");
    if (s.anmeldung.nurEigene()) {
        b.parameter.insert(QStringLiteral(":bearbeiter"), s.anmeldung.name);
        // Main addresses carry the editor themselves. For the other kinds the link column must
        // point to a main address of the same file whose editor is the logged-in one.
        const QString verweis = QLatin1String(art.verweis);
        if (verweis.isEmpty())
            wo += QStringLiteral(" AND q.") + db::quoteName(QStringLiteral("Bearbeiter")) +
                  QStringLiteral(" = :bearbeiter");
        else
            wo += QStringLiteral(" AND q.%1 IN (SELECT %2 FROM %3.%4 WHERE %5 = :bearbeiter)")
                      .arg(db::quoteName(verweis), db::quoteName(QStringLiteral("Adr1Lfdnr")), adressen,
                           db::quoteName(datei), db::quoteName(QStringLiteral("Bearbeiter")));
    }
    b.parameter.insert(QStringLiteral(":datei"), datei);
    // The condition is filled in last, so its text is not searched for place markers. bvstep
    // receives the rowid plus the rows of earlier files: with basis 1000, row 5 reports 1005. As
    // it is part of the WHERE, its result must be true for a row to be copied.
    b.sql =
        QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%5 AS q WHERE bvstep(q.rowid + %6) AND %7")
            .arg(db::quoteName(ergebnis), spalten.join(QStringLiteral(", ")),
                 werte.join(QStringLiteral(", ")), quelle, db::quoteName(tabelleVon(datei, s.art)))
            .arg(basis)
            .arg(wo);
    return b;
}

qint64 Ergebnis::treffer() const {
    // Files that were missing, failed or had no condition add 0, as does each file after a cancel.
    qint64 n = 0;
    for (const DateiErgebnis& d : dateien)
        n += d.treffer;
    return n;
}

namespace {
// Adds the emptying of the result tables to the work; answers the number of statements added.
int ergebnisseLeerenIn(db::Database& a1, db::BackgroundWork& arbeit) {
    // Only existing tables are counted, since sucheDateien uses the number as the queue position
    // of its next statement.
    int n = 0;
    for (const QString& t : ergebnisTabellen())
        if (a1.tableExists(t)) {
            arbeit.writes(t);
            arbeit.add(QStringLiteral("DELETE FROM main.") + db::quoteName(t));
            ++n;
        }
    return n;
}
} // namespace

void leereErgebnisse() {
    db::Database* a1 = db::Database::byAlias(QStringLiteral("A1DAT"));
    if (!a1) return;
    db::BackgroundWork arbeit(*a1);
    // With no result table present nothing was queued, and no worker run is started.
    if (ergebnisseLeerenIn(*a1, arbeit) > 0) arbeit.run();
}

Ergebnis sucheDateien(const Suche& s, const QStringList& dateien, db::Progress* fortschritt) {
    Ergebnis e;
    db::Database* a1 = db::Database::byAlias(QStringLiteral("A1DAT"));
    // Without A1DAT there is nowhere to put hits, so the search stops here. A closed source
    // database is milder: its files are merely marked as missing.
    if (!a1) throw db::Error(QStringLiteral("Die Arbeitsplatzdatenbank ist nicht geöffnet"));
    db::Database* quelle = db::Database::byAlias(QLatin1String(artDaten(s.art).alias));
    db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
    const bool quelleOffen = quelle && quelle->isOpen();

    // Emptying and every file's copy run as one transaction on one worker connection: the result
    // tables hold either the whole new search or, after a cancel or a failure, the last one.
    db::BackgroundWork arbeit(*a1);
    // From here on this is the position the next queued statement will have.
    int anweisungen = ergebnisseLeerenIn(*a1, arbeit);
    const QString q = quelleOffen ? arbeit.read(*quelle) : QString();
    if (!q.isEmpty() && q != QLatin1String("main")) {
        // The files are read once from start to end: a small page cache does, and the worker's new
        // connection does not grow its memory for pages it will not read again.
        arbeit.add(QStringLiteral("PRAGMA %1.cache_size = -256").arg(q));
        ++anweisungen;
    }
    const QString adr = adressen && adressen->isOpen() ? arbeit.read(*adressen) : QString();
    QList<std::pair<int, int>> kopien; // (file in e.dateien, its statement)
    qint64 basis = 0;                  // progress: the files' rowids one after another
    for (const QString& datei : dateien) {
        DateiErgebnis d;
        d.datei = datei;
        d.tabelle = tabelleVon(datei, s.art);
        if (!quelleOffen || !quelle->tableExists(d.tabelle)) {
            d.fehlt = true;
            e.dateien << d;
            continue;
        }
        try {
            QStringList felder;
            for (const db::FieldDef& f : quelle->fieldDefs(d.tabelle))
                felder << f.name;
            const Anweisung a = trefferKopie(s, d.datei, q, adr, felder, basis);
            if (a.sql.isEmpty()) {
                d.ohneBedingung = true;
            } else {
                // A statement this file's table cannot take (a ticked field it lacks) is found before
                // the run, so that the other files are still searched: LIMIT 0 reads no row.
                const Anweisung b = bedingung(s);
                QString pruefung =
                    QStringLiteral("SELECT 1 FROM %1 AS q WHERE (%2)").arg(db::quoteName(d.tabelle), b.sql);
                // The probe also names the column the own-address restriction needs, so a table
                // without it fails here and not in the run. IS NULL does this without a further
                // parameter.
                if (s.anmeldung.nurEigene()) {
                    const QString verweis = QLatin1String(artDaten(s.art).verweis);
                    pruefung +=
                        QStringLiteral(" AND q.%1 IS NULL")
                            .arg(db::quoteName(verweis.isEmpty() ? QStringLiteral("Bearbeiter") : verweis));
                }
                quelle->scalar(pruefung + QStringLiteral(" LIMIT 0"), b.parameter);
                // The file is appended to e.dateien only after the try block, so the present size
                // is the index it will get.
                kopien.append({int(e.dateien.size()), anweisungen++});
                arbeit.add(a.sql, a.parameter);
                // Progress advances by the highest rowid, as that is what bvstep reports. Files
                // with highest rowids 1000 and 250 start at 0 and 1000 and total 1250; an empty
                // table counts as 1.
                basis += qMax<qint64>(
                    quelle->scalar(QStringLiteral("SELECT max(rowid) FROM ") + db::quoteName(d.tabelle))
                        .toLongLong(),
                    1);
            }
        } catch (const db::Error& f) {
            d.fehler = f.message();
        }
        e.dateien << d;
    }
    // The run takes place even if no file was queued, which still empties the result tables. False
    // means cancelled, and the counts then stay 0.
    if (!arbeit.run(fortschritt, qMax<qint64>(basis, 1))) {
        e.abgebrochen = true;
        return e;
    }
    for (const auto& [datei, anweisung] : std::as_const(kopien))
        e.dateien[datei].treffer = arbeit.changed(anweisung);
    return e;
}

} // namespace dateisuche
