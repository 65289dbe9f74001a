/*
 * Merges the additional records of an address (four table families, each switched on by its
 * checkbox) from a source database into a target. The constructor prepares one `Strang` per chosen
 * family with its statements and loads the pairings. `vorbereiten` may read a batch of addresses
 * ahead; `abgleichen` then looks for each source row's twin and writes the differences or appends,
 * while `kopieren` appends without looking. Both run through `zeilen`, which falls back to single
 * queries for what was not read ahead. `vergessen` drops the read-ahead rows, and belongs between
 * two batches.
 */
#include "sync/Zusatzdaten.h"

#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "sync/Abgleich.h"
#include "sync/Aktualisierung.h"
#include "sync/Paarung.h"
#include "sync/Rohzeile.h"

#include <optional>

namespace abgleich {

namespace {

// The schema name under which the tables are addressed on both connections, source and target.
const QString kNeben = QStringLiteral("neben");

Feld text(const char* n) {
    return {n, Regel::Text};
}
std::vector<Feld> texte(std::initializer_list<const char*> namen) {
    std::vector<Feld> f;
    for (const char* n : namen)
        f.push_back(text(n));
    return f;
}
// Joins several field lists into one in the order given, so a family can mix runs of plain texts
// with fields that have rules of their own.
template <typename... T> std::vector<Feld> folge(T&&... teile) {
    std::vector<Feld> f;
    (f.insert(f.end(), teile.begin(), teile.end()), ...);
    return f;
}

QString alsText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}
// Drops the time: "2024-05-06T00:00:00" and "2024-05-06" both give "2024-05-06".
QString datumTeil(const QVariant& v) {
    return alsText(v).left(10);
}
QVariant leerAlsNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Equality by rule, on which it depends whether a field is looked at further. NULL equals "" for
// texts and 0 for numbers and flags; Zahl16 compares the low 16 bits, so -1 equals 65535.
bool gleich(Regel r, const QVariant& s, const QVariant& t) {
    switch (r) {
    case Regel::Text:
    case Regel::Zeit:
        return alsText(s) == alsText(t);
    case Regel::Datum:
        return datumTeil(s) == datumTeil(t);
    case Regel::Bool:
        return (s.toLongLong() != 0) == (t.toLongLong() != 0);
    case Regel::Betrag:
        return s.toDouble() == t.toDouble();
    case Regel::Zahl:
        return s.toLongLong() == t.toLongLong();
    case Regel::Zahl16:
        return (s.toLongLong() & 0xffff) == (t.toLongLong() & 0xffff);
    }
    return true;
}

// A text longer than its column is cut as a posted record is.
QVariant passend(const QVariant& w, const db::FieldDef& f) {
    // A size of 0 means no limit, and NULL passes unchanged.
    if (f.type == db::FieldType::String && f.size > 0 && !w.isNull() && w.toString().size() > f.size)
        return w.toString().left(f.size);
    return w;
}

} // namespace

