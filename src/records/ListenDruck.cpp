#include "records/ListenDruck.h"

#include "core/report/Catalogue.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/report/Job.h"
#include "platform/text/ValueText.h"
#include "printing/Druckwerte.h"
#include "printing/PrintRun.h"
#include "records/Listenfenster.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace listen {

namespace {

using printing::Druckname;
using printing::Form;
using printing::Namensatz;
using printing::Zeile;

constexpr Zeile H = Zeile::Haupt;
constexpr Form T = Form::Text;
constexpr Form D = Form::Datum;

// The address names both runs define, up to "Internet2".
Namensatz adressKopf() {
    // clang-format off
    return {
        {"erfasst_am", H, "Erfasst", D},         {"geaendert_am", H, "Geaendert", D},
        {"Wiedervorlage", H, "ADKontakt", D},    {"WiedervorlageGrund", H, "WVLGrund", T},
        {"Firma1", H, "Firma1", T},              {"Firma2", H, "Firma2", T},
        {"Branche", H, "Branche", T},            {"Abteilung", H, "Abteilung", T},
        {"Anrede", H, "Anrede", T},              {"Vorname", H, "Vorname", T},
        {"Nachname", H, "Name", T},              {"Vorname-Name", H, QString(), Form::VornameName},
        {"Name-Vorname", H, QString(), Form::NameVorname}, {"Briefanrede", H, "BAnrede", T},
        {"Land", H, "Land", T},                  {"Bundesland", H, "BLand", T},
        {"Plz", H, "Plz", T},                    {"Ort", H, "Ort", T},
        {"Strasse", H, "Strasse", T},            {"Postfach", H, "Postfach", T},
        {"Postfach-Plz", H, "PlzP", T},          {"Suchwert_A", H, "SuchwertA", T},
        {"Suchwert_B", H, "SuchwertB", T},       {"Gruppe", H, "Gruppe", T},
        {"Kundennr.", H, "KdNr", T},             {"Fon1", H, "Fon1", T},
        {"Fon2", H, "Fon2", T},                  {"Fax1", H, "Fax1", T},
        {"Fax2", H, "Fax2", T},                  {"Mobil1", H, "Mobil1", T},
        {"Mobil2", H, "Mobil2", T},              {"eMail1", H, "EMail1", T},
        {"eMail2", H, "EMail2", T},              {"Internet1", H, "Internet1", T},
        {"Internet2", H, "Internet2", T},
    };
    // clang-format on
}

// The contact person's columns of the address row; a main table without them prints them empty.
Namensatz ansprechNamen() {
    // clang-format off
    return {
        {"Ansprechpartner", H, "AnsprechP", T}, {"Beruf", H, "Beruf", T},
        {"Position", H, "Position", T},         {"Fon (ge.)", H, "AFonG", T},
        {"Fon (pr.)", H, "AFonP", T},           {"Fax (ge.)", H, "AFaxG", T},
        {"Fax (pr.)", H, "AFaxP", T},           {"Mobil", H, "AMobil", T},
        {"eMail (ge.)", H, "EMailG", T},        {"eMail (pr.)", H, "EMailP", T},
    };
    // clang-format on
}

Namensatz geburtstag() {
    return {{"GebDat", H, "GebDat", D}, {"GebDat-Heute", H, "GebDat", Form::GebDatHeute}};
}

// "Sonstiges" and "Notiz" come from the supplement row, as the print centre prints them.
Druckname sonstiges() {
    return {"Sonstiges", Zeile::Zusatz, "Notiz", T};
}
Druckname notiz() {
    return {"Notiz", Zeile::Zusatz, "Notiz2", T};
}

Namensatz bank() {
    // clang-format off
    return {
        {"Bank", H, "Bank", T},                 {"Blz", H, "Blz", T},
        {"KtNr", H, "KtNr", T},                 {"IBAN", H, "IBAN", T},
        {"BIC", H, "BIC", T},                   {"UstID1", H, "UstID1", T},
        {"UstID2", H, "UstID2", T},             {"Kreditkarte", H, "Kreditkarte", T},
        {"Kreditkarte-Nr.", H, "KartenNr", T},  {"gueltigbis", H, "GueltigBis", T},
        {"Zahlungsbed.", H, "Zahlungsbed", T},  {"Umsatz", H, "Umsatz", Form::Waehrung},
        {"lUmsatz", H, "LUmsatz", D},
    };
    // clang-format on
}

Namensatz bereich() {
    return {{"vonDatum", Zeile::DatumVon, QString(), D}, {"bisDatum", Zeile::DatumBis, QString(), D}};
}

Namensatz merker() {
    // clang-format off
    return {
        {"Sperre", H, "Sperre", Form::JaNein},     {"Markierung", H, "Marke", Form::JaNein},
        {"Serienbrief", H, "SBrief", Form::JaNein}, {"Serien-eMail", H, "SEMail", Form::JaNein},
    };
    // clang-format on
}

void eigeneAnhaengen(Namensatz& satz, const QStringList& eigene) {
    for (int i = 0; i < eigene.size(); ++i)
        satz.push_back({eigene[i], H, eigene[i], T});
}

void anhaengen(Namensatz& satz, const Namensatz& teil) {
    satz.insert(satz.end(), teil.begin(), teil.end());
}

Namensatz kontaktSatz(const QStringList& eigene) {
    Namensatz s = adressKopf();
    anhaengen(s, ansprechNamen());
    anhaengen(s, geburtstag());
    s.push_back(sonstiges());
    anhaengen(s, bank());
    s.push_back(notiz());
    anhaengen(s, bereich());
    eigeneAnhaengen(s, eigene);
    // clang-format off
    anhaengen(s, {
        {"Kont_Art", Zeile::Arbeit, "Art", T},        {"Kont_Bemerkung", Zeile::Arbeit, "Bemerkung", T},
        {"Kont_Notiz", Zeile::Arbeit, "Text", T},     {"Kont_Datum", Zeile::Arbeit, "Datum", D},
        {"Kont_Bearbeiter", Zeile::Arbeit, "Bearbeiter", T},
    });
    // clang-format on
    anhaengen(s, merker());
    return s;
}

Namensatz dokumentSatz(const QStringList& eigene) {
    Namensatz s = adressKopf();
    anhaengen(s, geburtstag());
    anhaengen(s, bank());
    anhaengen(s, merker());
    eigeneAnhaengen(s, eigene);
    anhaengen(s, bereich());
    s.push_back(sonstiges());
    s.push_back(notiz());
    anhaengen(s, ansprechNamen());
    // The entry date is a date: the text is the short date.
    // clang-format off
    anhaengen(s, {
        {"Doku_Art", Zeile::Arbeit, "Art", T},          {"Doku_Dokument", Zeile::Arbeit, "Text", T},
        {"Doku_Datei", Zeile::Arbeit, "Datei", T},      {"Doku_Bemerkung", Zeile::Arbeit, "Bemerkung", T},
        {"Doku_DatumZeit", Zeile::Arbeit, "Anlage", D}, {"Doku_Bearbeiter", Zeile::Arbeit, "Bearbeiter", T},
    });
    // clang-format on
    return s;
}

// The table's own spelling of each wanted column it has, each once, in the order asked. Throws
// db::Error.
QStringList echteSpalten(db::Database& d, const QString& tabelle, const QStringList& gewuenscht) {
    const db::FieldDefs defs = d.fieldDefs(tabelle);
    QStringList auswahl;
    for (const QString& s : gewuenscht)
        for (const db::FieldDef& f : defs)
            if (f.name.compare(s, Qt::CaseInsensitive) == 0) {
                if (!auswahl.contains(f.name)) auswahl << f.name;
                break;
            }
    return auswahl;
}

// Plain values: texts as stored, read without a value object for each column. These tell whether the
// engine's text of a value is the one its field would give.

// A whole number whose text the engine and the field read alike: digits, perhaps a minus first.
bool ganzeZahl(QByteArrayView u) {
    const qsizetype von = !u.isEmpty() && u[0] == '-' ? 1 : 0;
    if (u.size() <= von || u.size() > 18) return false;
    for (qsizetype i = von; i < u.size(); ++i)
        if (u[i] < '0' || u[i] > '9') return false;
    return true;
}

// A text that may be a stored floating-point number, whose text the field writes otherwise than the
// engine ("1" for 1.0): a block with one is read into a cursor.
bool vielleichtKommazahl(QByteArrayView u) {
    if (u.isEmpty() || u.size() > 32) return false;
    bool zeichen = false;
    for (char c : u) {
        if (c == '.' || c == 'e' || c == 'E' || c == 'I' || c == 'n' || c == 'f')
            zeichen = true;
        else if ((c < '0' || c > '9') && c != '-' && c != '+')
            return false;
    }
    return zeichen;
}

bool ganzzahlTyp(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::SmallInt || t == db::FieldType::AutoInc;
}

bool textTyp(db::FieldType t) {
    return t == db::FieldType::String || t == db::FieldType::Memo;
}

// The values of plain rows side by side: each row `breite` values, each its bytes as stored.
struct SchlichteWerte {
    struct Wert {
        int von = 0;     // in bytes
        int laenge = -1; // -1: NULL
    };
    QByteArray bytes;
    std::vector<Wert> werte;

