#include "records/ListenDruck.h"

#include "core/report/Catalogue.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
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

// The rows a print finds by link number (the address, the supplement row), read ahead a block at a time:
// the numbers of the print's next rows come from the print query's own rows, which the print reads
// anyway, and the rows of those numbers from one statement read whole. A long print thus costs a few
// statements, not one per row, and no second run of the print query for its numbers.
class Druckadressen {
public:
    // `nummern` answers the link numbers of the print query's rows from a position on, as far as it
    // holds them read; empty: they are read from `zeilen`.
    using Nummern = std::function<void(qint64 position, qint64 bis, QList<qint64>& nummern)>;
    Druckadressen(const QString& alias, const QString& tabelle, db::DataSet& zeilen, Nummern nummern = {})
        : m_alias(alias), m_tabelle(tabelle), m_zeilen(zeilen), m_nummern(std::move(nummern)) {
        m_q.setDatabaseName(alias);
        m_nr = zeilen.findField(QStringLiteral("Adr1Lfdnr"));
    }
    // Only these columns are read (those of them the table has; Lfdnr and Adr1Lfdnr always); none: all.
    void setSpalten(const QStringList& spalten) {
        m_auswahl = QStringLiteral("a.*");
        m_q.close();
        m_block.clear();
        m_nummer = -1;
        if (spalten.isEmpty()) return;
        db::Database* d = db::Database::byAlias(m_alias);
        if (!d) return;
        QStringList auswahl;
        try {
            auswahl = echteSpalten(
                *d, m_tabelle, QStringList{QStringLiteral("Lfdnr"), QStringLiteral("Adr1Lfdnr")} + spalten);
        } catch (const db::Error&) {
            return;
        }
        QStringList namen;
        for (const QString& a : auswahl)
            namen << QStringLiteral("a.") + db::quoteName(a);
        m_auswahl = namen.join(QStringLiteral(", "));
    }
    // True when a row carries `adr1`, asked by the print query's row at `position` (0-based); the row
    // stands in zeile() then.
    bool suche(qint64 adr1, qint64 position) {
        if (adr1 == m_nummer && m_q.active()) return m_da;
        m_nummer = adr1;
        m_da = false;
        if (adr1 < 1) return false;
        try {
            if (!m_q.active() || !m_block.contains(adr1)) ladeBlock(adr1, position);
            const int zeile = m_block.value(adr1);
            if (zeile >= 1 && m_q.active()) {
                m_q.setRecNo(zeile);
                m_da = true;
            }
        } catch (const db::Error&) {
            m_q.close();
            m_block.clear();
        }
        return m_da;
    }
    db::DataSet& zeile() { return m_q; }

private:
    static constexpr qint64 kVoraus = 2000; // rows of the print query whose numbers one block reads

    void ladeBlock(qint64 adr1, qint64 position) {
        QList<qint64> nummern{adr1};
        QSet<qint64> gesehen{adr1};
        QList<qint64> kommende;
        if (m_nummern) {
            if (position >= 0) m_nummern(position, position + kVoraus, kommende);
        } else {
            const int feld = m_nr ? m_nr->index() : -1;
            const qint64 n = feld >= 0 && position >= 0 ? m_zeilen.recordCount() : 0;
            for (qint64 p = position; p < n && p < position + kVoraus; ++p)
                kommende << m_zeilen.valueAt(int(p), feld).toLongLong();
        }
        for (qint64 k : kommende)
            if (k >= 1 && !gesehen.contains(k)) {
                gesehen.insert(k);
                nummern << k;
            }
        QByteArray liste("[");
        for (int i = 0; i < nummern.size(); ++i) {
            if (i) liste += ',';
            liste += QByteArray::number(nummern[i]);
        }
        liste += ']';
        m_q.close();
        m_block.clear();
        m_q.clearBindings();
        m_q.bindValue(QStringLiteral(":nummern"), QString::fromLatin1(liste));
        m_q.setRequestLive(false);
        // A join is read whole by one statement: the block's rows need no keys and no pages of their own.
        // The numbers drive it, one seek through the index for each.
        m_q.setSql(QStringLiteral("SELECT ") + m_auswahl +
                   QStringLiteral(" FROM json_each(:nummern) AS j CROSS JOIN ") + db::quoteName(m_tabelle) +
                   QStringLiteral(" AS a ON a.Adr1Lfdnr = j.value"));
        m_q.open();
        const int nr = m_q.fieldByName(QStringLiteral("Adr1Lfdnr")).index();
        db::Field* lfd = m_q.findField(QStringLiteral("Lfdnr"));
        const int zeilen = m_q.recordCount();
        QHash<qint64, qint64> kleinste;
        for (int z = 0; z < zeilen; ++z) {
            const qint64 k = m_q.valueAt(z, nr).toLongLong();
            const qint64 l = lfd ? m_q.valueAt(z, lfd->index()).toLongLong() : z;
            // The row of a number with the lowest Lfdnr, as a single lookup in Lfdnr order finds it.
            const auto it = kleinste.constFind(k);
            if (it != kleinste.constEnd() && *it <= l) continue;
            kleinste.insert(k, l);
            m_block.insert(k, z + 1);
        }
        // Numbers of the block without a row are known to be missing.
        for (qint64 k : nummern)
            if (!m_block.contains(k)) m_block.insert(k, 0);
    }