// The position of a field in its list is its index everywhere: in the SELECTs, the INSERT
// parameters, the definitions and the results of `vergleichen`. The last list names the link
// columns, which all receive the target address's number on append. The table is static because
// each `Strang` keeps a reference to its family.
const std::vector<Familie>& familien() {
    static const std::vector<Familie> f = {
        {"CheckBox16",
         "ko",
         {text("Art"),
          text("Text"),
          text("Bemerkung"),
          text("Bearbeiter"),
          {"Datum", Regel::Datum},
          {"Gruppe", Regel::Text, 79, false},
          {"Name", Regel::Text, 79, false}},
         {"Adr1Lfdnr", "ALfdnr"}},
        {"CheckBox18",
         "as",
         folge(texte({"Vorname", "Name", "Anrede", "Land", "Plz", "Ort", "Strasse", "Postfach", "Fon1",
                      "Fon2", "Fax1", "Fax2", "Mobil1", "Mobil2", "eMail1", "eMail2", "Internet1",
                      "Internet2", "BAnrede"}),
               std::vector<Feld>{{"GebDat", Regel::Datum, 75}}, texte({"Notiz", "SEBriefA", "SEMailA"}),
               std::vector<Feld>{{"SEBrief", Regel::Bool}, {"SEMail", Regel::Bool}, text("Abteilung")}),
         {"Adr1Lfdnr", "ALfdnr"}},
        {"CheckBox19",
         "Nn",
         folge(texte({"Firma1",  "Firma2",   "Branche", "Abteilung", "Anrede",    "Vorname",
                      "Name",    "BAnrede",  "Land",    "BLand",     "Plz",       "Ort",
                      "Strasse", "Postfach", "PlzP",    "SuchwertA", "SuchwertB", "Gruppe",
                      "KdNr",    "Fon1",     "Fon2",    "Fax1",      "Fax2",      "Mobil1",
                      "Mobil2",  "EMail1",   "EMail2",  "Internet1", "Internet2"}),
               std::vector<Feld>{{"GebDat", Regel::Datum}},
               texte({"Bank", "Blz", "KtNr", "IBAN", "BIC", "UstID1", "UstID2", "Kreditkarte", "KartenNr",
                      "GueltigBis", "Zahlungsbed"}),
               std::vector<Feld>{{"LUmsatz", Regel::Datum},
                                 {"Umsatz", Regel::Betrag, 79, true, Zwei::WieNull}}),
         {"KdLfdnr", "Adr1Lfdnr"}},
        {"CheckBox13",
         "uz",
         // Date and time of a sale stay as the target has them under mode 2.
         {{"Datum", Regel::Datum, 79, true, Zwei::Nichts},
          {"Zeit", Regel::Zeit, 79, true, Zwei::Nichts},
          text("Text"),
          text("Bearbeiter"),
          {"Betrag", Regel::Betrag}},
         {"Adr1Lfdnr", "ALfdnr"}},
    };
    return f;
}

// Gives the fields to change as pairs of field index and new value and writes nothing itself.
// `quelle` and `ziel` must hold their values in the order of `felder`.
std::vector<std::pair<int, QVariant>> vergleichen(const std::vector<Feld>& felder, const Werte& quelle,
                                                  const Werte& ziel, const Modi& modi) {
    std::vector<std::pair<int, QVariant>> neu;
    for (int i = 0; i < int(felder.size()); ++i) {
        const Feld& f = felder[size_t(i)];
        // Such fields, like `Gruppe` and `Name` of the first family, are carried over on append
        // but left alone in a twin.
        if (!f.abgleichen) continue;
        const QVariant& s = quelle[i];
        const QVariant& t = ziel[i];
        if (gleich(f.regel, s, t)) continue;
        // Each field picks its mode through its own `fdag`, so the birth date of the second family
        // can follow another setting than the fields around it.
        int m = wirksam(modi[size_t(f.fdag)]);
        if (m == Anhaengen) {
            // What mode 2 means is decided per field: skip it, or treat it as mode 0 or 1.
            // `Umsatz` is set to WieNull, so a source 120.5 against a target 80 is written as in
            // mode 0.
            if (f.zwei == Zwei::Nichts) continue;
            if (f.zwei == Zwei::WieNull) m = NurWennNichtLeer;
            if (f.zwei == Zwei::WieEins) m = Automatisch;
        }
        // A mode other than these three changes nothing.
        if (m != NurWennNichtLeer && m != Automatisch && m != Anhaengen) continue;
        const auto setze = [&](const QVariant& w) { neu.emplace_back(i, w); };
        switch (f.regel) {
        case Regel::Text: {
            const QString sv = alsText(s), tv = alsText(t);
            // Mode 0 passes over an empty source text, while mode 1 hands it on and so empties the
            // target field.
            if (m == NurWennNichtLeer) {
                if (!sv.isEmpty()) setze(sv);
            } else if (m == Automatisch) {
                setze(sv);
            } else if (const auto neu = angehaengt(tv, sv)) {
                // Appended once: a later run, or the next match of the address, finds it there.
                setze(*neu);
            }
            break;
        }
        case Regel::Datum:
        case Regel::Zeit: {
            const QString sv = f.regel == Regel::Datum ? datumTeil(s) : alsText(s);
            // Mode 1 clears the target with NULL when the source has no date. Otherwise, also in a
            // mode 2 that came this far, a date replaces the target's if there is one, as dates
            // cannot be appended.
            if (m == Automatisch)
                setze(leerAlsNull(sv));
            else if (!sv.isEmpty())
                setze(sv);
            break;
        }
        case Regel::Bool:
            // Written as 0 or 1, whatever non-zero number the source uses for true. Mode 2 leaves
            // flags and numbers as they are.
            if (m != Anhaengen) setze(qint64(s.toLongLong() != 0));
            break;
        case Regel::Betrag:
            if (m != Anhaengen) setze(s.toDouble());
            break;
        case Regel::Zahl:
        case Regel::Zahl16:
            if (m != Anhaengen) setze(s.toLongLong());
            break;
        }
    }
    return neu;
}

