#include "addresses/AdressenKopieren.h"
#include "addresses/AdressDateiNummer.h"
#include "addresses/AdressenLoeschen.h"
#include "addresses/GehalteneNummern.h"
#include "core/AdressDatei.h"

#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace adressen {

namespace {

// What a copy takes over, table by table: the fields copied as they are (the same names in source
// and target), and the link fields that get the copy's new number. Everything else of the target row
// stays empty, its Lfdnr is the target's own. The main table's own columns (positions 53 to 76) are
// copied by position, because each file may have renamed them.
struct Kopierart {
    const char* suffix; // "" for the main table
    Nebendaten ab;      // copied from this choice on
    const char* felder;
    const char* nummer; // fields set to the new link number
    bool nurErste;      // only the first row of the address
};

// clang-format off
const Kopierart kKopierarten[] = {
    {"", Nebendaten::Keine,
     "Erfasst Geaendert Firma1 Firma2 Branche Abteilung Anrede Vorname Name BAnrede Land BLand Plz Ort Strasse "
     "Postfach PlzP SuchwertA SuchwertB Gruppe Fon1 Fon2 Fax1 Fax2 Mobil1 Mobil2 EMail1 EMail2 Internet1 Internet2 "
     "GebDat LBesuch Bank Blz KtNr IBAN BIC UstID1 UstID2 Kreditkarte KartenNr GueltigBis Zahlungsbed Umsatz LUmsatz "
     "KdNr PGeaendert PErfasst SEMail SFax SBrief Marke Sperre KLand WVLDa WVLZeit Titel Erledigt",
     "Adr1Lfdnr", false},
    {"Nn", Nebendaten::OhneUmsatz,
     "Umsatz Firma1 Firma2 Branche Abteilung Anrede Vorname Name BAnrede Land BLand Plz Ort Strasse Postfach PlzP "
     "SuchwertA SuchwertB Gruppe KdNr Fon1 Fon2 Fax1 Fax2 Mobil1 Mobil2 EMail1 EMail2 Internet1 Internet2 GebDat "
     "Bank Blz KtNr IBAN BIC UstID1 UstID2 Kreditkarte KartenNr GueltigBis Zahlungsbed LUmsatz",
     "Adr1Lfdnr", false},
    {"do", Nebendaten::OhneUmsatz, "Art Bemerkung Text Text2 Datei Bearbeiter Anlage", "ALfdnr Adr1Lfdnr", false},
    {"ko", Nebendaten::OhneUmsatz, "Art Text Bemerkung Bearbeiter Datum", "ALfdnr Adr1Lfdnr", false},
    {"uz", Nebendaten::Alle, "Datum Zeit Text Betrag Bearbeiter", "ALfdnr Adr1Lfdnr", false},
    {"as", Nebendaten::OhneUmsatz,
     "Vorname Name Anrede Land Plz Ort Strasse Postfach BAnrede Fon1 Fon2 Fax1 Fax2 Mobil1 Mobil2 EMail1 EMail2 "
     "Internet1 Internet2 GebDat Notiz",
     "Adr1Lfdnr ALfdnr", false},
    {"zu", Nebendaten::OhneUmsatz, "WVLGrund Notiz Notiz2 AdrBild", "Adr1Lfdnr ALfdnr", true},
};
// clang-format on

constexpr int kEigeneAb = 53;
constexpr int kEigeneAnzahl = 24;

QStringList woerter(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString liste(const QStringList& namen) {
    QStringList q;
    for (const QString& n : namen)
        q << db::quoteName(n);
    return q.join(QStringLiteral(", "));
}

QStringList spaltenNamen(db::Database& d, const QString& tabelle, const QString& schema = QString()) {
    QStringList out;
    for (const db::FieldDef& f : d.fieldDefs(tabelle, schema))
        out << f.name;
    return out;
}

// Draws link numbers from the target's counter, with its statements prepared once.
class Zielnummern {
public:
    Zielnummern(db::Database& d, const QString& ziel)
        : m_d(d), m_zaehler(nebenName(ziel, QStringLiteral("nr"))), m_ziel(db::quoteName(ziel)),
          m_lies(d, QStringLiteral("SELECT rowid, Nummer FROM %1 ORDER BY rowid LIMIT 1").arg(m_zaehler)),
          m_belegt(d,
                   QStringLiteral("SELECT 1 FROM %1 WHERE Adr1Lfdnr = :m LIMIT 1").arg(db::quoteName(ziel))),
          m_setze(d, QStringLiteral("UPDATE %1 SET Nummer = :m WHERE rowid = :r").arg(m_zaehler)) {}

    qint64 ziehe() { return ziehe(1).front(); }

    // `anzahl` numbers one after another, as that many single draws give them: the counter is read and
    // written once. Rows the caller adds meanwhile carry numbers at or below the counter, so they never
    // change what the next draw finds.
    std::vector<qint64> ziehe(size_t anzahl) {
        // Read under the caller's write lock every time: the counter is the truth, not a copy of it.
        qint64 zeile = -1, stand = 0;
        m_lies.restart();
        if (m_lies.next()) {
            zeile = m_lies.asLargeInt(0);
            stand = m_lies.asLargeInt(1);
            m_lies.next();
        }
        if (zeile < 0) {
            // A counter without its row starts at 0.
            m_d.exec(QStringLiteral("INSERT INTO %1 (Nummer) VALUES (0)").arg(m_zaehler));
            zeile = m_d.lastInsertId();
        }
        std::vector<qint64> r;
        r.reserve(anzahl);
        for (size_t i = 0; i < anzahl; ++i) {
            qint64 m = stand + 1;
            m_belegt.bind(QStringLiteral(":m"), m);
            if (m_belegt.next()) {
                m_belegt.next();
                // A counter behind the file's numbers: the next free one by the index, not number by number.
                m = naechsteFreieAdr1Lfdnr(m_d, m_ziel, m);
            }
            r.push_back(m);
            stand = m;
        }
        m_setze.bind(QStringLiteral(":m"), stand);
        m_setze.bind(QStringLiteral(":r"), zeile);
        m_setze.run();
        return r;
    }

private:
    db::Database& m_d;
    QString m_zaehler;
    QString m_ziel;
    db::RowStream m_lies, m_belegt;
    db::WriteStatement m_setze;
};

// The statements of one copy run, prepared once.
class Kopierer {
public:
    Kopierer(db::Database& d, const QString& quelle, const QString& ziel, Nebendaten nebendaten)
        : m_nummern(d, ziel) {
        for (const Kopierart& art : kKopierarten) {
            if (int(art.ab) > int(nebendaten)) continue;
            const QString s = QString::fromLatin1(art.suffix);
            QStringList zielFelder = woerter(art.felder);
            QStringList quellFelder = zielFelder;
            const QStringList nummer = woerter(art.nummer);
            QString von, nach, bedingung;
            if (s.isEmpty()) {
                const QStringList q = spaltenNamen(d, quelle);
                const QStringList z = spaltenNamen(d, ziel);
                if (q.size() < kEigeneAb + kEigeneAnzahl || z.size() < kEigeneAb + kEigeneAnzahl)
                    throw db::Error(
                        QStringLiteral("Die Adressdatei %1 hat nicht alle Felder einer Adressdatei.")
                            .arg(q.size() < kEigeneAb + kEigeneAnzahl ? quelle : ziel));
                for (int i = kEigeneAb; i < kEigeneAb + kEigeneAnzahl; ++i) {
                    quellFelder << q.at(i);
                    zielFelder << z.at(i);
                }
                von = db::quoteName(quelle);
                nach = db::quoteName(ziel);
                bedingung = QStringLiteral("rowid = :k");
            } else {
                von = nebenName(quelle, s);
                nach = nebenName(ziel, s);
                bedingung = QStringLiteral("Adr1Lfdnr = :n ORDER BY Lfdnr");
                if (art.nurErste) bedingung += QStringLiteral(" LIMIT 1");
            }
            QStringList werte, stapelWerte;
            for (const QString& f : quellFelder) {
                werte << db::quoteName(f);
                stapelWerte << QStringLiteral("q.") + db::quoteName(f);
            }
            for (int i = 0; i < nummer.size(); ++i) {
                werte << QStringLiteral(":m");
                stapelWerte << QStringLiteral("z.m");
            }
            const db::Database::InsertRest rest =
                s.isEmpty() ? d.insertRest(ziel, zielFelder + nummer)
                            : d.insertRest(ziel + s, zielFelder + nummer, NebenSchema());
            const QString sql = QStringLiteral("INSERT INTO %1 (%2%3) SELECT %4%5 FROM %6 WHERE %7")
                                    .arg(nach, liste(zielFelder + nummer), rest.columns,
                                         werte.join(QStringLiteral(", ")), rest.nulls, von, bedingung);
            // The same for a batch: the addresses in the order of the batch, each one's rows by Lfdnr.
            QString stapelBedingung;
            if (s.isEmpty()) {
                stapelBedingung = QStringLiteral("ON q.rowid = z.k ORDER BY z.pos");
            } else {
                stapelBedingung = QStringLiteral("ON q.Adr1Lfdnr = z.n WHERE z.n >= 1");
                if (art.nurErste)
                    stapelBedingung +=
                        QStringLiteral(
                            " AND q.Lfdnr = (SELECT min(e.Lfdnr) FROM %1 AS e WHERE e.Adr1Lfdnr = z.n)")
                            .arg(von);
                stapelBedingung += QStringLiteral(" ORDER BY z.pos, q.Lfdnr");
            }
            m_stapel << QStringLiteral("INSERT INTO %1 (%2%3) SELECT %4%5 FROM %6 AS z CROSS JOIN %7 AS q %8")
                            .arg(nach, liste(zielFelder + nummer), rest.columns,
                                 stapelWerte.join(QStringLiteral(", ")), rest.nulls, kZuordnung, von,
                                 stapelBedingung);
            auto st = std::make_unique<db::WriteStatement>(d, sql);
            if (s.isEmpty())
                m_haupt = std::move(st);
            else
                m_neben.push_back(std::move(st));
        }
    }

    // Copies the main row with this key and, for a link number of 1 or more, its dependent rows.
    qint64 kopiere(qint64 schluessel, qint64 quellNummer) {
        const qint64 m = m_nummern.ziehe();
        m_haupt->bind(QStringLiteral(":k"), schluessel);
        m_haupt->bind(QStringLiteral(":m"), m);
        m_haupt->run();
        if (quellNummer >= 1)
            for (auto& st : m_neben) {
                st->bind(QStringLiteral(":n"), quellNummer);
                st->bind(QStringLiteral(":m"), m);
                st->run();
            }
        return m;
    }

    // Draws the numbers of the copies of `schluessel` (the list, in its order), one after another as
    // above, in batches of their own: the copies take their numbers in the list's order whatever order
    // they are copied in. False when `f` asked to stop first.
    bool ziehe(db::Database& d, const std::vector<qint64>& schluessel, db::Progress* f) {
        // The bar belongs to the copies: the draws only listen for "Abbrechen".
        struct NurAbbruch : db::Progress {
            db::Progress* f;
            explicit NurAbbruch(db::Progress* f) : f(f) {}
            void step(qint64, qint64) override {}
            bool cancelled() override { return f && f->cancelled(); }
            void alive() override {
                if (f) f->alive();
            }
        } abbruch(f);
        m_folge.clear();
        m_folge.reserve(schluessel.size());
        const db::WalkResult e =
            db::inBatches(schluessel, db::BatchSize::fixed(50000), &abbruch, &d, [&](db::Batch& b) {
                const std::vector<qint64> nummern = m_nummern.ziehe(b.keys.size());
                for (size_t j = 0; j < b.keys.size(); ++j)
                    m_folge.push_back({b.keys[j], nummern[j]});
                abbruch.alive();
                return qint64(b.keys.size());
            });
        if (e.cancelled) return false;
        std::sort(m_folge.begin(), m_folge.end());
        return true;
    }

    // The listed keys in key order, once ziehe drew their numbers.
    std::vector<qint64> schluesselfolge() const {
        std::vector<qint64> r;
        r.reserve(m_folge.size());
        for (const auto& [k, m] : m_folge)
            r.push_back(k);
        return r;
    }

    // Copies the addresses of a batch (key and source link number) with the numbers ziehe drew for them,
    // their rows in one statement per table.
    void kopiere(db::Database& d, const Stapel& adressen) {
        if (!m_zuordnen) {
            d.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (pos INTEGER PRIMARY KEY, k INTEGER, "
                                  "n INTEGER, m INTEGER)")
                       .arg(kZuordnung));
            d.exec(QStringLiteral("DELETE FROM %1").arg(kZuordnung));
            m_zuordnen = std::make_unique<db::WriteStatement>(
                d, QStringLiteral("INSERT INTO %1 (pos, k, n, m) VALUES (:p, :k, :n, :m)").arg(kZuordnung));
        }
        for (size_t i = 0; i < adressen.size(); ++i) {
            const qint64 k = adressen[i].first;
            const auto m = std::lower_bound(m_folge.begin(), m_folge.end(), std::pair<qint64, qint64>{k, 0},
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
            Q_ASSERT(m != m_folge.end() && m->first == k);
            m_zuordnen->bind(QStringLiteral(":p"), qint64(i + 1));
            m_zuordnen->bind(QStringLiteral(":k"), k);
            m_zuordnen->bind(QStringLiteral(":n"), adressen[i].second);
            m_zuordnen->bind(QStringLiteral(":m"), m->second);
            m_zuordnen->run();
        }
        for (const QString& sql : m_stapel)
            d.exec(sql);
        d.exec(QStringLiteral("DELETE FROM %1").arg(kZuordnung));
    }

private:
    static inline const QString kZuordnung = QStringLiteral("temp.\"bvkopie\"");
    QStringList m_stapel;
    std::unique_ptr<db::WriteStatement> m_zuordnen;
    Zielnummern m_nummern;
    std::vector<std::pair<qint64, qint64>> m_folge; // listed key and its copy's number, in key order
    std::unique_ptr<db::WriteStatement> m_haupt;
    std::vector<std::unique_ptr<db::WriteStatement>> m_neben;
};

QList<QPair<QString, QString>> zielTabellen(const QString& ziel) {
    QList<QPair<QString, QString>> t{{QStringLiteral("ADRESSE"), ziel}};
    const QStringList suffixe = LoeschNebentabellen() << QStringLiteral("nr");
    for (const QString& s : suffixe)
        t << qMakePair(QStringLiteral("NEBENDAT"), ziel + s);
    return t;
}

void verlangeZiel(const QString& quelle, const QString& ziel) {
    const QString fehler = pruefeKopierZiel(quelle, ziel);
    if (!fehler.isEmpty()) throw db::Error(fehler);
}

} // namespace

QString pruefeKopierZiel(const QString& quelle, const QString& ziel) {
    if (ziel.isEmpty()) return QStringLiteral("Es wurde keine Adressdatei als Ziel gewählt.");
    if (ziel.compare(quelle, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Adresse kann nicht in dieselbe Datei kopiert werden.\n");
    if (!GueltigerDateiname(ziel))
        return QStringLiteral(
                   "%1 ist kein gültiger Name einer Adressdatei. Wählen Sie eine Adressdatei aus der Liste.")
            .arg(ziel);
    auto d = VerbundeneAdressDatenbanken();
    if (!d->tableExists(ziel))
        return QStringLiteral(
                   "Die Adressdatei %1 ist nicht vorhanden. Wählen Sie eine Adressdatei aus der Liste.")
            .arg(ziel);
    for (const QString& datei : {quelle, ziel}) {
        if (datei.isEmpty()) continue;
        QStringList suffixe = LoeschNebentabellen();
        if (datei == ziel) suffixe << QStringLiteral("nr");
        for (const QString& s : suffixe)
            if (!d->tableExists(datei + s, NebenSchema())) return fehlendeTabelleText(datei + s);
    }
    return QString();
}

qint64 zieheZielnummer(db::Database& d, const QString& ziel) {
    Zielnummern n(d, ziel);
    return n.ziehe();
}

qint64 kopiereAdresse(const QString& quelle, const QString& ziel, qint64 lfdnr, Nebendaten nebendaten) {
    verlangeZiel(quelle, ziel);
    const Schreibhinweis hinweis(zielTabellen(ziel));
    auto d = VerbundeneAdressDatenbanken();
    db::Database::Transaction tx(*d, true);
    const QVariant nummer = d->scalar(
        QStringLiteral("SELECT coalesce(Adr1Lfdnr, 0) FROM %1 WHERE rowid = :k").arg(db::quoteName(quelle)),
        {{":k", lfdnr}});
    if (nummer.isNull()) return 0;
    qint64 m = 0;
    {
        Kopierer k(*d, quelle, ziel, nebendaten);
        m = k.kopiere(lfdnr, nummer.toLongLong());
    }
    tx.commit();
    return m;
}

db::WalkResult kopiereAlle(const QString& quelle, const QString& ziel, const std::vector<qint64>& schluessel,
                           Nebendaten nebendaten, db::Progress* fortschritt, bool imHintergrund) {
    verlangeZiel(quelle, ziel);
    const Schreibhinweis hinweis(zielTabellen(ziel));
    const VerbundeneDateien dateien;
    const int stapel = imHintergrund ? kStapelImHintergrund : kStapel;
    const auto lauf = [&](db::Progress* f) {
        auto d = dateien.oeffnen();
        const db::BatchCache cache(*d);
        Kopierer k(*d, quelle, ziel, nebendaten);
        // From the first draw until the last copy is written the numbers drawn are this run's: the
        // counter may not be set back below them meanwhile, by whatever workstation.
        QString zaehlerDatei;
        for (const auto& [schema, datei] : d->attachedFiles())
            if (schema == NebenSchema()) zaehlerDatei = datei;
        const GehalteneNummern gehalten(zaehlerDatei, ziel);
        // The numbers first, in the list's order; then the rows in key order: a list sorted by a column
        // would otherwise read a page of each table for every address, all over the file. A cancel
        // leaves the numbers of the addresses not copied unused.
        if (!k.ziehe(*d, schluessel, f)) {
            db::WalkResult e;
            e.cancelled = true;
            return e;
        }
        return jedenStapel(
            *d, quelle, k.schluesselfolge(), f, [&](const Stapel& adressen) { k.kopiere(*d, adressen); },
            stapel);
    };
    return imHintergrund ? db::onWorker(fortschritt, lauf) : lauf(fortschritt);
}

} // namespace adressen