    void leeren() {
        bytes.resize(0);
        werte.clear();
    }
    void anhaengen(QByteArrayView u, bool null) {
        Wert w;
        if (!null) {
            w.von = int(bytes.size());
            w.laenge = int(u.size());
            bytes.append(u.data(), u.size());
        }
        werte.push_back(w);
    }
    // The bytes of value `i` as stored; null for NULL.
    const char* daten(size_t i) const {
        return werte[i].laenge < 0 ? nullptr : bytes.constData() + werte[i].von;
    }
    QString text(size_t i) const {
        const Wert& w = werte[i];
        return w.laenge < 0 ? QString() : QString::fromUtf8(bytes.constData() + w.von, w.laenge);
    }
};

// The place of `spalte` among the plain values' columns; -1: the table lacks it.
int platzIn(const QStringList& spalten, const QString& spalte) {
    for (int i = 0; i < spalten.size(); ++i)
        if (spalten[i].compare(spalte, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The rows a print finds by link number (the address, the supplement row), read ahead a block at a time:
// the numbers of the print's next rows come from the print query's own rows, which the print reads
// anyway, and the rows of those numbers from one statement read whole. A long print thus costs a few
// statements, not one per row, and no second run of the print query for its numbers. The blocks read stay
// for the rows to come (a contact log names the same addresses again and again) up to a bound; a number
// is read once while they stay.
class Druckadressen {
public:
    // `nummern` answers the link numbers of the print query's rows from a position on, as far as it
    // holds them read; empty: they are read from `zeilen`.
    using Nummern = std::function<void(qint64 position, qint64 bis, QList<qint64>& nummern)>;
    Druckadressen(const QString& alias, const QString& tabelle, db::DataSet& zeilen, Nummern nummern = {})
        : m_alias(alias), m_tabelle(tabelle), m_zeilen(zeilen), m_nummern(std::move(nummern)) {
        m_nr = zeilen.findField(QStringLiteral("Adr1Lfdnr"));
    }
    // Only these columns are read (those of them the table has; Lfdnr and Adr1Lfdnr always); none: all.
    // `alsText`: every name reads its column as text, so rows of text columns may be kept as plain values.
    void setSpalten(const QStringList& spalten, bool alsText = false) {
        m_auswahl = QStringLiteral("a.*");
        m_schlichtMoeglich = false;
        m_schlichteSpalten.clear();
        vergiss();
        if (spalten.isEmpty()) return;
        db::Database* d = db::Database::byAlias(m_alias);
        if (!d) return;
        QStringList auswahl;
        try {
            auswahl = echteSpalten(
                *d, m_tabelle, QStringList{QStringLiteral("Lfdnr"), QStringLiteral("Adr1Lfdnr")} + spalten);
            if (alsText && !d->isEncrypted(m_tabelle)) planeSchlicht(*d, auswahl);
        } catch (const db::Error&) {
            if (auswahl.isEmpty()) return;
            m_schlichtMoeglich = false;
        }
        QStringList namen;
        for (const QString& a : auswahl)
            namen << QStringLiteral("a.") + db::quoteName(a);
        m_auswahl = namen.join(QStringLiteral(", "));
    }
    // The row found last is held as plain values: the names read it through platz() and text().
    bool schlicht() const { return m_da && m_schlichteZeile > 0; }
    // The place of a column among the plain values; -1: the table lacks it.
    int platz(const QString& spalte) const { return platzIn(m_schlichteSpalten, spalte); }
    // The text of the plain value at `platz` of the row found last, as its field gives it.
    QString text(int platz) const {
        return m_werte.text(size_t(m_schlichteZeile - 1) * size_t(m_schlichteSpalten.size()) + size_t(platz));
    }
    // True when a row carries `adr1`, asked by the print query's row at `position` (0-based); the row
    // stands in zeile() then.
    bool suche(qint64 adr1, qint64 position) {
        if (adr1 == m_nummer && (m_aktuell || m_schlichteZeile > 0)) return m_da;
        m_nummer = adr1;
        m_da = false;
        m_aktuell = nullptr;
        m_schlichteZeile = 0;
        if (adr1 < 1) return false;
        try {
            auto it = m_wo.constFind(adr1);
            if (it == m_wo.constEnd()) {
                ladeBlock(adr1, position);
                it = m_wo.constFind(adr1);
            }
            if (it != m_wo.constEnd() && it->zeile >= 1 && it->block < 0) {
                m_schlichteZeile = it->zeile;
                m_da = true;
            } else if (it != m_wo.constEnd() && it->zeile >= 1) {
                db::Query& q = *m_bloecke[size_t(it->block)];
                q.setRecNo(it->zeile);
                m_aktuell = &q;
                m_da = true;
            }
        } catch (const db::Error&) {
            vergiss();
        }
        return m_da;
    }
    // The row found last; a closed cursor when none was.
    db::DataSet& zeile() { return m_aktuell ? *m_aktuell : m_keine; }

private:
    static constexpr qint64 kVoraus = 2000;    // rows of the print query whose numbers one block reads
    static constexpr qint64 kBehalten = 20000; // rows held at most before the blocks read are let go

    struct Ort {
        int block = 0; // -1: a plain row
        int zeile = 0; // 1-based; 0: the number has no row
    };

    void vergiss() {
        m_bloecke.clear();
        m_wo.clear();
        m_werte.leeren();
        m_gehalten = 0;
        m_nummer = -1;
        m_aktuell = nullptr;
        m_schlichteZeile = 0;
    }

    // Plain rows need Lfdnr and Adr1Lfdnr as integer columns and text columns for the rest.
    void planeSchlicht(db::Database& d, const QStringList& auswahl) {
        if (auswahl.size() < 2 || auswahl[0].compare(QLatin1String("Lfdnr"), Qt::CaseInsensitive) != 0 ||
            auswahl[1].compare(QLatin1String("Adr1Lfdnr"), Qt::CaseInsensitive) != 0)
            return;
        const db::FieldDefs defs = d.fieldDefs(m_tabelle);
        for (qsizetype i = 0; i < auswahl.size(); ++i) {
            const auto f = std::find_if(defs.begin(), defs.end(), [&](const db::FieldDef& def) {
                return def.name.compare(auswahl[i], Qt::CaseInsensitive) == 0;
            });
            if (f == defs.end() || !(i < 2 ? ganzzahlTyp(f->type) : textTyp(f->type))) return;
        }
        m_schlichteSpalten = auswahl.mid(2);
        m_schlichtMoeglich = true;
    }

    // Reads the rows of `nummern` as plain values of block -1; false (nothing kept) when one of them is
    // stored otherwise.
    bool liesSchlicht(db::Database& d, const QString& sql, const QList<qint64>& nummern) {
        const size_t werteVorher = m_werte.werte.size();
        const qsizetype bytesVorher = m_werte.bytes.size();
        const int breite = int(m_schlichteSpalten.size());
        const int ersteZeile = int(werteVorher / size_t(qMax(1, breite)));
        std::vector<std::pair<qint64, qint64>> zeilen; // number and Lfdnr of each row
        bool schlicht = true;
        {
            db::RowStream st(d, sql);
            st.bind(QStringLiteral(":nummern"),
                    db::jsonKeys(std::span<const qint64>(nummern.constData(), size_t(nummern.size()))));
            while (schlicht && st.next()) {
                if (st.isNull(0) || st.isNull(1) || !ganzeZahl(st.utf8(0)) || !ganzeZahl(st.utf8(1))) {
                    schlicht = false;
                    break;
                }
                zeilen.emplace_back(st.asLargeInt(1), st.asLargeInt(0));
                for (int c = 0; c < breite; ++c) {
                    const bool null = st.isNull(c + 2);
                    const QByteArrayView u = null ? QByteArrayView() : st.utf8(c + 2);
                    if (vielleichtKommazahl(u)) {
                        schlicht = false;
                        break;
                    }
                    m_werte.anhaengen(u, null);
                }
            }
        }
        if (!schlicht || breite == 0) {
            m_werte.werte.resize(werteVorher);
            m_werte.bytes.resize(bytesVorher);
            return false;
        }
        QHash<qint64, qint64> kleinste;
        kleinste.reserve(qsizetype(zeilen.size()));
        for (size_t z = 0; z < zeilen.size(); ++z) {
            const auto [k, l] = zeilen[z];
            // The row of a number with the lowest Lfdnr, as a single lookup in Lfdnr order finds it.
            const auto it = kleinste.constFind(k);
            if (it != kleinste.constEnd() && *it <= l) continue;
            kleinste.insert(k, l);
            m_wo.insert(k, {-1, ersteZeile + int(z) + 1});
        }
        m_gehalten += qint64(zeilen.size());
        return true;
    }

    void ladeBlock(qint64 adr1, qint64 position) {
        if (m_gehalten >= kBehalten) vergiss();
        QList<qint64> kommende;
        if (m_nummern) {
            if (position >= 0) m_nummern(position, position + kVoraus, kommende);
        } else {
            const int feld = m_nr ? m_nr->index() : -1;
            const qint64 n = feld >= 0 && position >= 0 ? m_zeilen.recordCount() : 0;
            for (qint64 p = position; p < n && p < position + kVoraus; ++p)
                kommende << m_zeilen.valueAt(int(p), feld).toLongLong();
        }
        // The numbers not read yet, each once: they are entered as missing until their rows are found.
        const int block = int(m_bloecke.size());
        QList<qint64> nummern{adr1};
        m_wo.insert(adr1, {block, 0});
        for (qint64 k : std::as_const(kommende))
            if (k >= 1 && !m_wo.contains(k)) {
                m_wo.insert(k, {block, 0});
                nummern << k;
            }
        const QString sql = QStringLiteral("SELECT ") + m_auswahl +
                            QStringLiteral(" FROM json_each(:nummern) AS j CROSS JOIN ") +
                            db::quoteName(m_tabelle) + QStringLiteral(" AS a ON a.Adr1Lfdnr = j.value");
        if (m_schlichtMoeglich) {
            db::Database* d = db::Database::byAlias(m_alias);
            if (d && liesSchlicht(*d, sql, nummern)) return;
        }
        auto q = std::make_unique<db::Query>();
        q->setDatabaseName(m_alias);
        q->bindValue(QStringLiteral(":nummern"),
                     db::jsonKeys(std::span<const qint64>(nummern.constData(), size_t(nummern.size()))));
        q->setRequestLive(false);
        // A join is read whole by one statement: the block's rows need no keys and no pages of their own.
        // The numbers drive it, one seek through the index for each.
        q->setSql(sql);
        q->open(); // a failure lets go of every block (suche)
        const int nr = q->fieldByName(QStringLiteral("Adr1Lfdnr")).index();
        db::Field* lfd = q->findField(QStringLiteral("Lfdnr"));
        const int zeilen = q->recordCount();
        QHash<qint64, qint64> kleinste;
        kleinste.reserve(zeilen);
        for (int z = 0; z < zeilen; ++z) {
            const qint64 k = q->valueAt(z, nr).toLongLong();
            const qint64 l = lfd ? q->valueAt(z, lfd->index()).toLongLong() : z;
            // The row of a number with the lowest Lfdnr, as a single lookup in Lfdnr order finds it.
            const auto it = kleinste.constFind(k);
            if (it != kleinste.constEnd() && *it <= l) continue;
            kleinste.insert(k, l);
            m_wo.insert(k, {block, z + 1});
        }
        m_gehalten += zeilen;
        m_bloecke.push_back(std::move(q));
    }

    QString m_alias, m_tabelle;
    db::DataSet& m_zeilen;
    Nummern m_nummern;
    db::Field* m_nr = nullptr;
    QString m_auswahl = QStringLiteral("a.*");
    std::vector<std::unique_ptr<db::Query>> m_bloecke; // the blocks read
    QHash<qint64, Ort> m_wo;                           // number -> its row in the blocks read
    qint64 m_gehalten = 0;                             // rows the blocks hold
    db::Query m_keine;
    db::DataSet* m_aktuell = nullptr; // the block whose current row is the one found last
    qint64 m_nummer = -1;
    bool m_da = false;
    // Plain rows: possible for the columns asked, their columns after Lfdnr and Adr1Lfdnr, their values,
    // and the one found last (1-based; 0: none).
    bool m_schlichtMoeglich = false;
    QStringList m_schlichteSpalten;
    SchlichteWerte m_werte;
    int m_schlichteZeile = 0;
};

// The print query's own rows, read a block at a time with only the columns the project's names read (and
// the link number): one statement for a block of the list's keys, not the list's pages of every column.
// A block of plain values (the link number an integer, the other columns texts or dates as stored: what
// the contact and document tables hold) is kept as its bytes side by side, without a value object and an
// allocation for each column; any other block is read into a cursor and its fields. The list itself is
// still placed on each row by the run's source, which skips rows deleted meanwhile.
class Arbeitszeilen {
public:
    // A column a name reads, in the text form the name prints.
    struct Wunsch {
        QString spalte;
        Form form = Form::Text;
    };

    explicit Arbeitszeilen(db::DataSet& zeilen) : m_zeilen(zeilen) {
        m_db = zeilen.database();
        m_tabelle = zeilen.baseTable();
        try {
            // Rows kept encrypted are read through the list, which opens them.
            if (m_db && !m_tabelle.isEmpty() && m_db->isEncrypted(m_tabelle)) m_db = nullptr;
        } catch (const db::Error&) {
            m_db = nullptr;
        }
        if (m_db) m_q.setDatabase(m_db);
    }
    // Only these columns (those of them the table has) and Adr1Lfdnr; false when the rows are to be read
    // through the list itself.
    bool setSpalten(const std::vector<Wunsch>& wuensche) {
        m_an = false;
        m_schlichtSql.clear();
        m_schlichteSpalten.clear();
        m_datum.clear();
        if (!m_db || m_tabelle.isEmpty()) return false;
        QStringList spalten;
        for (const Wunsch& w : wuensche)
            spalten << w.spalte;
        QStringList auswahl;
        try {
            auswahl = echteSpalten(*m_db, m_tabelle, QStringList{QStringLiteral("Adr1Lfdnr")} + spalten);
            planeSchlicht(auswahl, wuensche);
        } catch (const db::Error&) {
            if (auswahl.isEmpty()) return false;
            m_schlichtSql.clear();
        }
        QStringList namen{QStringLiteral("t.rowid AS ") + db::quoteName(QStringLiteral("__Schluessel"))};
        for (const QString& a : auswahl)
            namen << QStringLiteral("t.") + db::quoteName(a);
        m_auswahl = namen.join(QStringLiteral(", "));
        m_an = true;
        return true;
    }
    bool an() const { return m_an; }
    // True when the list's row `schluessel` at `position` (0-based) was read; it stands in zeile() then, or
    // as plain values (schlicht()).
    bool suche(qint64 schluessel, qint64 position) {
        try {
            int zeile = imBlock(schluessel, position);
            if (zeile < 0) {
                ladeBlock(schluessel, position);
                zeile = imBlock(schluessel, position);
            }
            if (zeile < 1 || !gelesen()) return false;
            if (m_schlicht)
                m_zeile = zeile;
            else
                m_q.setRecNo(zeile);
            return true;
        } catch (const db::Error&) {
            schliesse();
            return false;
        }
    }
    // Reads the rows of the snapshot's positions `von` to before `bis` (the print source's block, under
    // its read transaction) and marks in `da` those that exist; false when they could not be read.
    bool liesBlock(const std::vector<qint64>& alle, size_t von, size_t bis, std::vector<char>& da) {
        if (!m_an || von >= bis || bis > alle.size()) return false;
        try {
            lies(std::vector<qint64>(alle.begin() + qint64(von), alle.begin() + qint64(bis)), qint64(von));
        } catch (const db::Error&) {
            schliesse();
            return false;
        }
        for (size_t i = 0; i < m_reihe.size() && i < da.size(); ++i)
            da[i] = m_reihe[i] >= 1;
        return true;
    }
    db::DataSet& zeile() { return m_q; }
    // The row found last is held as plain values: the names read it through platz() and text().
    bool schlicht() const { return m_schlicht; }
    // The place of a column among the plain values; -1: the table lacks it.
    int platz(const QString& spalte) const { return platzIn(m_schlichteSpalten, spalte); }
    // The text of the plain value at `platz` of the row found last, as its field would give it.
    QString text(int platz) const {
        const size_t i = size_t(m_zeile - 1) * size_t(m_breite) + size_t(platz);
        // A date column gives the short date in the text form and the date form alike.
        if (m_datum[size_t(platz)]) {
            const char* p = m_werte.daten(i);
            return p ? text::date(datumAus(p)) : QString();
        }
        return m_werte.text(i);
    }
    // The link number of the row found last.
    qint64 nummer() {
        if (m_schlicht) return m_nummern[size_t(m_zeile - 1)];
        return m_nr >= 0 ? m_q.field(m_nr).asLargeInt() : 0;
    }
    // The link numbers of the rows from `position` to before `bis`, as far as the block read holds them.
    void nummern(qint64 position, qint64 bis, QList<qint64>& aus) {
        if (!gelesen() || m_start < 0 || (!m_schlicht && m_nr < 0)) return;
        const qint64 ende = qMin(bis, m_start + qint64(m_reihe.size()));
        for (qint64 p = qMax(position, m_start); p < ende; ++p) {
            const int zeile = m_reihe[size_t(p - m_start)];
            if (zeile < 1) continue;
            aus << (m_schlicht ? m_nummern[size_t(zeile - 1)] : m_q.valueAt(zeile - 1, m_nr).toLongLong());
        }
    }

private:
    static constexpr qint64 kBlock = 2000;

    // A stored date "yyyy-MM-dd..." (checked by istDatum).
    static QDate datumAus(const char* p) {
        const auto z = [p](int i) { return p[i] - '0'; };
        return QDate(z(0) * 1000 + z(1) * 100 + z(2) * 10 + z(3), z(5) * 10 + z(6), z(8) * 10 + z(9));
    }
    static bool istDatum(QByteArrayView u) {
        if (u.size() < 10 || u[4] != '-' || u[7] != '-') return false;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
            if (u[i] < '0' || u[i] > '9') return false;
        return true;
    }

    // Plain rows are possible when the link number is an integer column and every name reads a text
    // column as text or a date column as text or date; each block read checks that its values are
    // stored so.
    void planeSchlicht(const QStringList& auswahl, const std::vector<Wunsch>& wuensche) {
        if (auswahl.isEmpty() ||
            auswahl.first().compare(QLatin1String("Adr1Lfdnr"), Qt::CaseInsensitive) != 0)
            return;
        const db::FieldDefs defs = m_db->fieldDefs(m_tabelle);
        const auto typ = [&](const QString& spalte) -> const db::FieldDef* {
            for (const db::FieldDef& f : defs)
                if (f.name.compare(spalte, Qt::CaseInsensitive) == 0) return &f;
            return nullptr;
        };
        const db::FieldDef* nr = typ(auswahl.first());
        if (!nr || !ganzzahlTyp(nr->type)) return;
        for (const Wunsch& w : wuensche) {
            if (w.spalte.isEmpty()) return;
            const db::FieldDef* f = typ(w.spalte);
            if (!f) continue; // a column the table lacks prints empty either way
            const bool text = textTyp(f->type) && w.form == Form::Text;
            const bool datum =
                f->type == db::FieldType::Date && (w.form == Form::Text || w.form == Form::Datum);
            if (!text && !datum) return;
        }
        QStringList spalten{QStringLiteral("t.rowid"), QStringLiteral("t.") + db::quoteName(auswahl.first())};
        QStringList namen;
        std::vector<char> datum;
        for (qsizetype i = 1; i < auswahl.size(); ++i) {
            spalten << QStringLiteral("t.") + db::quoteName(auswahl[i]);
            namen << auswahl[i];
            datum.push_back(typ(auswahl[i])->type == db::FieldType::Date);
        }
        m_schlichtSql = QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM json_each(:schluessel) AS j CROSS JOIN ") +
                        db::quoteName(m_tabelle) + QStringLiteral(" AS t ON t.rowid = j.value");
        m_schlichteSpalten = namen;
        m_datum = std::move(datum);
    }

    bool gelesen() const { return m_schlicht || m_q.active(); }

    // The row of the block (1-based; 0: gone) of the key at `position` when the block read holds it;
    // -1: not read.
    int imBlock(qint64 schluessel, qint64 position) const {
        if (!gelesen()) return -1;
        const qint64 i = m_start >= 0 ? position - m_start : 0;
        if (i < 0 || i >= qint64(m_schluessel.size()) || m_schluessel[size_t(i)] != schluessel) return -1;
        return m_reihe[size_t(i)];
    }

    void schliesse() {
        m_q.close();
        m_schlicht = false;
        m_zeile = 0;
        m_schluessel.clear();
        m_reihe.clear();
        m_start = -1;
    }

    // The block from `position` on when the list stands there as in its snapshot; else the key alone.
    void ladeBlock(qint64 schluessel, qint64 position) {
        const auto alle = m_zeilen.sharedKeySnapshot();
        const bool passt = alle && position >= 0 && position < qint64(alle->size()) &&
                           (*alle)[size_t(position)] == schluessel;
        if (passt)
            lies(std::vector<qint64>(alle->begin() + position,
                                     alle->begin() + qMin(qint64(alle->size()), position + kBlock)),
                 position);
        else
            lies({schluessel}, -1);
    }

    // Reads the block's rows as plain values; false (nothing kept) when one of them is stored otherwise.
    bool liesSchlicht(const std::vector<qint64>& schluessel) {
        m_werte.leeren();
        m_nummern.clear();
        m_gelesen.clear();
        m_breite = int(m_schlichteSpalten.size());
        // A statement of its own for each block: nothing stays prepared on the file between blocks.
        db::RowStream st(*m_db, m_schlichtSql);
        st.bind(QStringLiteral(":schluessel"), db::jsonKeys(schluessel));
        while (st.next()) {
            m_gelesen.push_back(st.asLargeInt(0));
            if (!st.isNull(1) && !ganzeZahl(st.utf8(1))) return false;
            m_nummern.push_back(st.asLargeInt(1));
            for (int c = 0; c < m_breite; ++c) {
                const bool null = st.isNull(c + 2);
                const QByteArrayView u = null ? QByteArrayView() : st.utf8(c + 2);
                if (!null && (m_datum[size_t(c)] ? !istDatum(u) : vielleichtKommazahl(u))) return false;
                m_werte.anhaengen(u, null);
            }
        }
        return true;
    }

    // Reads the rows of `schluessel`, the keys from list position `start` on (-1: a single key).
    void lies(std::vector<qint64> schluessel, qint64 start) {
        schliesse();
        int n = 0;
        std::function<qint64(int)> schluesselVon;
        if (!m_schlichtSql.isEmpty() && liesSchlicht(schluessel)) {
            m_schlicht = true;
            n = int(m_gelesen.size());
            schluesselVon = [this](int z) { return m_gelesen[size_t(z)]; };
        } else {
            m_q.clearBindings();
            m_q.bindValue(QStringLiteral(":schluessel"), db::jsonKeys(schluessel));
            m_q.setRequestLive(false);
            // The keys drive the join: one seek for each, read whole by one statement, in the keys' order.
            m_q.setSql(QStringLiteral("SELECT ") + m_auswahl +
                       QStringLiteral(" FROM json_each(:schluessel) AS j CROSS JOIN ") +
                       db::quoteName(m_tabelle) + QStringLiteral(" AS t ON t.rowid = j.value"));
            m_q.open();
            const int nr = m_q.fieldByName(QStringLiteral("__Schluessel")).index();
            db::Field* adr = m_q.findField(QStringLiteral("Adr1Lfdnr"));
            m_nr = adr ? adr->index() : -1;
            n = m_q.recordCount();
            schluesselVon = [this, nr](int z) { return m_q.valueAt(z, nr).toLongLong(); };
        }
        // The rows come in the keys' order, those gone left out: each key is matched with the next row.
        m_reihe.assign(schluessel.size(), 0);
        int z = 0;
        for (size_t i = 0; i < schluessel.size() && z < n; ++i)
            if (schluesselVon(z) == schluessel[i]) m_reihe[i] = ++z;
        if (z < n) {
            // Another order after all: matched by key.
            QHash<qint64, int> zeilen;
            zeilen.reserve(n);
            for (int r = 0; r < n; ++r)
                zeilen.insert(schluesselVon(r), r + 1);
            for (size_t i = 0; i < schluessel.size(); ++i)
                m_reihe[i] = zeilen.value(schluessel[i], 0);
        }
        m_schluessel = std::move(schluessel);
        m_start = start;
    }

    db::DataSet& m_zeilen;
    db::Database* m_db = nullptr;
    QString m_tabelle;
    QString m_auswahl;
    bool m_an = false;
    db::Query m_q;
    std::vector<qint64> m_schluessel; // the keys of the block read
    std::vector<int> m_reihe;         // their rows in the block (1-based; 0: gone)
    qint64 m_start = -1;              // the list position of the block's first key; -1: a single key
    int m_nr = -1;                    // the link number's field in m_q
    // Plain rows: the statement (empty: none possible), the columns after the link number, which of them
    // are dates, and the block read so.
    QString m_schlichtSql;
    QStringList m_schlichteSpalten;
    std::vector<char> m_datum;
    bool m_schlicht = false; // the block read is held as plain values
    int m_breite = 0;
    SchlichteWerte m_werte;        // row after row, m_breite each
    std::vector<qint64> m_nummern; // the link number of each row
    std::vector<qint64> m_gelesen; // the key of each row
    int m_zeile = 0;               // the row found last (1-based)
};

// The columns of one name in the row it reads, found by name at the first value and then read by place:
// the rows of a run keep their columns (a block of addresses is read again with the same ones), so a
// value costs no lookup by name. A place whose column carries another name is looked up again.
class Spaltenwahl {
public:
    explicit Spaltenwahl(const Druckname& n) : m_n(n) {}

    QString wert(db::DataSet& ds) {
        if (m_n.form == Form::VornameName || m_n.form == Form::NameVorname) {
            const bool vorn = m_n.form == Form::VornameName;
            const QString vorname = text(ds, m_erste, QStringLiteral("Vorname"));
            const QString name = text(ds, m_zweite, QStringLiteral("Name"));
            return vorn ? vorname + QLatin1Char(' ') + name : name + QLatin1Char(' ') + vorname;
        }
        db::Field* f = feld(ds, m_erste, m_n.spalte, m_n.position);
        return f ? printing::feldwert(*f, m_n.form) : QString();
    }

private:
    struct Platz {
        int index = -1; // -1: not looked up (or missing)
        QString name;   // the column's name as the row carries it
        int fehlt = -1; // missing in rows of this many columns
    };

    static db::Field* feld(db::DataSet& ds, Platz& p, const QString& spalte, int position = -1) {
        const int breite = ds.fieldCount();
        if (p.index >= 0 && p.index < breite) {
            db::Field& f = ds.field(p.index);
            if (f.def().name == p.name) return &f;
        }
        if (p.index < 0 && p.fehlt == breite) return nullptr;
        db::Field* f =
            position >= 0 ? (position < breite ? &ds.field(position) : nullptr) : ds.findField(spalte);
        p.index = f ? f->index() : -1;
        p.name = f ? f->def().name : QString();
        p.fehlt = f ? -1 : breite;
        return f;
    }
    static QString text(db::DataSet& ds, Platz& p, const QString& spalte) {
        db::Field* f = feld(ds, p, spalte);
        return f ? f->asString() : QString();
    }

    Druckname m_n;
    Platz m_erste, m_zweite;
};

QStringList namenVon(const Namensatz& satz) {
    QStringList l;
    for (const Druckname& n : satz)
        l << n.name;
    return l;
}

// One run over the print query: each row's address and supplement row looked up by its link number when
// the project uses one of their names. An address that is gone prints empty names ("nein" for the
// flags), never another record's values.
printing::PrintRunResult drucke(const Listendruck& d, db::DataSet& zeilen, const Namensatz& satz) {
    const QStringList eigene = eigeneSpaltenDerDatei(d.datei);
    Arbeitszeilen arbeit(zeilen);
    // The link numbers come from the work rows' blocks when they are read there.
    const Druckadressen::Nummern nummern = [&arbeit](qint64 von, qint64 bis, QList<qint64>& aus) {
        arbeit.nummern(von, bis, aus);
    };
    Druckadressen adresse(QStringLiteral("ADRESSE"), d.datei, zeilen, nummern);
    Druckadressen zusatz(QStringLiteral("NEBENDAT"), d.datei + QStringLiteral("zu"), zeilen, nummern);
    // The run writes nothing: it reads in blocks.
    printing::ListenQuelle quelle(zeilen);
    printing::Druckzeilen z;
    z.arbeit = &zeilen;
    z.haupt = &adresse.zeile();
    z.zusatz = &zusatz.zeile();
    int job = 0;
    std::unique_ptr<std::vector<Zeile>> benutztV, benutztF;
    auto braucht = [&](Zeile zeile, bool felder) {
        auto& b = felder ? benutztF : benutztV;
        if (!b) b = std::make_unique<std::vector<Zeile>>(printing::benutzteZeilen(satz, job, felder));
        return std::find(b->begin(), b->end(), zeile) != b->end();
    };
    // Only the columns the project's names read are fetched.
    bool spaltenGesetzt = false;
    auto setzeSpalten = [&] {
        spaltenGesetzt = true;
        report::Job* j = report::job(job);
        if (!j) return;
        QStringList haupt, neben;
        bool hauptAlsText = true, nebenAlsText = true;
        std::vector<Arbeitszeilen::Wunsch> eigen;
        for (const Druckname& n : satz) {
            if (n.zeile != H && n.zeile != Zeile::Zusatz && n.zeile != Zeile::Arbeit) continue;
            if (j->isVariableUsed(n.name) != 1 && j->isFieldUsed(n.name) != 1) continue;
            const bool namen = n.form == Form::VornameName || n.form == Form::NameVorname;
            const bool alsText = namen || (n.form == Form::Text && n.position < 0 && !n.spalte.isEmpty());
            (n.zeile == H ? hauptAlsText : nebenAlsText) &= alsText || n.zeile == Zeile::Arbeit;
            if (n.zeile == Zeile::Arbeit) {
                if (namen) {
                    eigen.push_back({QStringLiteral("Vorname"), n.form});
                    eigen.push_back({QStringLiteral("Name"), n.form});
                } else {
                    eigen.push_back({n.spalte, n.form});
                }
                continue;
            }
            QStringList& l = n.zeile == H ? haupt : neben;
            if (namen)
                l << QStringLiteral("Vorname") << QStringLiteral("Name");
            else
                l << n.spalte;
        }
        adresse.setSpalten(haupt, hauptAlsText);
        zusatz.setSpalten(neben, nebenAlsText);
        if (arbeit.setSpalten(eigen)) z.arbeit = &arbeit.zeile();
    };
    // The work rows of each block are read with the block's check for rows gone, under its read transaction.
    quelle.liesBloeckeMit(
        [&](const std::vector<qint64>& alle, size_t von, size_t bis, std::vector<char>& da) {
            if (!spaltenGesetzt) {
                if (!report::job(job)) return false;
                setzeSpalten();
            }
            return arbeit.liesBlock(alle, von, bis, da);
        });
    db::Field* nummer = zeilen.findField(QStringLiteral("Adr1Lfdnr"));
    auto positioniere = [&](bool felder) {
        if (!spaltenGesetzt) setzeSpalten();
        const bool liste = zeilen.active() && !zeilen.eof();
        const qint64 position = liste ? zeilen.recNo() - 1 : -1;
        qint64 n = 0;
        if (arbeit.an()) {
            z.arbeitDa = liste && arbeit.suche(zeilen.currentKey(), position);
            n = z.arbeitDa ? arbeit.nummer() : 0;
        } else {
            z.arbeitDa = liste;
            n = z.arbeitDa && nummer ? nummer->asLargeInt() : 0;
        }
        z.hauptDa = braucht(H, felder) && adresse.suche(n, position);
        z.zusatzDa = braucht(Zeile::Zusatz, felder) && zusatz.suche(n, position);
        z.haupt = &adresse.zeile();
        z.zusatz = &zusatz.zeile();
    };
    auto namen = [&] {
        std::vector<printing::PrintName> l;
        for (const Druckname& n : satz) {
            const bool flagge = n.form == Form::JaNein;
            // The range is the window's own, not the one last asked for elsewhere.
            if (n.zeile == Zeile::DatumVon || n.zeile == Zeile::DatumBis) {
                const QString datum = text::date(n.zeile == Zeile::DatumVon ? d.von : d.bis);
                l.push_back({n.name, [datum] { return datum; }});
                continue;
            }
            auto spalten = std::make_shared<Spaltenwahl>(n);
            const Zeile zeile = n.zeile;
            // A row held as plain values is read by the place of the name's column there; the plain values
            // keep their columns for the whole run.
            const bool schlicht = zeile == Zeile::Arbeit && n.position < 0 && !n.spalte.isEmpty();
            Druckadressen* lager = zeile == H ? &adresse : zeile == Zeile::Zusatz ? &zusatz : nullptr;
            const bool namenForm = n.form == Form::VornameName || n.form == Form::NameVorname;
            const bool vorn = n.form == Form::VornameName;
            auto platz = std::make_shared<std::array<int, 2>>(std::array<int, 2>{-2, -2});
            l.push_back({n.name, [zeile, spalten, &z, flagge, schlicht, platz, &arbeit, lager, namenForm,
                                  vorn, spalte = n.spalte] {
                             // A row that was not found prints empty text, never the row its table
                             // stands on.
                             if (!z.da(zeile)) return flagge ? QStringLiteral("nein") : QString();
                             if (schlicht && arbeit.schlicht()) {
                                 if ((*platz)[0] == -2) (*platz)[0] = arbeit.platz(spalte);
                                 return (*platz)[0] >= 0 ? arbeit.text((*platz)[0]) : QString();
                             }
                             if (lager && lager->schlicht()) {
                                 auto& p = *platz;
                                 if (p[0] == -2) {
                                     p[0] = lager->platz(namenForm ? QStringLiteral("Vorname") : spalte);
                                     p[1] = namenForm ? lager->platz(QStringLiteral("Name")) : -1;
                                 }
                                 const QString erste = p[0] >= 0 ? lager->text(p[0]) : QString();
                                 if (!namenForm) return erste;
                                 const QString zweite = p[1] >= 0 ? lager->text(p[1]) : QString();
                                 return vorn ? erste + QLatin1Char(' ') + zweite
                                             : zweite + QLatin1Char(' ') + erste;
                             }
                             return spalten->wert(*z.zeile(zeile));
                         }});
        }
        return l;
    };
    printing::PrintRunSetup s =
        printing::listRunSetup(d.fenster, d.optionswort, d.projekttyp, d.vorlage, quelle);
    s.defineCatalogue = [&](int j) {
        job = j;
        DefineLLVariablen(eigene, j, d.projekttyp);
        DefineLLBarcodes(j);
        if (d.projekttyp == 2) DefineLLFelder(eigene, j);
    };
    s.variables = namen();
    s.fields = namen();
    s.beforeRecord = [&] { positioniere(false); };
    s.beforeRow = [&] { positioniere(true); };
    QWidget* fenster = d.fenster;
    // The run keeps the window painting: a change is painted with its next events.
    s.repaint = [fenster] {
        if (fenster) fenster->update();
    };
    s.focusGrid = d.fokusListe;
    return printing::runPrint(s);
}

} // namespace

QStringList kontaktDruckNamen(const QStringList& eigene) {
    return namenVon(kontaktSatz(eigene)) << QStringLiteral("Seite");
}

QStringList dokumentDruckNamen(const QStringList& eigene) {
    return namenVon(dokumentSatz(eigene)) << QStringLiteral("Seite");
}

QStringList eigeneSpaltenDerDatei(const QString& datei) {
    QStringList namen;
    db::Database* a = db::Database::byAlias("ADRESSE");
    if (!a) return namen;
    try {
        const db::FieldDefs defs = a->fieldDefs(datei);
        for (int i = printing::kErsteEigene; i <= printing::kLetzteEigene && i < defs.size(); ++i)
            namen << defs.at(i).name;
    } catch (const db::Error&) {
    }
    return namen;
}

printing::PrintRunResult PrintKontaktList(const Listendruck& d, db::DataSet& zeilen) {
    return drucke(d, zeilen, kontaktSatz(eigeneSpaltenDerDatei(d.datei)));
}

printing::PrintRunResult PrintDokumentList(const Listendruck& d, db::DataSet& zeilen) {
    return drucke(d, zeilen, dokumentSatz(eigeneSpaltenDerDatei(d.datei)));
}

} // namespace listen