// One family of the run: its statements and what a batch reads ahead.
struct Zusatzdaten::Strang {
    using Zeilen = std::vector<std::pair<qint64, Rohzeile>>; // (Lfdnr, values)
    // A target row: its link number and values.
    struct Ziel {
        // The target address the row belongs to; 0 when its link is NULL, which matches no address
        // with a positive number.
        qint64 link = 0;
        Rohzeile werte;
    };
    using Zwilling = Gefunden<Ziel>;
    // Refers into the static table of `familien`, which outlives this object.
    const Familie& familie;
    QString tabelle;
    QString ort;
    std::vector<db::FieldDef> quellDefs, zielDefs; // per field of the family
    std::vector<db::FieldType> quellTypen, zielTypen;
    std::unique_ptr<db::RowStream> quelle, ziel;
    // Two statements that fetch a whole batch in one go, where `quelle` and `ziel` above serve a
    // single address and a single row.
    std::unique_ptr<db::RowStream> quellenVorab, zieleVorab; // a batch's rows, the numbers as JSON
    std::unique_ptr<db::WriteStatement> einfuegen;
    std::unique_ptr<Aktualisierung> aendern;
    // Read ahead: the source rows by link number (complete for every number asked for; the run
    // never writes them); the target rows by Lfdnr, each taken when used, so that a later use reads
    // what has been written meanwhile.
    QHash<qint64, Zeilen> quellVorrat;
    // An entry without a row is an answer too: this number was asked for and the target has none.
    QHash<qint64, Zwilling> zielVorrat;
    // Holds the result of `quellZeilen` for an address that was not read ahead; the next such call
    // overwrites it.
    Zeilen gelesen;

    explicit Strang(const Familie& f) : familie(f) {}

