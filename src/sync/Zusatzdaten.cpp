#include "sync/Zusatzdaten.h"

#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "sync/Abgleich.h"
#include "sync/Aktualisierung.h"
#include "sync/Paarung.h"

#include <optional>

namespace abgleich {

namespace {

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
template <typename... T> std::vector<Feld> folge(T&&... teile) {
    std::vector<Feld> f;
    (f.insert(f.end(), teile.begin(), teile.end()), ...);
    return f;
}

QString alsText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}
QString datumTeil(const QVariant& v) {
    return alsText(v).left(10);
}
QVariant leerAlsNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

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
    if (f.type == db::FieldType::String && f.size > 0 && !w.isNull() && w.toString().size() > f.size)
        return w.toString().left(f.size);
    return w;
}

} // namespace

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

std::vector<std::pair<int, QVariant>> vergleichen(const std::vector<Feld>& felder, const Werte& quelle,
                                                  const Werte& ziel, const Modi& modi) {
    std::vector<std::pair<int, QVariant>> neu;
    for (int i = 0; i < int(felder.size()); ++i) {
        const Feld& f = felder[size_t(i)];
        if (!f.abgleichen) continue;
        const QVariant& s = quelle[i];
        const QVariant& t = ziel[i];
        if (gleich(f.regel, s, t)) continue;
        int m = wirksam(modi[size_t(f.fdag)]);
        if (m == Anhaengen) {
            if (f.zwei == Zwei::Nichts) continue;
            if (f.zwei == Zwei::WieNull) m = NurWennNichtLeer;
            if (f.zwei == Zwei::WieEins) m = Automatisch;
        }
        if (m != NurWennNichtLeer && m != Automatisch && m != Anhaengen) continue;
        const auto setze = [&](const QVariant& w) { neu.emplace_back(i, w); };
        switch (f.regel) {
        case Regel::Text: {
            const QString sv = alsText(s), tv = alsText(t);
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
            if (m == Automatisch)
                setze(leerAlsNull(sv));
            else if (!sv.isEmpty())
                setze(sv);
            break;
        }
        case Regel::Bool:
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

// One family of the run: its statements and the target's rows by running and link number.
struct Zusatzdaten::Strang {
    const Familie& familie;
    QString tabelle;
    QString ort;
    std::vector<db::FieldDef> quellDefs, zielDefs; // per field of the family
    std::unique_ptr<db::RowStream> quelle, ziel;
    std::unique_ptr<db::WriteStatement> einfuegen;
    std::unique_ptr<Aktualisierung> aendern;
    QHash<qint64, qint64> link; // target Lfdnr -> Adr1Lfdnr

    explicit Strang(const Familie& f) : familie(f) {}

    std::vector<std::pair<qint64, Werte>> lesen(db::RowStream& r, const std::vector<db::FieldDef>& defs,
                                                qint64 nr) {
        std::vector<std::pair<qint64, Werte>> zeilen;
        r.bind(QStringLiteral(":n"), nr);
        while (r.next()) {
            Werte w(int(defs.size()));
            for (int i = 0; i < int(defs.size()); ++i)
                w[i] = lies(r, i + 1, defs[size_t(i)].type);
            zeilen.emplace_back(r.asLargeInt(0), std::move(w));
        }
        return zeilen;
    }

    // The twin's values, read by its running number; none when it has left the address meanwhile.
    std::optional<Werte> zielZeile(qint64 lfdnr, qint64 nr) {
        ziel->bind(QStringLiteral(":l"), lfdnr);
        ziel->bind(QStringLiteral(":n"), nr);
        std::optional<Werte> w;
        if (ziel->next()) {
            w.emplace(int(zielDefs.size()));
            for (int i = 0; i < int(zielDefs.size()); ++i)
                (*w)[i] = lies(*ziel, i + 1, zielDefs[size_t(i)].type);
        }
        ziel->restart();
        return w;
    }
};

namespace {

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

} // namespace

Zusatzdaten::Zusatzdaten(const Einstellungen& e, db::Database& quelle, db::Database& ziel,
                         const QString& datei, const Modi& modi, Paarung& paarung)
    : m_ziel(ziel), m_modi(modi), m_paarung(paarung) {
    for (const Familie& f : familien()) {
        if (!e.an(f.kasten)) continue;
        auto s = std::make_unique<Strang>(f);
        s->tabelle = datei + QLatin1String(f.endung);
        s->ort = db::quoteName(kNeben) + QLatin1Char('.') + db::quoteName(s->tabelle);
        s->quellDefs = defsVon(quelle, s->tabelle, f);
        s->zielDefs = defsVon(ziel, s->tabelle, f);
        QStringList spalten, namen, marken;
        for (const db::FieldDef& d : s->zielDefs) {
            spalten << db::quoteName(d.name);
            namen << db::quoteName(d.name);
            marken << QStringLiteral("?%1").arg(marken.size() + 1);
        }
        for (const char* n : f.nummern) {
            namen << db::quoteName(QLatin1String(n));
            marken << QStringLiteral("?%1").arg(s->zielDefs.size() + 1);
        }
        const QString liste = spalten.join(QStringLiteral(", "));
        // The rows of one address, through the index on the link number.
        s->quelle = std::make_unique<db::RowStream>(
            quelle, QStringLiteral("SELECT \"Lfdnr\", %1 FROM %2 WHERE \"Adr1Lfdnr\" = :n ORDER BY \"Lfdnr\"")
                        .arg(liste, s->ort));
        // The target's rows are known by number: only a twin is read, through the key.
        s->ziel = std::make_unique<db::RowStream>(
            ziel, QStringLiteral("SELECT \"Lfdnr\", %1 FROM %2 WHERE \"Lfdnr\" = :l AND \"Adr1Lfdnr\" = :n")
                      .arg(liste, s->ort));
        s->aendern = std::make_unique<Aktualisierung>(ziel, s->ort, QStringLiteral("\"Lfdnr\""));
        s->einfuegen = std::make_unique<db::WriteStatement>(
            ziel, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(s->ort, namen.join(QStringLiteral(", ")), marken.join(QStringLiteral(", "))));
        {
            db::RowStream r(ziel, QStringLiteral("SELECT \"Lfdnr\", \"Adr1Lfdnr\" FROM %1").arg(s->ort));
            while (r.next()) {
                const qint64 nr = r.isNull(1) ? 0 : r.asLargeInt(1);
                s->link.insert(r.asLargeInt(0), nr);
            }
        }
        m_paarung.laden(s->tabelle);
        m_straenge.push_back(std::move(s));
    }
}

Zusatzdaten::~Zusatzdaten() = default;

bool Zusatzdaten::abgleichen(qint64 quellNr, qint64 zielNr) {
    // An address without a link number has no rows: rows without one belong to no address.
    if (quellNr <= 0) return false;
    bool geschrieben = false;
    for (auto& s : m_straenge)
        geschrieben = zeilen(*s, quellNr, zielNr, true) || geschrieben;
    return geschrieben;
}

void Zusatzdaten::kopieren(qint64 quellNr, qint64 zielNr) {
    if (quellNr <= 0) return;
    for (auto& s : m_straenge)
        zeilen(*s, quellNr, zielNr, false);
}

qint64 Zusatzdaten::einfuegen(Strang& s, const Werte& w, qint64 nr) {
    for (int i = 0; i < w.size(); ++i)
        s.einfuegen->bind(i + 1, passend(w[i], s.zielDefs[size_t(i)]));
    s.einfuegen->bind(int(s.zielDefs.size()) + 1, nr);
    s.einfuegen->run();
    const qint64 neu = m_ziel.lastInsertId();
    s.link.insert(neu, nr);
    return neu;
}

bool Zusatzdaten::zeilen(Strang& s, qint64 quellNr, qint64 zielNr, bool suchen) {
    const auto quellZeilen = s.lesen(*s.quelle, s.quellDefs, quellNr);
    if (quellZeilen.empty()) return false;
    bool geschrieben = false;

    for (const auto& [q, w] : quellZeilen) {
        std::optional<qint64> zwilling;
        if (suchen) {
            // The row paired with it under this address; a pairing whose row is gone is dropped.
            for (const qint64 z : m_paarung.zieleVon(s.tabelle, q)) {
                const auto it = s.link.constFind(z);
                if (it == s.link.cend()) {
                    m_paarung.vergessen(s.tabelle, q, z);
                    geschrieben = true;
                } else if (*it == zielNr) {
                    zwilling = z;
                    break;
                }
            }
            // Else the row of the same running number under this address, unless it copies
            // another source row: a target made as a copy of the source matches that way, at every
            // run, so that pairing is not written down.
            if (!zwilling && s.link.value(q, -1) == zielNr) {
                const std::optional<qint64> p = m_paarung.quelleVon(s.tabelle, q);
                if (!p || *p == q) zwilling = q;
            }
        }
        if (zwilling) {
            if (const std::optional<Werte> t = s.zielZeile(*zwilling, zielNr)) {
                QStringList namen;
                QVariantList werte;
                for (const auto& [i, wert] : vergleichen(s.familie.felder, w, *t, m_modi)) {
                    const db::FieldDef& d = s.zielDefs[size_t(i)];
                    const QVariant v = passend(wert, d);
                    // A text cut to its column may be what the target holds already.
                    if (d.type == db::FieldType::String && alsText(v) == alsText((*t)[i])) continue;
                    namen << d.name;
                    werte << v;
                }
                if (!namen.isEmpty()) {
                    s.aendern->schreiben(namen, werte, *zwilling);
                    geschrieben = true;
                }
                continue;
            }
        }
        m_paarung.hinzufuegen(s.tabelle, q, einfuegen(s, w, zielNr));
        geschrieben = true;
    }
    return geschrieben;
}

} // namespace abgleich