    QString m_alias, m_tabelle;
    db::DataSet& m_zeilen;
    Nummern m_nummern;
    db::Field* m_nr = nullptr;
    QString m_auswahl = QStringLiteral("a.*");
    db::Query m_q;
    QHash<qint64, int> m_block; // number -> row of m_q (1-based; 0: none) of the loaded block
    qint64 m_nummer = -1;
    bool m_da = false;
};

// The print query's own rows, read a block at a time with only the columns the project's names read (and
// the link number): one statement for a block of the list's keys, not the list's pages of every column.
// The list itself is still placed on each row by the run's source, which skips rows deleted meanwhile.
class Arbeitszeilen {
public:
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
    bool setSpalten(const QStringList& spalten) {
        m_an = false;
        if (!m_db || m_tabelle.isEmpty()) return false;
        QStringList auswahl;
        try {
            auswahl = echteSpalten(*m_db, m_tabelle, QStringList{QStringLiteral("Adr1Lfdnr")} + spalten);
        } catch (const db::Error&) {
            return false;
        }
        QStringList namen{QStringLiteral("t.rowid AS ") + db::quoteName(QStringLiteral("__Schluessel"))};
        for (const QString& a : auswahl)
            namen << QStringLiteral("t.") + db::quoteName(a);
        m_auswahl = namen.join(QStringLiteral(", "));
        m_an = true;
        return true;
    }
    bool an() const { return m_an; }
    // True when the list's row `schluessel` at `position` (0-based) was read; it stands in zeile() then.
    bool suche(qint64 schluessel, qint64 position) {
        try {
            if (!m_q.active() || !m_block.contains(schluessel)) ladeBlock(schluessel, position);
            const int zeile = m_block.value(schluessel);
            if (zeile < 1 || !m_q.active()) return false;
            m_q.setRecNo(zeile);
            return true;
        } catch (const db::Error&) {
            m_q.close();
            m_block.clear();
            return false;
        }
    }
    db::DataSet& zeile() { return m_q; }
    // The link number of the row found last.
    qint64 nummer() { return m_nr >= 0 ? m_q.field(m_nr).asLargeInt() : 0; }
    // The link numbers of the rows from `position` to before `bis`, as far as the block read holds them.
    void nummern(qint64 position, qint64 bis, QList<qint64>& aus) {
        if (!m_q.active() || m_nr < 0) return;
        const qint64 ende = qMin(bis, m_start + qint64(m_reihe.size()));
        for (qint64 p = qMax(position, m_start); p < ende; ++p) {
            const int zeile = m_reihe[size_t(p - m_start)];
            if (zeile >= 1) aus << m_q.valueAt(zeile - 1, m_nr).toLongLong();
        }
    }

private:
    static constexpr qint64 kBlock = 2000;