    void vorbereiten(const std::vector<qint64>& quellNrs, const Paarung& paarung,
                     const std::function<void()>& puls) {
        // Creates an entry for each number, also for addresses without rows, so that `quellZeilen`
        // need not query for them. Rows are added to an entry, so a number read ahead again
        // without `vergessen` in between would hold its rows twice.
        for (const qint64 nr : quellNrs)
            quellVorrat[nr];
        quellenVorab->bind(QStringLiteral(":k"), vorabSchluessel(quellNrs));
        const int nq = int(quellDefs.size());
        std::vector<qint64> kandidaten;
        while (quellenVorab->next()) {
            puls();
            const qint64 lfdnr = quellenVorab->asLargeInt(0);
            // Column 0 is Lfdnr and the fields follow, so the link number is column nq + 1: with 5
            // fields, column 6.
            quellVorrat[quellenVorab->asLargeInt(nq + 1)].emplace_back(
                lfdnr, Rohzeile(*quellenVorab, 1, quellTypen));
            // Its twin is the row of its number or a row paired with it.
            kandidaten.push_back(lfdnr);
            for (const qint64 z : paarung.zieleVon(tabelle, lfdnr))
                kandidaten.push_back(z);
        }
        // In the order of the running numbers, as one address's rows are read.
        for (Zeilen& z : quellVorrat)
            std::sort(z.begin(), z.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Entered as not found first; the read below replaces the entries whose row exists, and
        // the rest stay marked as gone.
        for (const qint64 l : kandidaten)
            zielVorrat.insert(l, {});
        zieleVorab->bind(QStringLiteral(":k"), vorabSchluessel(kandidaten));
        while (zieleVorab->next()) {
            puls();
            zielVorrat[zieleVorab->asLargeInt(0)] = zielAus(*zieleVorab);
        }
    }

    // Serves the single and the batch query alike, because both select Lfdnr, the fields and then
    // the link number.
    Zwilling zielAus(const db::RowStream& r) const {
        const int nz = int(zielDefs.size());
        return {true, {r.isNull(nz + 1) ? 0 : r.asLargeInt(nz + 1), Rohzeile(r, 1, zielTypen)}};
    }

    // The rows of source address `nr` in the order of their running numbers.
    const Zeilen& quellZeilen(qint64 nr) {
        // The reference points into the read-ahead store or into `gelesen`, so it must not be kept
        // beyond the next call or past `vergessen`.
        if (const auto it = quellVorrat.constFind(nr); it != quellVorrat.cend()) return *it;
        gelesen.clear();
        quelle->bind(QStringLiteral(":n"), nr);
        while (quelle->next())
            gelesen.emplace_back(quelle->asLargeInt(0), Rohzeile(*quelle, 1, quellTypen));
        return gelesen;
    }

    // The target row of running number `lfdnr` with its link number; none when it is gone.
    Zwilling zielZeile(qint64 lfdnr) {
        Zwilling z;
        if (const auto it = zielVorrat.find(lfdnr); it != zielVorrat.end()) {
            // Taken out and not copied: the row may be changed after this, and a second request
            // for the same number has to see the database's state.
            z = std::move(*it);
            zielVorrat.erase(it);
            return z;
        }
        ziel->bind(QStringLiteral(":l"), lfdnr);
        if (ziel->next()) z = zielAus(*ziel);
        // One row is fetched and the result is not read to its end; the restart leaves the
        // statement ready for the next number.
        ziel->restart();
        return z;
    }
};

namespace {

// Looks up the definition of each field in the family's order, so that defs[i] belongs to
// felder[i]. A missing column throws and thereby stops the construction, instead of shifting the
// columns after it.
std::vector<db::FieldDef> defsVon(db::Database& d, const QString& tabelle, const Familie& f) {
    const db::FieldDefs alle = d.fieldDefs(tabelle, kNeben);
    std::vector<db::FieldDef> defs;
    for (const Feld& feld : f.felder) {
        const QString name = QLatin1String(feld.name);
        const auto it = std::find_if(alle.cbegin(), alle.cend(), [&](const db::FieldDef& d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == alle.cend())
            throw db::Error(QStringLiteral("Feld '%1' nicht gefunden in Tabelle %2").arg(name, tabelle));
        defs.push_back(*it);
    }
    return defs;
}

std::vector<db::FieldType> typenVon(const std::vector<db::FieldDef>& defs) {
    std::vector<db::FieldType> t;
    for (const db::FieldDef& d : defs)
        t.push_back(d.type);
    return t;
}

} // namespace

Zusatzdaten::Zusatzdaten(const Einstellungen& e, db::Database& quelle, db::Database& ziel,
                         const QString& datei, const Modi& modi, Paarung& paarung,
                         const std::function<void()>& puls)
    : m_ziel(ziel), m_modi(modi), m_paarung(paarung), m_puls(puls ? puls : [] {}) {
    for (const Familie& f : familien()) {
        // A family that is switched off gets no `Strang`, and the loops over `m_straenge` pass it
        // by without another test.
        if (!e.an(f.kasten)) continue;
        auto s = std::make_unique<Strang>(f);
        // The table name is the given name plus the family's ending: "X" and "ko" make "Xko".
        s->tabelle = datei + QLatin1String(f.endung);
        s->ort = db::quoteName(kNeben) + QLatin1Char('.') + db::quoteName(s->tabelle);
        s->quellDefs = defsVon(quelle, s->tabelle, f);
        s->zielDefs = defsVon(ziel, s->tabelle, f);
        s->quellTypen = typenVon(s->quellDefs);
        s->zielTypen = typenVon(s->zielDefs);
        QStringList spalten, namen, marken;
        // `spalten` holds the fields for reading; `namen` also takes the link columns for the
        // INSERT. The same list is used to read source and target, so index i means the same field
        // on both sides.
        for (const db::FieldDef& d : s->zielDefs) {
            spalten << db::quoteName(d.name);
            namen << db::quoteName(d.name);
            marken << QStringLiteral("?%1").arg(marken.size() + 1);
        }
        for (const char* n : f.nummern) {
            namen << db::quoteName(QLatin1String(n));
            // The link columns share one parameter. With the five fields of "uz" the markers are
            // ?1 to ?5 and then ?6 twice, and `einfuegen` binds the address number once.
            marken << QStringLiteral("?%1").arg(s->zielDefs.size() + 1);
        }
        const QString liste = spalten.join(QStringLiteral(", "));
        // The rows of one address, through the index on the link number.
        s->quelle = std::make_unique<db::RowStream>(
            quelle, QStringLiteral("SELECT \"Lfdnr\", %1 FROM %2 WHERE \"Adr1Lfdnr\" = :n ORDER BY \"Lfdnr\"")
                        .arg(liste, s->ort));
        // The target's rows are known by number: a twin is read through the key, with the address
        // it belongs to.
        s->ziel = std::make_unique<db::RowStream>(
            ziel, QStringLiteral("SELECT \"Lfdnr\", %1, \"Adr1Lfdnr\" FROM %2 WHERE \"Lfdnr\" = :l")
                      .arg(liste, s->ort));
        const QString lfdnr = QStringLiteral("\"Lfdnr\""), link = QStringLiteral("\"Adr1Lfdnr\"");
        // This order (number, fields, link) is what `vorbereiten` and `zielAus` rely on when they
        // read by position.
        const QStringList vorab = QStringList{lfdnr} + spalten + QStringList{link};
        s->quellenVorab = std::make_unique<db::RowStream>(quelle, vorabLesen(vorab, s->ort, link));
        s->zieleVorab = std::make_unique<db::RowStream>(ziel, vorabLesen(vorab, s->ort, lfdnr));
        s->aendern = std::make_unique<Aktualisierung>(ziel, s->ort, QStringLiteral("\"Lfdnr\""));
        const db::Database::InsertRest rest = ziel.insertRest(s->tabelle, namen, kNeben);
        s->einfuegen = std::make_unique<db::WriteStatement>(
            ziel, QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4%5)")
                      .arg(s->ort, namen.join(QStringLiteral(", ")), rest.columns,
                           marken.join(QStringLiteral(", ")), rest.nulls));
        // Has to come before the first batch, since `vorbereiten` and `zeilen` ask for the
        // pairings of this table.
        m_paarung.laden(s->tabelle, puls);
        m_straenge.push_back(std::move(s));
    }
}

Zusatzdaten::~Zusatzdaten() = default;

// Saves queries but is not required: `abgleichen` and `kopieren` read by themselves what is not in
// store.
void Zusatzdaten::vorbereiten(const std::vector<qint64>& quellNrs) {
    // An address without a link number has no rows.
    std::vector<qint64> q;
    for (const qint64 nr : quellNrs)
        if (nr > 0) q.push_back(nr);
    for (auto& s : m_straenge)
        s->vorbereiten(q, m_paarung, m_puls);
}

void Zusatzdaten::vergessen() {
    for (auto& s : m_straenge) {
        s->quellVorrat.clear();
        s->zielVorrat.clear();
    }
}

bool Zusatzdaten::abgleichen(qint64 quellNr, qint64 zielNr) {
    // An address without a link number has no rows: rows without one belong to no address.
    if (quellNr <= 0) return false;
    // In the loop the call stands left of the `||`, so the remaining families are worked through
    // even after one has written; the other way round they would be skipped.
    bool geschrieben = false;
    for (auto& s : m_straenge)
        geschrieben = zeilen(*s, quellNr, zielNr, true) || geschrieben;
    return geschrieben;
}

// Takes each source row as new. Calling it twice for the same pair of addresses appends the rows
// twice, as no twin is looked for.
void Zusatzdaten::kopieren(qint64 quellNr, qint64 zielNr) {
    if (quellNr <= 0) return;
    for (auto& s : m_straenge)
        zeilen(*s, quellNr, zielNr, false);
}

qint64 Zusatzdaten::einfuegen(Strang& s, const Rohzeile& w, qint64 nr) {
    for (int i = 0; i < w.size(); ++i)
        s.einfuegen->bind(i + 1, passend(w.wert(i), s.zielDefs[size_t(i)]));
    // The link parameter comes right after the fields, matching the markers made in the
    // constructor. The values themselves are those of the source, cut to the target's columns.
    s.einfuegen->bind(int(s.zielDefs.size()) + 1, nr);
    s.einfuegen->run();
    return m_ziel.lastInsertId();
}

// The answer is true when a row was changed or appended, and also when a stale pairing was
// dropped, since that changes the stored pairings.
bool Zusatzdaten::zeilen(Strang& s, qint64 quellNr, qint64 zielNr, bool suchen) {
    const Strang::Zeilen& quellZeilen = s.quellZeilen(quellNr);
    if (quellZeilen.empty()) return false;
    bool geschrieben = false;
    const std::vector<Feld>& felder = s.familie.felder;

    for (const auto& [q, w] : quellZeilen) {
        Strang::Zwilling zwilling;
        qint64 zwillingNr = 0;
        if (suchen) {
            // The row paired with it under this address; a pairing whose row is gone is dropped.
            for (const qint64 z : m_paarung.zieleVon(s.tabelle, q)) {
                // A source row can have several pairings, for instance under different target
                // addresses. One that lives under another address is passed over and kept; one
                // whose row is gone is removed.
                Strang::Zwilling t = s.zielZeile(z);
                if (!t.da) {
                    m_paarung.vergessen(s.tabelle, q, z);
                    geschrieben = true;
                } else if (t.wert.link == zielNr) {
                    zwilling = std::move(t);
                    zwillingNr = z;
                    break;
                }
            }
            // Else the row of the same running number under this address, unless it copies
            // another source row: a target made as a copy of the source matches that way, at every
            // run, so that pairing is not written down.
            if (!zwilling.da) {
                Strang::Zwilling t = s.zielZeile(q);
                const std::optional<qint64> p = m_paarung.quelleVon(s.tabelle, q);
                // If target row 7 is paired with source row 3, source row 7 must not take it over
                // and is appended. Without a pairing, or with one to 7 itself, the equal number is
                // accepted.
                if (t.da && t.wert.link == zielNr && (!p || *p == q)) {
                    zwilling = std::move(t);
                    zwillingNr = q;
                }
            }
        }
        if (zwilling.da) {
            const Rohzeile& t = zwilling.wert.werte;
            // Every field as stored alike: nothing to compare further.
            bool alleGleich = true;
            // Compares the stored values as they are, before any conversion; fields that are not
            // merged do not count. Most of the work below is spared for a twin without changes.
            for (int i = 0; i < int(felder.size()) && alleGleich; ++i)
                alleGleich = !felder[size_t(i)].abgleichen || w.gleich(i, t, i);
            if (alleGleich) continue;
            const Werte tw = t.werte();
            QStringList namen;
            QVariantList werte;
            // The values differ in storage here, but `vergleichen` may still find them equal by
            // their rules or leave them because of the mode, so the result can be empty.
            for (const auto& [i, wert] : vergleichen(felder, w.werte(), tw, m_modi)) {
                const db::FieldDef& d = s.zielDefs[size_t(i)];
                const QVariant v = passend(wert, d);
                // A text cut to its column may be what the target holds already.
                if (d.type == db::FieldType::String && alsText(v) == alsText(tw[i])) continue;
                namen << d.name;
                werte << v;
            }
            // Without a remaining field there is no UPDATE, and the address does not count as
            // written.
            if (!namen.isEmpty()) {
                s.aendern->schreiben(namen, werte, zwillingNr);
                geschrieben = true;
            }
            continue;
        }
        // The insert runs first, as its new number is the argument. Recording the pair lets the
        // next run find this row as the twin instead of appending it again.
        m_paarung.hinzufuegen(s.tabelle, q, einfuegen(s, w, zielNr));
        geschrieben = true;
    }
    return geschrieben;
}

} // namespace abgleich
