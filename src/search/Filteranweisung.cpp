/*
 * Translates between columns and the labels users see, and builds a bound SELECT from the
 * builder's rows. feldliste produces the labels; a row stores a position in that list, which
 * anweisung takes back through FieldOfLabel to a column and a value kind. The kind then decides
 * how the value is checked, compared and bound. The list passed to anweisung must therefore be the
 * one the positions were chosen from, made from the same columns. Unusable values end the build
 * early with a result kind or an exception, never with a partial statement.
 */
#include "search/Filteranweisung.h"

#include "core/FilterSQL.h"
#include "platform/db/Error.h"
#include "platform/db/Sql.h"

#include <QCollator>
#include <QDate>
#include <QLocale>

#include <algorithm>

namespace suchfilter {

namespace {

// typ is the value kind that picks the branch in anweisung's switch; columns without an entry here
// count as text.
struct Label {
    const char* spalte;
    const char* label;
    int typ;
};

// clang-format off
const Label kLabels[] = {
    {"AnsprechP", "Ansprechpartner", 0},      {"BAnrede", "Briefanrede", 0},
    {"BLand", "Bundesland", 0},               {"PlzP", "Postfach-Plz", 0},
    {"AFonG", "Fon (geschäftlich)", 0},       {"AFaxG", "Fax (geschäftlich)", 0},
    {"AFaxP", "Fax (privat)", 0},             {"AMobil", "Mobil", 0},
    {"EMailG", "eMail (geschäftlich)", 0},    {"EMailP", "eMail (privat)", 0},
    {"KartenNr", "Kreditkarte-Nr.", 0},       {"GueltigBis", "gültig bis", 0},
    {"Zahlungsbed", "Zahlungsbedingung", 0},  {"AFonP", "Fon (privat)", 0},
    {"Geaendert", "geändert am", 2},          {"Erfasst", "erfaßt am", 2},
    {"GebDat", "Geburtsdatum", 2},            {"LUmsatz", "letzter Umsatz", 2},
    {"LBesuch", "letzter Besuch", 2},         {"SEMail", "Serien-eMail", 3},
    {"SFax", "Serienfax", 3},                 {"SBrief", "Serienbrief", 3},
    {"Marke", "Markierung", 3},               {"Sperre", "Sperre", 3},
    {"PErfasst", "erfaßt von", 0},            {"PGeaendert", "geändert von", 0},
    {"Umsatz", "Umsatz", 4},
};

const char* const kNieAngeboten[] = {
    "Lfdnr", "LDKontakt", "LTKontakt", "LGKontakt", "ADKontakt", "ATKontakt", "AGKontakt", "Bild",
    "DNr", "LNr", "KNr", "KdLfdnr", "NebenAdr", "GebTagA", "DatTagB", "KLand", "Notiz", "Notiz2",
    "WVLGrund", "SFax", "Adr1Lfdnr", "XLfdnr", "Erledigt",
};
// clang-format on

const char* const kZeichen[] = {">", "<", ">=", "<=", "=", "<>"};

// Returns the table's own spelling of the name, or a null string when no column matches.
QString spalteIn(const QStringList& spalten, const QString& name) {
    for (const QString& s : spalten)
        if (s.compare(name, Qt::CaseInsensitive) == 0) return s;
    return QString();
}

} // namespace

QString keineWahl() {
    return QStringLiteral("(Ihre Wahl");
}

Feld FieldOfLabel(const QString& label, const QStringList& spalten) {
    for (const Label& l : kLabels)
        if (label == QString::fromUtf8(l.label)) {
            const QString spalte = QString::fromUtf8(l.spalte);
            // An empty column list skips the check. Otherwise, if the table has no AMobil but an
            // own column "Mobil", the label "Mobil" falls through to that column as text.
            if (spalten.isEmpty() || !spalteIn(spalten, spalte).isEmpty()) return {spalte, l.typ};
        }
    return {label, 0};
}

QString labelVon(const QString& spalte) {
    for (const Label& l : kLabels)
        if (spalte == QString::fromUtf8(l.spalte)) return QString::fromUtf8(l.label);
    return spalte;
}

bool angeboten(const QString& spalte) {
    // Compared with exact case, unlike spalteIn, so entries must be spelled as the table spells
    // them.
    for (const char* n : kNieAngeboten)
        if (spalte == QLatin1String(n)) return false;
    return true;
}

QStringList feldliste(const QStringList& spalten) {
    QStringList labels;
    for (const QString& s : spalten)
        if (angeboten(s)) labels << labelVon(s);
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(labels.begin(), labels.end(), [&c](const QString& a, const QString& b) {
        const int r = c.compare(a, b);
        // Labels the collator holds equal, such as two differing only in case, are ordered by code
        // point. Without that their order would follow the table's, and saved positions could
        // point to another field.
        return r != 0 ? r < 0 : a < b;
    });
    // Added after sorting so that position 0 means no choice, which benutzt relies on.
    labels.prepend(keineWahl());
    return labels;
}

bool leseZahl(const QString& text, double& zahl) {
    const QString t = text.trimmed();
    bool ok = false;
    // German reading goes first, so "1.500" is 1500 and not 1.5; "1000.5" fails there and is read
    // by the second attempt.
    zahl = QLocale(QLocale::German, QLocale::Germany).toDouble(t, &ok);
    if (!ok) zahl = QLocale::c().toDouble(t, &ok);
    return ok;
}

Ergebnis anweisung(const QString& datei, const QStringList& spalten, const QStringList& felder,
                   const QList<Zeile>& zeilen, const liste::Anmeldung& anmeldung) {
    Ergebnis e;
    QString bedingung;
    QVariantMap p;
    int n = 0;
    for (int i = 0; i < zeilen.size(); ++i) {
        const Zeile& z = zeilen.at(i);
        // Besides unused rows this drops positions past the field list and comparisons above 6,
        // which keeps both felder.at and the kZeichen index in range.
        if (!z.benutzt() || z.feld >= felder.size() || z.vergleich > 6) continue;
        const Feld f = FieldOfLabel(felder.at(z.feld), spalten);
        const QString echt = spalteIn(spalten, f.spalte);
        if (echt.isEmpty()) throw db::Error(QStringLiteral("Feld '%1' nicht gefunden").arg(f.spalte));
        // The service's checks and messages decide the value; its literal is not used.
        QString literal;
        FormatFilterWert(f.typ, literal, z.wert);
        if (f.typ == 3 && literal.isEmpty()) {
            e.art = Ergebnis::Abgelehnt;
            return e;
        }
        ++n;
        // Numbered by rows that count, not by box row: if only rows 2 and 5 are filled, they bind
        // :w1 and :w2.
        const QString param = QStringLiteral(":w%1").arg(n);
        const QString spalte = db::quoteName(echt);
        const QString zeichen = QLatin1String(kZeichen[z.vergleich - 1]);
        QString b;
        switch (f.typ) {
        case 0:
            if (z.vergleich == 5) {
                b = db::foldedEquals(echt, z.wert, param, p);
            } else if (z.vergleich == 6) {
                // Comparing NULL yields neither true nor false in SQL, so empty fields need their
                // own test to count as unequal.
                b = QStringLiteral("(%1 IS NULL OR NOT %2)")
                        .arg(spalte, db::foldedEquals(echt, z.wert, param, p));
            } else {
                // The column's collation compares in German order.
                b = spalte + QLatin1Char(' ') + zeichen + QLatin1Char(' ') + param;
                p.insert(param, z.wert);
            }
            break;
        case 1:
            b = spalte + QLatin1Char(' ') + zeichen + QLatin1Char(' ') + param;
            p.insert(param, literal.toLongLong());
            break;
        case 2: {
            // Skips the literal's one leading character and reads the ten of the date; 24.12.2023
            // is bound as 2023-12-24.
            const QDate d = QDate::fromString(literal.mid(1, 10), QStringLiteral("dd.MM.yyyy"));
            b = spalte + QLatin1Char(' ') + zeichen + QLatin1Char(' ') + param;
            p.insert(param, d.toString(Qt::ISODate));
            break;
        }
        case 3:
            b = db::emptyAsNo(spalte) + QLatin1Char(' ') + zeichen + QLatin1Char(' ') + param;
            p.insert(param, literal == QLatin1String("true") ? 1 : 0);
            break;
        default: {
            double zahl = 0;
            if (!leseZahl(z.wert, zahl)) {
                e.art = Ergebnis::KeineZahl;
                e.fehler = QStringLiteral("'%1' ist keine gültige Zahl").arg(z.wert);
                return e;
            }
            b = db::emptyAsNo(spalte) + QLatin1Char(' ') + zeichen + QLatin1Char(' ') + param;
            p.insert(param, zahl);
            break;
        }
        }
        // Tests the text built so far, not the row index, so skipped rows leave no dangling
        // connector. No inner brackets are set: "a und b oder c" means (a AND b) OR c.
        if (!bedingung.isEmpty()) {
            QString wort;
            GetFilterVerknuepfung(wort, z.verknuepfung == 0 ? QStringLiteral("und") : QStringLiteral("oder"));
            bedingung += QLatin1Char(' ') + wort + QLatin1Char(' ');
        }
        bedingung += b;
    }
    if (bedingung.isEmpty()) return e;
    // The brackets around all conditions make the editor restriction below apply to every OR
    // branch, not just the last one.
    QString sql = QStringLiteral("SELECT * FROM ") + db::quoteName(datei) + QStringLiteral(" WHERE (") +
                  bedingung + QLatin1Char(')');
    if (anmeldung.nurEigene()) {
        sql += QStringLiteral(" AND \"Bearbeiter\" = :bearbeiter");
        p.insert(QStringLiteral(":bearbeiter"), anmeldung.name);
    }
    e.art = Ergebnis::Anweisung;
    e.anweisung = {sql, p};
    return e;
}

} // namespace suchfilter