    void ladeBlock(qint64 schluessel, qint64 position) {
        m_q.close();
        m_block.clear();
        m_reihe.clear();
        const auto alle = m_zeilen.sharedKeySnapshot();
        const bool passt = alle && position >= 0 && position < qint64(alle->size()) &&
                           (*alle)[size_t(position)] == schluessel;
        std::vector<qint64> schluessel_;
        if (passt) {
            const qint64 ende = qMin(qint64(alle->size()), position + kBlock);
            schluessel_.assign(alle->begin() + position, alle->begin() + ende);
        } else {
            schluessel_.push_back(schluessel);
        }
        m_start = passt ? position : -1;
        QByteArray liste("[");
        for (size_t i = 0; i < schluessel_.size(); ++i) {
            if (i) liste += ',';
            liste += QByteArray::number(schluessel_[i]);
        }
        liste += ']';
        m_q.clearBindings();
        m_q.bindValue(QStringLiteral(":schluessel"), QString::fromLatin1(liste));
        m_q.setRequestLive(false);
        // The keys drive the join: one seek for each, read whole by one statement.
        m_q.setSql(QStringLiteral("SELECT ") + m_auswahl +
                   QStringLiteral(" FROM json_each(:schluessel) AS j CROSS JOIN ") +
                   db::quoteName(m_tabelle) + QStringLiteral(" AS t ON t.rowid = j.value"));
        m_q.open();
        const int nr = m_q.fieldByName(QStringLiteral("__Schluessel")).index();
        db::Field* adr = m_q.findField(QStringLiteral("Adr1Lfdnr"));
        m_nr = adr ? adr->index() : -1;
        const int n = m_q.recordCount();
        for (int z = 0; z < n; ++z)
            m_block.insert(m_q.valueAt(z, nr).toLongLong(), z + 1);
        // Keys of the block without a row are known to be gone.
        m_reihe.reserve(schluessel_.size());
        for (qint64 k : schluessel_) {
            if (!m_block.contains(k)) m_block.insert(k, 0);
            m_reihe.push_back(m_block.value(k));
        }
    }

    db::DataSet& m_zeilen;
    db::Database* m_db = nullptr;
    QString m_tabelle;
    QString m_auswahl;
    bool m_an = false;
    db::Query m_q;
    QHash<qint64, int> m_block; // key -> row of m_q (1-based; 0: gone)
    std::vector<int> m_reihe;   // the rows of the block's keys in the list's order
    qint64 m_start = -1;        // the list position of the block's first key; -1: a single key
    int m_nr = -1;              // the link number's field in m_q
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
    printing::ListenQuelle quelle(zeilen);
    // The run writes nothing.
    quelle.liesInBloecken(true);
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
        QStringList haupt, neben, eigen;
        for (const Druckname& n : satz) {
            if (n.zeile != H && n.zeile != Zeile::Zusatz && n.zeile != Zeile::Arbeit) continue;
            if (j->isVariableUsed(n.name) != 1 && j->isFieldUsed(n.name) != 1) continue;
            QStringList& l = n.zeile == H ? haupt : n.zeile == Zeile::Zusatz ? neben : eigen;
            if (n.form == Form::VornameName || n.form == Form::NameVorname)
                l << QStringLiteral("Vorname") << QStringLiteral("Name");
            else
                l << n.spalte;
        }
        adresse.setSpalten(haupt);
        zusatz.setSpalten(neben);
        if (arbeit.setSpalten(eigen)) z.arbeit = &arbeit.zeile();
    };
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
            l.push_back({n.name, [zeile, spalten, &z, flagge] {
                             // A row that was not found prints empty text, never the row its table
                             // stands on.
                             if (!z.da(zeile)) return flagge ? QStringLiteral("nein") : QString();
                             return spalten->wert(*z.zeile(zeile));
                         }});
        }
        return l;
    };
    printing::PrintRunSetup s;
    s.optionWord = d.optionswort;
    s.projectType = d.projekttyp;
    s.projectFile = d.vorlage;
    s.source = &quelle;
    s.countFirst = false;
    s.extensions = true;
    s.window = d.fenster;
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
    s.repaint = [fenster] {
        if (fenster) fenster->repaint();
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
