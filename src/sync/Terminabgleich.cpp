/*
 * Merges one table of the own database batch by batch into the target's table of the same name, or
 * appends rows there. A stage table says which fields are carried and how they compare, and
 * `laufen` is the one loop that works through it for both stages. It loads the pairings, the own
 * alarm rows and the target's rows by time slot, then picks a twin for each source row of a batch,
 * reads those twins, and writes differences or new rows in one transaction. Pairings and alarm
 * rows stay in `Impl` for both stages; slots and target numbers are gathered anew per call.
 */
#include "sync/Terminabgleich.h"

#include "sync/Aktualisierung.h"
#include "sync/Feldbloecke.h"
#include "sync/Paarung.h"

#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVector>

#include <optional>
#include <span>

namespace abgleich {

namespace {

// The kind decides how `lies` reads the column, when source and target count as equal, and which
// modes write. An empty text equals NULL, and a NULL number equals 0.
enum class Wert {
    Text,     // compared exactly; 0 writes a non-empty source text, 1 the source text, 2 appends
    Ersetzt,  // a text that mode 2 replaces like mode 1
    Ganz,     // 32-bit integer; 0 and 1 write
    Kurz,     // integer compared on its low 16 bits; 0 and 1 write the whole value
    Bool,     // 0 and 1 write
    Serie,    // an appointment number of the own folder, carried as its twin's number
    Zeitpunkt // copied on append only
};

struct TerminFeld {
    const char* name;
    Wert art;
    bool gemergt; // false: copied on append, never merged
};

// The first two entries of `felder` must be the start and the end: `laufen` builds a source row's
// slot from these positions, not from the names. It also uses the index of `Alarm` unchecked, that
// of `TermA` when `alarmArt` is null, and that of the Serie field when `schluesselText` is set.
struct Stufe {
    const char* tabelle;
    const char* start;
    const char* ende;
    std::vector<TerminFeld> felder; // in the order of append and merge
    bool schluesselText;            // KeyField := the new number's decimal text
    const char* alarmArt;           // origin code of the alarm rows; null: the row's own TermA
};

// Start, end and `Subject` go along on append only, so a subject changed later in the source does
// not reach a twin that exists already.
const Stufe& terminStufe() {
    static const Stufe s{"a1term",
                         "Starttime",
                         "Endtime",
                         {{"Starttime", Wert::Zeitpunkt, false},
                          {"Endtime", Wert::Zeitpunkt, false},
                          {"Subject", Wert::Text, false},
                          {"Notes", Wert::Text, true},
                          {"Color", Wert::Ganz, true},
                          {"Image", Wert::Ganz, true},
                          {"Caption", Wert::Bool, true},
                          {"User", Wert::Text, true},
                          {"Art", Wert::Text, true},
                          {"Serie", Wert::Serie, true},
                          {"Alarm", Wert::Bool, true},
                          {"AZeit", Wert::Ganz, true},
                          {"AZEt", Wert::Kurz, true},
                          {"TPrio", Wert::Kurz, true},
                          {"TSta", Wert::Kurz, true},
                          {"TAwoz", Wert::Kurz, true},
                          {"TermA", Wert::Ersetzt, true},
                          {"AlZei", Wert::Bool, true},
                          {"THe", Wert::Bool, true},
                          {"KdNr", Wert::Text, true},
                          {"KdDat", Wert::Text, true},
                          {"AArt", Wert::Kurz, true}},
                         true,
                         nullptr};
    return s;
}

// Tasks have no Serie field, so the second write after an append is not prepared for them. They
// have no `TermA` either: their alarm rows are looked up and written under the fixed code.
const Stufe& aufgabenStufe() {
    static const Stufe s{"Aufgabe1",
                         "Startzeit",
                         "Endzeit",
                         {{"Startzeit", Wert::Zeitpunkt, false},
                          {"Endzeit", Wert::Zeitpunkt, false},
                          {"Prio", Wert::Text, true},
                          {"Status", Wert::Text, true},
                          {"Aufgabe", Wert::Text, true},
                          {"KdNr", Wert::Text, true},
                          {"Bearbeiter", Wert::Text, true},
                          {"TextM", Wert::Text, true},
                          {"Alarm", Wert::Bool, true},
                          {"TAwoz", Wert::Kurz, true},
                          {"KdDat", Wert::Text, true},
                          {"AZeit", Wert::Ganz, true},
                          {"AZEt", Wert::Kurz, true}},
                         false,
                         "A"};
    return s;
}

QString q(const QString& name) {
    return db::quoteName(name);
}

// Zeitpunkt belongs here, so start and end are copied as the text that is stored; normalising them
// happens for the slot key alone.
bool istText(Wert a) {
    return a == Wert::Text || a == Wert::Ersetzt || a == Wert::Zeitpunkt;
}

// A stored date-time as the identity compares it: to the second, a date alone as its midnight, a
// blank or "T" between date and time alike. Text that reads as no date-time stands for itself.
// The form the calendar stores, "yyyy-MM-ddTHH:mm:ss" with a valid date and time, is its own key.
bool schonGenau(const QString& t) {
    // The length is tested first, which keeps the fixed positions here and below within the
    // string.
    if (t.size() != 19 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-') || t[10] != QLatin1Char('T') ||
        t[13] != QLatin1Char(':') || t[16] != QLatin1Char(':'))
        return false;
    // Reads `n` digits from position `ab`, or gives -1 at the first other character, a value
    // digits cannot produce. In "2024-05-06T07:08:09", zahl(5, 2) is 5.
    const auto zahl = [&](int ab, int n) {
        int z = 0;
        for (int i = ab; i < ab + n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            z = z * 10 + (c - u'0');
        }
        return z;
    };
    const int j = zahl(0, 4), m = zahl(5, 2), d = zahl(8, 2), h = zahl(11, 2), mi = zahl(14, 2),
              se = zahl(17, 2);
    // Digits in the right places are not enough: "2023-02-30T10:00:00" passes up to here and is
    // turned away by the calendar check, so `zeitpunkt` does not take it as its own key.
    return j >= 0 && m >= 0 && d >= 0 && h >= 0 && mi >= 0 && se >= 0 && QDate::isValid(j, m, d) &&
           QTime::isValid(h, mi, se);
}

// Brings the spellings of one moment to one key: "2024-05-06 07:08:09" and
// "2024-05-06T07:08:09.500" both give "2024-05-06T07:08:09". An empty value gives an empty key, so
// two rows without an end can still match.
QString zeitpunkt(const QString& s) {
    if (s.isEmpty()) return {};
    if (schonGenau(s)) return s;
    QString t = s.trimmed();
    if (t.size() > 10 && t[10] == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate dd = QDate::fromString(t.left(10), Qt::ISODate);
        if (t.size() == 10 && dd.isValid()) return dd.toString(Qt::ISODate) + QStringLiteral("T00:00:00");
        // The mark keeps unreadable text apart from the keys of real date-times; two such texts
        // match only when they are alike after trimming.
        return QStringLiteral("?") + t;
    }
    // The format has no fraction, so milliseconds are dropped, not rounded.
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The separator keeps the border between start and end in the key, so a row with only a start
// differs from one with only an end of the same time.
QString slot(const QString& start, const QString& ende) {
    return zeitpunkt(start) + QChar(0x1f) + zeitpunkt(ende);
}

using Zeile = QVector<QVariant>; // Lfdnr, then the stage's fields

// NULL stays a null variant instead of turning into "" or 0, so an append hands NULL on as NULL.
QVariant lies(const db::RowStream& r, int c, Wert a) {
    if (r.isNull(c)) return {};
    return istText(a) ? QVariant(r.asString(c)) : QVariant(r.asLargeInt(c));
}

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}
// NULL reads as 0 here, which is why comparisons and the Alarm and Serie tests below need no case
// of their own for it.
qint64 zahl(const QVariant& v) {
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

struct Terminabgleich::Impl {
    struct Alarm {
        QVariant aDatum, aZeit, tAwoz, aZeigen;
    };
    // Both databases are borrowed and must outlive the object. The own one is only read here;
    // writes go through `ziel`.
    db::Database& stamm;
    db::Database& ziel;
    QString schema;
    int modus;
    QString kennung;
    std::function<void()> puls = [] {};
    Zahlen zahlen;
    std::unique_ptr<Paarung> paarung;
    // The own alarm rows by owner number and origin code, read once.
    std::optional<QHash<QPair<qint64, QString>, QVector<Alarm>>> alarme;

    Impl(db::Database& s, db::Database& z, const QString& sch, int m, const QString& k)
        : stamm(s), ziel(z), schema(sch), modus(wirksam(m)), kennung(k) {}

    QString imZiel(const QString& tabelle) const { return q(schema) + QLatin1Char('.') + q(tabelle); }

    void alarmeLesen() {
        // The first stage that runs fills the map and the second reuses it. The origin code in the
        // key keeps an appointment and a task of the same number apart.
        if (alarme) return;
        alarme.emplace();
        // Read in rowid order, so several alarm rows of one owner are appended in the order they
        // are stored.
        db::RowStream r(stamm,
                        QStringLiteral("SELECT \"TLfdnr\", \"TermA\", \"ADatum\", \"AZeit\", \"TAwoz\", "
                                       "\"AZeigen\" FROM \"a1wterm\" ORDER BY rowid"));
        auto wert = [&](int c, bool zahl) {
            return r.isNull(c) ? QVariant() : zahl ? QVariant(r.asLargeInt(c)) : QVariant(r.asString(c));
        };
        while (r.next()) {
            puls();
            (*alarme)[{r.asLargeInt(0), r.asString(1)}].push_back(
                {wert(2, false), wert(3, false), wert(4, true), wert(5, false)});
        }
    }

    Paarung& paare() {
        // Created at the first use; both stages share the object, and each loads the pairings of
        // its own table into it.
        if (!paarung) paarung = std::make_unique<Paarung>(ziel, schema, kennung);
        return *paarung;
    }

    bool laufen(const Stufe& st, const std::function<bool()>& abbrechen, int stapel);
};

Terminabgleich::Terminabgleich(db::Database& stamm, db::Database& ziel, const QString& schema, int modus,
                               const QString& kennung)
    : d(std::make_unique<Impl>(stamm, ziel, schema, modus, kennung)) {}

Terminabgleich::~Terminabgleich() = default;

bool Terminabgleich::termine(const std::function<bool()>& abbrechen, int stapel) {
    return d->laufen(terminStufe(), abbrechen, stapel);
}

bool Terminabgleich::aufgaben(const std::function<bool()>& abbrechen, int stapel) {
    return d->laufen(aufgabenStufe(), abbrechen, stapel);
}

void Terminabgleich::setPuls(std::function<void()> puls) {
    // An empty function is replaced by one that does nothing, because `puls` is called below
    // without a test and an empty std::function would throw.
    d->puls = puls ? std::move(puls) : [] {};
}

Terminabgleich::Zahlen Terminabgleich::zahlen() const {
    return d->zahlen;
}

bool Terminabgleich::Impl::laufen(const Stufe& st, const std::function<bool()>& abbrechen, int stapel) {
    // With a limit of 0 the first batch would come back empty and the loop would end as if the
    // table were done.
    if (stapel < 1) stapel = 1;
    const QString tabelle = QLatin1String(st.tabelle);
    const QString ziel3 = imZiel(tabelle);
    const int n = int(st.felder.size());
    QStringList spalten;
    for (const TerminFeld& f : st.felder)
        spalten << q(QLatin1String(f.name));
    // One list serves both SELECTs and the INSERT, so field i of the stage is column i + 1 of a
    // read row (after Lfdnr) and parameter i + 1 of the append.
    const QString liste = spalten.join(QStringLiteral(", "));

    // Texts are cut to the target column's width, as a posted row is.
    QVector<int> breite(n, 0);
    {
        // The widths are the target's, as its columns may be narrower than the source's. Columns
        // that are no strings or are not found keep 0, which means no cut.
        const db::FieldDefs defs = ziel.fieldDefs(tabelle, schema);
        for (int i = 0; i < n; ++i)
            for (const db::FieldDef& f : defs)
                if (f.name.compare(QLatin1String(st.felder[i].name), Qt::CaseInsensitive) == 0 &&
                    f.type == db::FieldType::String)
                    breite[i] = f.size;
    }
    auto zuschneiden = [&](int i, const QVariant& v) {
        if (breite[i] > 0 && !v.isNull() && v.toString().size() > breite[i])
            return QVariant(v.toString().left(breite[i]));
        return v;
    };

    Paarung& p = paare();
    {
        // The pairings are loaded in a target transaction of their own, closed before the batches
        // open theirs.
        db::Database::Transaction tx(ziel, true);
        p.laden(tabelle, puls);
        tx.commit();
    }
    alarmeLesen();

    // The target's rows by start and end, in number order; which numbers exist.
    QHash<QString, QVector<qint64>> plaetze;
    // Kept current during the stage: appended numbers are added here, but not to `plaetze`. A row
    // this call appends is therefore no slot candidate for a later source row.
    QSet<qint64> vorhanden;
    {
        db::RowStream r(ziel, QStringLiteral("SELECT \"Lfdnr\", %1, %2 FROM %3 ORDER BY \"Lfdnr\"")
                                  .arg(q(QLatin1String(st.start)), q(QLatin1String(st.ende)), ziel3));
        while (r.next()) {
            puls();
            const qint64 nr = r.asLargeInt(0);
            vorhanden.insert(nr);
            plaetze[slot(r.asString(1), r.asString(2))].push_back(nr);
        }
    }

    // Pages by the last number seen and not by an offset, so a batch starts right behind the one
    // before it through the order of `Lfdnr`.
    db::RowStream quelle(stamm, QStringLiteral("SELECT \"Lfdnr\", %1 FROM %2 WHERE \"Lfdnr\" > :ab "
                                               "ORDER BY \"Lfdnr\" LIMIT :n")
                                    .arg(liste, q(tabelle)));
    QStringList marken;
    for (int i = 0; i < n; ++i)
        marken << QStringLiteral("?%1").arg(i + 1);
    // `rest` follows the field list without a separator in the SQL, so its two parts must bring
    // their own leading comma or be empty. `Lfdnr` is not among the stage's fields; the new number
    // is fetched after the insert.
    const db::Database::InsertRest rest = ziel.insertRest(tabelle, spalten, schema);
    db::WriteStatement anhaengen(
        ziel, QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4%5)")
                  .arg(ziel3, liste, rest.columns, marken.join(QStringLiteral(", ")), rest.nulls));
    Aktualisierung aendern(ziel, ziel3, QStringLiteral("\"Lfdnr\""));
    std::optional<db::WriteStatement> schluessel;
    if (st.schluesselText)
        // A series' first appointment names itself: its new number is known only now.
        schluessel.emplace(
            ziel, QStringLiteral("UPDATE %1 SET \"KeyField\" = :k, \"Serie\" = CASE WHEN :selbst = 1 "
                                 "THEN :n ELSE \"Serie\" END WHERE \"Lfdnr\" = :n")
                      .arg(ziel3));
    const db::Database::InsertRest alarmRest = ziel.insertRest(
        QStringLiteral("a1wterm"), {"TLfdnr", "ADatum", "AZeit", "TAwoz", "AZeigen", "TermA"}, schema);
    db::WriteStatement alarm(ziel,
                             QStringLiteral("INSERT INTO %1 (\"TLfdnr\", \"ADatum\", \"AZeit\", \"TAwoz\", "
                                            "\"AZeigen\", \"TermA\"%2) VALUES (:t, :d, :z, :w, :a, :c%3)")
                                 .arg(imZiel(QStringLiteral("a1wterm")), alarmRest.columns, alarmRest.nulls));
    int alarmSpalte = -1, termASpalte = -1, serieSpalte = -1;
    for (int i = 0; i < n; ++i) {
        const QLatin1String name(st.felder[i].name);
        if (st.felder[i].art == Wert::Serie) serieSpalte = i;
        if (name == QLatin1String("Alarm")) alarmSpalte = i;
        if (name == QLatin1String("TermA")) termASpalte = i;
    }
    // A source appointment number as the target knows it: its twin's number, else as it stands.
    auto uebersetzt = [&](const QVariant& v) -> QVariant {
        // Null and 0 mean no series and are passed on without a lookup. If source 12 is paired
        // with target 40, a Serie of 12 becomes 40; a number without a pairing stays 12.
        if (v.isNull() || zahl(v) == 0) return v;
        if (const auto z = p.zielVon(tabelle, zahl(v))) return *z;
        return v;
    };

    // Reading starts above 0, so source numbers are expected to be positive; 0 also stands for "no
    // twin" in `zwilling`.
    qint64 ab = 0;
    for (;;) {
        std::vector<Zeile> zeilen;
        quelle.bind(QStringLiteral(":ab"), ab);
        quelle.bind(QStringLiteral(":n"), stapel);
        while (quelle.next()) {
            puls();
            Zeile z(n + 1);
            z[0] = quelle.asLargeInt(0);
            for (int i = 0; i < n; ++i)
                z[i + 1] = lies(quelle, i + 1, st.felder[i].art);
            zeilen.push_back(std::move(z));
        }
        if (zeilen.empty()) break;
        // The next batch starts after this number whatever becomes of the rows, so the loop moves
        // on even when nothing is written.
        ab = zahl(zeilen.back()[0]);

        // Each source row's twin: its pairing while that row exists, else the first free row of its slot.
        // A row claimed in this batch is taken for no later one.
        std::vector<qint64> zwilling(zeilen.size(), 0);
        // Marks twins found by slot, whose pairing must still be recorded; a twin from an existing
        // pairing needs no new entry.
        std::vector<bool> neuGepaart(zeilen.size(), false);
        QSet<qint64> vergeben;
        std::vector<qint64> gesucht;
        for (size_t k = 0; k < zeilen.size(); ++k) {
            const qint64 qNr = zahl(zeilen[k][0]);
            // A pairing alone is not enough: its target row may have been deleted since. Such a
            // source row goes through the slot search like one without a pairing.
            if (const auto z = p.zielVon(tabelle, qNr); z && vorhanden.contains(*z)) {
                zwilling[k] = *z;
            } else {
                // Elements 1 and 2 are the start and the end, because element 0 is Lfdnr and the
                // stage lists these two fields first.
                const auto it = plaetze.find(slot(text(zeilen[k][1]), text(zeilen[k][2])));
                if (it != plaetze.end())
                    for (auto kandidat = it->begin(); kandidat != it->end(); ++kandidat)
                        if (!p.gepaart(tabelle, *kandidat) && !vergeben.contains(*kandidat)) {
                            zwilling[k] = *kandidat;
                            neuGepaart[k] = true;
                            it->erase(kandidat); // taken: no later row looks at it again
                            break;
                        }
            }
            if (zwilling[k]) {
                vergeben.insert(zwilling[k]);
                gesucht.push_back(zwilling[k]);
            }
        }
        QHash<qint64, Zeile> zielZeilen;
        // The twins of the whole batch are fetched with one query, before the write transaction
        // opens.
        if (!gesucht.empty()) {
            db::RowStream r(ziel, QStringLiteral("SELECT \"Lfdnr\", %1 FROM %2 WHERE %3")
                                      .arg(liste, ziel3, db::inKeys(QStringLiteral("\"Lfdnr\""), gesucht)));
            while (r.next()) {
                Zeile z(n + 1);
                z[0] = r.asLargeInt(0);
                for (int i = 0; i < n; ++i)
                    z[i + 1] = lies(r, i + 1, st.felder[i].art);
                zielZeilen.insert(r.asLargeInt(0), std::move(z));
            }
        }

        // One transaction per batch: rows, their pairings and their alarm rows are committed
        // together, so a stop between batches leaves no half-finished batch behind.
        db::Database::Transaction tx(ziel, true);
        for (size_t k = 0; k < zeilen.size(); ++k) {
            puls();
            const Zeile& s = zeilen[k];
            const qint64 qNr = zahl(s[0]);
            // A twin that was chosen but not found by the read just now has no entry here, and its
            // source row is appended like a new one.
            const auto zz = zielZeilen.constFind(zwilling[k]);
            if (zwilling[k] && zz != zielZeilen.cend()) {
                ++zahlen.abgeglichen;
                // Paired first: a series naming this row itself then finds its twin.
                if (neuGepaart[k]) p.merken(tabelle, qNr, zwilling[k]);
                const Zeile& t = *zz;
                QStringList set;
                QVariantList werte;
                for (int i = 0; i < n; ++i) {
                    const TerminFeld& f = st.felder[i];
                    if (!f.gemergt) continue;
                    // The series number is translated before the comparison. If 12 is paired with
                    // 40, a source 12 and a target 40 are the same series and nothing is written.
                    const QVariant sv = f.art == Wert::Serie ? uebersetzt(s[i + 1]) : s[i + 1];
                    const QVariant& tv = t[i + 1];
                    QVariant neu;
                    bool schreiben = false;
                    if (istText(f.art)) {
                        const QString a = text(sv), b = text(tv);
                        // Both sides went through `text`, so NULL against "" ends here and causes
                        // no write.
                        if (a == b) continue;
                        if (modus == NurWennNichtLeer) {
                            // Mode 0 keeps the target's text where the source has none.
                            schreiben = !a.isEmpty();
                            neu = a;
                        } else if (modus == Automatisch || (modus == Anhaengen && f.art == Wert::Ersetzt)) {
                            schreiben = true;
                            // Mode 1 also carries emptiness over: an empty source text clears the
                            // target's, as NULL.
                            neu = a.isEmpty() ? QVariant() : QVariant(a);
                        } else if (modus == Anhaengen) {
                            // Once: a target that holds the source text already is left alone.
                            const std::optional<QString> verlaengert = angehaengt(b, a);
                            schreiben = verlaengert.has_value();
                            neu = verlaengert.value_or(QString());
                        }
                        if (schreiben) {
                            // Compared again after the cut: for a column of 11 characters
                            // "Besprechung Nord" becomes "Besprechung", and if the target holds
                            // that already, a write would repeat itself at each run.
                            neu = zuschneiden(i, neu);
                            schreiben = text(neu) != b;
                        }
                    } else {
                        const qint64 a = zahl(sv), b = zahl(tv);
                        // Kurz looks at the low 16 bits, so -1 and 65535 are equal (both give
                        // 65535 under the mask). For Bool, 1 and -1 are both true and count as
                        // equal.
                        const bool gleich = f.art == Wert::Kurz   ? (a & 0xffff) == (b & 0xffff)
                                            : f.art == Wert::Bool ? (a != 0) == (b != 0)
                                                                  : a == b;
                        if (gleich) continue;
                        // A number has no "empty" case: in mode 0 a source 0 or NULL also replaces
                        // a different target value. Mode 2 leaves numbers alone, as there is
                        // nothing to append to.
                        schreiben = modus == NurWennNichtLeer || modus == Automatisch;
                        neu = sv;
                    }
                    if (!schreiben) continue;
                    // Name and value are added as a pair; `aendern` gets two lists that must keep
                    // the same length and order.
                    set << QLatin1String(f.name);
                    werte << neu;
                }
                aendern.schreiben(set, werte, zwilling[k]);
                // A merged row ends here: key field and alarm rows below concern appended rows
                // alone.
                continue;
            }

            for (int i = 0; i < n; ++i) {
                // An append takes the fields with `gemergt` false as well. A series number that
                // names this very row has no pairing yet and goes in untranslated; the UPDATE
                // below corrects it.
                const QVariant v = st.felder[i].art == Wert::Serie ? uebersetzt(s[i + 1]) : s[i + 1];
                anhaengen.bind(i + 1, zuschneiden(i, v));
            }
            anhaengen.run();
            // Must be fetched before the next insert on this connection, since the alarm rows
            // further down would change the last number.
            const qint64 neuNr = ziel.lastInsertId();
            ++zahlen.eingefuegt;
            if (schluessel) {
                schluessel->bind(QStringLiteral(":k"), QString::number(neuNr));
                schluessel->bind(QStringLiteral(":n"), neuNr);
                // Source 12 with Serie 12, appended as 40, gets Serie 40 here; source 13 with
                // Serie 12 then finds 40 through the pairing recorded below.
                schluessel->bind(QStringLiteral(":selbst"),
                                 st.schluesselText && zahl(s[serieSpalte + 1]) == qNr ? 1 : 0);
                schluessel->run();
            }
            // Paired at once, so it is no twin for another row of its slot.
            p.merken(tabelle, qNr, neuNr);
            // Without this, `vorhanden` would know only the rows from before the stage, and a
            // later check of the new pairing would take its row for deleted.
            vorhanden.insert(neuNr);

            // The alarm rows go along with their owner's own origin code; none without one.
            const QString art = st.alarmArt ? QLatin1String(st.alarmArt) : text(s[termASpalte + 1]);
            // Alarm rows need the Alarm flag as well as a code. Leaving early is possible here
            // because the pairing has been recorded above.
            if (zahl(s[alarmSpalte + 1]) == 0 || art.isEmpty()) continue;
            // Looked up under the source number but written under the new one: alarm rows of
            // source 12 are stored with `TLfdnr` 40 when the row was appended as 40.
            const auto a = alarme->constFind({qNr, art});
            if (a == alarme->cend()) continue;
            for (const Alarm& r : *a) {
                alarm.bind(QStringLiteral(":t"), neuNr);
                alarm.bind(QStringLiteral(":d"), r.aDatum);
                alarm.bind(QStringLiteral(":z"), r.aZeit);
                alarm.bind(QStringLiteral(":w"), r.tAwoz);
                alarm.bind(QStringLiteral(":a"), r.aZeigen);
                alarm.bind(QStringLiteral(":c"), art);
                alarm.run();
                ++zahlen.alarme;
            }
        }
        tx.commit();
        // A short batch is the last one. Leaving before the question below means that a finished
        // stage does not report itself as cancelled.
        if (int(zeilen.size()) < stapel) break;
        // Asked after the commit, so what the batch wrote is kept and its pairings are there for
        // the next run.
        if (abbrechen && abbrechen()) return false;
    }
    return true;
}

} // namespace abgleich
