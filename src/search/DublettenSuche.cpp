#include "search/DublettenSuche.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace dubletten {

namespace {

const QString kBearbeiter = QStringLiteral(":bearbeiter");

// Rows read between two reports to the progress.
constexpr int kMeldenAlle = 2048;

QString q(const char* name) {
    return db::quoteName(QLatin1String(name));
}

bool istDatum(const Feld& f) {
    return qstrcmp(f.spalte, "GebDat") == 0;
}

// The value as the statement reads it: the text as stored, the birth date as its date; NULL as empty. The
// scan folds the texts itself (as bvfold does), without a round trip through the engine per value.
QString ausdruck(const Feld& f) {
    if (istDatum(f)) return QStringLiteral("coalesce(substr(%1, 1, 10), '')").arg(q(f.spalte));
    return QStringLiteral("coalesce(%1, '')").arg(q(f.spalte));
}

QString spaltenListe(const Auswahl& auswahl) {
    QString s = QStringLiteral("rowid");
    for (int i = 0; i < kFelder; ++i)
        if (auswahl[size_t(i)]) s += QStringLiteral(", ") + ausdruck(felder()[size_t(i)]);
    return s;
}

// The editor restriction as a condition (empty: none).
QString einschraenkung(const Anmeldung& anm, QVariantMap& p) {
    if (!anm.nurEigene()) return QString();
    p.insert(kBearbeiter, anm.name);
    return QStringLiteral("\"Bearbeiter\" = ") + kBearbeiter;
}

QString wo(const QStringList& bedingungen) {
    QStringList b;
    for (const QString& x : bedingungen)
        if (!x.isEmpty()) b << x;
    return b.isEmpty() ? QString() : QStringLiteral(" WHERE ") + b.join(QStringLiteral(" AND "));
}

// 64-bit hash of the encoded values (FNV-1a, then mixed so that its low bits spread).
uint64_t hashVon(const char16_t* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < n; ++i) {
        h ^= uint64_t(p[i]);
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Reads the ticked values of the row into `werte`, each with its length first, texts folded for all of
// Unicode; answers whether the last one is empty. `falten`: per value read, whether it is a text.
bool werteLesen(const db::RowStream& r, const std::vector<bool>& falten, std::u16string& werte) {
    werte.clear();
    bool leer = true;
    for (int c = 1; c <= int(falten.size()); ++c) {
        QString s = r.asString(c);
        if (falten[size_t(c - 1)]) s = std::move(s).toCaseFolded();
        const size_t n = std::min<size_t>(size_t(s.size()), 0xFFFF);
        werte.push_back(char16_t(n));
        werte.append(reinterpret_cast<const char16_t*>(s.utf16()), n);
        leer = n == 0;
    }
    return leer;
}

int anzahlFelder(const Auswahl& a) {
    return int(std::count(a.begin(), a.end(), true));
}

// Per ticked field, in the order they are read: whether its value is a text to fold.
std::vector<bool> zuFalten(const Auswahl& a) {
    std::vector<bool> f;
    for (int i = 0; i < kFelder; ++i)
        if (a[size_t(i)]) f.push_back(!istDatum(felder()[size_t(i)]));
    return f;
}

constexpr int32_t kFrei = -1;
constexpr int32_t kGrab = -3; // a block that emptied: lookups go on past it

} // namespace

const std::array<Feld, kFelder>& felder() {
    static const std::array<Feld, kFelder> f{{{"Abteilung", "Abteilung"},
                                              {"Branche", "Branche"},
                                              {"Firma1", "Firma 1"},
                                              {"Firma2", "Firma 2"},
                                              {"Fon1", "Fon 1"},
                                              {"Fon2", "Fon 2"},
                                              {"GebDat", "Geburtstag"},
                                              {"Gruppe", "Gruppe"},
                                              {"Land", "Land"},
                                              {"Name", "Name"},
                                              {"Ort", "Ort"},
                                              {"Plz", "Plz"},
                                              {"Strasse", "Strasse"},
                                              {"SuchwertA", "Suchwert A"},
                                              {"SuchwertB", "Suchwert B"},
                                              {"Vorname", "Vorname"}}};
    return f;
}

bool irgendeins(const Auswahl& a) {
    return anzahlFelder(a) > 0;
}

Auswahl& gewaehlteFelder() {
    static Auswahl a{};
    return a;
}

Anweisung leseAnweisung(const QString& datei, const Auswahl& felder, const Anmeldung& anm) {
    Anweisung a;
    a.sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY rowid")
                .arg(spaltenListe(felder), db::quoteName(datei), wo({einschraenkung(anm, a.parameter)}));
    return a;
}

Anweisung zeileAnweisung(const QString& datei, const Auswahl& felder, const Anmeldung& anm, qint64 lfdnr) {
    Anweisung a;
    a.parameter.insert(QStringLiteral(":lfdnr"), lfdnr);
    a.sql = QStringLiteral("SELECT %1 FROM %2%3")
                .arg(spaltenListe(felder), db::quoteName(datei),
                     wo({QStringLiteral("rowid = :lfdnr"), einschraenkung(anm, a.parameter)}));
    return a;
}

Anweisung gruppenAnweisung(const QString& datei, const std::vector<qint64>& schluessel,
                           const Anmeldung& anm) {
    Anweisung a;
    a.sql = QStringLiteral("SELECT * FROM %1%2")
                .arg(db::quoteName(datei),
                     wo({db::inKeys(QStringLiteral("rowid"), schluessel), einschraenkung(anm, a.parameter)}));
    return a;
}

// ---- the scan ------------------------------------------------------------------------------------

Suchlauf::Suchlauf(const Auswahl& felder) : m_felder(felder) {}

bool Suchlauf::lese(db::Database& d, const QString& datei, const Anmeldung& anm, db::Progress* fortschritt) {
    *this = Suchlauf(m_felder);
    const std::vector<bool> falten = zuFalten(m_felder);
    const Anweisung a = leseAnweisung(datei, m_felder, anm);
    // The keys rise with the reading: the largest one is the scale of the progress, and bounds the
    // number of addresses.
    const qint64 groesster =
        d.scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(db::quoteName(datei))).toLongLong();
    const auto platzFuer = size_t(std::clamp<qint64>(groesster, 0, 1 << 24));
    m_schluessel.reserve(platzFuer);
    m_hash.reserve(platzFuer);
    m_anfang.reserve(platzFuer);
    m_laenge.reserve(platzFuer);
    m_naechster.reserve(platzFuer);
    db::RowStream r(d, a.sql);
    for (auto it = a.parameter.cbegin(); it != a.parameter.cend(); ++it)
        r.bind(it.key(), it.value());
    if (fortschritt) fortschritt->step(0, groesster);
    std::u16string werte;
    int bisMelden = kMeldenAlle;
    while (r.next()) {
        const qint64 k = r.asLargeInt(0);
        const bool leer = werteLesen(r, falten, werte);
        m_schluessel.push_back(k);
        m_hash.push_back(0);
        m_anfang.push_back(0);
        m_laenge.push_back(0);
        m_naechster.push_back(leer ? kOhneBlock : kEnde);
        setzeWerte(int32_t(m_schluessel.size() - 1), werte);
        if (fortschritt && --bisMelden == 0) {
            bisMelden = kMeldenAlle;
            fortschritt->step(k, groesster);
            if (fortschritt->cancelled()) {
                *this = Suchlauf(m_felder);
                return false;
            }
        }
    }
    m_geloescht.assign(m_schluessel.size(), false);
    // Blocks: built from the back, so that each block lists its addresses in key order.
    size_t imBlock = 0;
    for (int32_t n : m_naechster)
        imBlock += n != kOhneBlock;
    neuVerteilen(std::bit_ceil(std::max<size_t>(16, imBlock * 2)));
    for (int32_t i = int32_t(m_schluessel.size()) - 1; i >= 0; --i)
        if (m_naechster[size_t(i)] != kOhneBlock) inBlock(i);
    // Many keys given up since: the room they took is given back.
    if (m_schluessel.capacity() > m_schluessel.size() + m_schluessel.size() / 4) {
        m_schluessel.shrink_to_fit();
        m_hash.shrink_to_fit();
        m_anfang.shrink_to_fit();
        m_laenge.shrink_to_fit();
        m_naechster.shrink_to_fit();
    }
    if (fortschritt) fortschritt->step(groesster, groesster);
    return true;
}

uint32_t Suchlauf::Werte::anfuegen(const std::u16string& werte) {
    const size_t n = werte.size();
    if (m_belegt + n > m_platz) {
        if (m_bloecke.size() <= 1 && m_belegt + n <= kBlock) {
            // The first block doubles until it has the full size; only it is ever copied.
            size_t neu = std::max<size_t>(4096, m_platz * 2);
            while (neu < m_belegt + n)
                neu *= 2;
            neu = std::min(neu, kBlock);
            auto block = std::make_unique_for_overwrite<char16_t[]>(neu);
            if (m_bloecke.empty())
                m_bloecke.push_back(std::move(block));
            else {
                std::copy(m_bloecke[0].get(), m_bloecke[0].get() + m_belegt, block.get());
                m_bloecke[0] = std::move(block);
            }
            m_erster = m_platz = neu;
        } else {
            m_bloecke.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlock));
            m_platz = kBlock;
            m_belegt = 0;
        }
    }
    std::copy(werte.begin(), werte.end(), m_bloecke.back().get() + m_belegt);
    const auto anfang = uint32_t((m_bloecke.size() - 1) * kBlock + m_belegt);
    m_belegt += n;
    return anfang;
}

void Suchlauf::setzeWerte(int32_t i, const std::u16string& werte) {
    const auto u = size_t(i);
    m_hash[u] = hashVon(werte.data(), werte.size());
    m_anfang[u] = m_text.anfuegen(werte);
    m_laenge[u] = uint32_t(werte.size());
}

bool Suchlauf::gleich(int32_t a, int32_t b) const {
    const auto ua = size_t(a), ub = size_t(b);
    if (m_hash[ua] != m_hash[ub] || m_laenge[ua] != m_laenge[ub]) return false;
    return std::memcmp(m_text.bei(m_anfang[ua]), m_text.bei(m_anfang[ub]), m_laenge[ua] * sizeof(char16_t)) ==
           0;
}

size_t Suchlauf::platz(uint64_t hash) const {
    const size_t maske = m_plaetze.size() - 1;
    size_t grab = m_plaetze.size();
    for (size_t p = size_t(hash) & maske;; p = (p + 1) & maske) {
        const int32_t s = m_plaetze[p];
        if (s == kFrei) return grab < m_plaetze.size() ? grab : p;
        if (s == kGrab) {
            if (grab == m_plaetze.size()) grab = p;
        } else if (m_hash[size_t(s)] == hash) {
            return p;
        }
    }
}

int32_t Suchlauf::kopf(uint64_t hash) const {
    if (m_plaetze.empty()) return kEnde;
    const int32_t s = m_plaetze[platz(hash)];
    return s >= 0 ? s : kEnde;
}

void Suchlauf::neuVerteilen(size_t plaetze) {
    std::vector<int32_t> alt;
    alt.swap(m_plaetze);
    m_plaetze.assign(plaetze, kFrei);
    m_bloecke = 0;
    for (int32_t k : alt)
        if (k >= 0) {
            m_plaetze[platz(m_hash[size_t(k)])] = k;
            ++m_bloecke;
        }
}

void Suchlauf::inBlock(int32_t i) {
    // Room for one more block, graves included.
    if ((m_bloecke + 1) * 10 > m_plaetze.size() * 7) neuVerteilen(m_plaetze.size() * 2);
    int32_t& s = m_plaetze[platz(m_hash[size_t(i)])];
    if (s >= 0) {
        m_naechster[size_t(i)] = s;
    } else {
        m_naechster[size_t(i)] = kEnde;
        if (s == kFrei) ++m_bloecke;
    }
    s = i;
}

void Suchlauf::ausBlock(int32_t i) {
    int32_t& s = m_plaetze[platz(m_hash[size_t(i)])];
    if (s < 0) return;
    if (s == i) {
        s = m_naechster[size_t(i)] == kEnde ? kGrab : m_naechster[size_t(i)];
    } else {
        for (int32_t j = s; j != kEnde; j = m_naechster[size_t(j)])
            if (m_naechster[size_t(j)] == i) {
                m_naechster[size_t(j)] = m_naechster[size_t(i)];
                break;
            }
    }
    m_naechster[size_t(i)] = kOhneBlock;
}

int32_t Suchlauf::index(qint64 lfdnr) const {
    const auto it = std::lower_bound(m_schluessel.begin(), m_schluessel.end(), lfdnr);
    if (it == m_schluessel.end() || *it != lfdnr) return -1;
    return int32_t(it - m_schluessel.begin());
}

bool Suchlauf::weiter(const std::function<void(qint64)>& schritt) {
    const qint64 n = gesamtAnzahl();
    while (m_pos < n) {
        ++m_pos;
        if (m_pos >= n) break;
        if (schritt && m_pos % kSchrittAlle == 0) schritt(m_pos);
        const auto i = int32_t(m_pos - 1);
        if (m_geloescht[size_t(i)] || m_naechster[size_t(i)] == kOhneBlock) continue;
        for (int32_t j = kopf(m_hash[size_t(i)]); j >= 0; j = m_naechster[size_t(j)])
            if (j != i && gleich(i, j)) {
                // The group keeps these values, whatever becomes of the address later.
                m_gruppeHash = m_hash[size_t(i)];
                m_gruppeWerte.assign(m_text.bei(m_anfang[size_t(i)]), m_laenge[size_t(i)]);
                return true;
            }
    }
    m_gruppeWerte.clear();
    m_gruppeHash = 0;
    return false;
}

bool Suchlauf::inGruppe(int32_t j) const {
    const auto u = size_t(j);
    return m_hash[u] == m_gruppeHash && m_laenge[u] == m_gruppeWerte.size() &&
           std::memcmp(m_text.bei(m_anfang[u]), m_gruppeWerte.data(), m_laenge[u] * sizeof(char16_t)) == 0;
}

std::vector<qint64> Suchlauf::gruppe() const {
    std::vector<qint64> g;
    if (m_gruppeWerte.empty()) return g;
    for (int32_t j = kopf(m_gruppeHash); j >= 0; j = m_naechster[size_t(j)])
        if (inGruppe(j)) g.push_back(m_schluessel[size_t(j)]);
    std::sort(g.begin(), g.end());
    return g;
}

qint64 Suchlauf::gruppenKennung() const {
    if (m_gruppeWerte.empty()) return 0;
    for (int32_t j = kopf(m_gruppeHash); j >= 0; j = m_naechster[size_t(j)])
        if (inGruppe(j)) return m_schluessel[size_t(j)];
    return 0;
}

qint64 Suchlauf::aktuellerSchluessel() const {
    if (m_pos < 1 || m_pos > gesamtAnzahl()) return 0;
    return m_schluessel[size_t(m_pos - 1)];
}

void Suchlauf::entfernt(qint64 lfdnr) {
    const int32_t i = index(lfdnr);
    if (i < 0 || m_geloescht[size_t(i)]) return;
    m_geloescht[size_t(i)] = true;
    if (m_naechster[size_t(i)] != kOhneBlock) ausBlock(i);
}

void Suchlauf::geaendert(db::Database& d, const QString& datei, const Anmeldung& anm, qint64 lfdnr) {
    const int32_t i = index(lfdnr);
    if (i < 0 || m_geloescht[size_t(i)]) return;
    const Anweisung a = zeileAnweisung(datei, m_felder, anm, lfdnr);
    db::RowStream r(d, a.sql);
    for (auto it = a.parameter.cbegin(); it != a.parameter.cend(); ++it)
        r.bind(it.key(), it.value());
    if (!r.next()) {
        entfernt(lfdnr);
        return;
    }
    std::u16string werte;
    const bool leer = werteLesen(r, zuFalten(m_felder), werte);
    if (m_naechster[size_t(i)] != kOhneBlock) ausBlock(i);
    setzeWerte(i, werte);
    if (!leer) inBlock(i);
}

size_t Suchlauf::speicher() const {
    return sizeof(*this) + m_schluessel.capacity() * sizeof(qint64) + m_hash.capacity() * sizeof(uint64_t) +
           (m_anfang.capacity() + m_laenge.capacity()) * sizeof(uint32_t) +
           m_naechster.capacity() * sizeof(int32_t) + m_geloescht.capacity() / 8 + m_text.speicher() +
           m_plaetze.capacity() * sizeof(int32_t);
}

} // namespace dubletten
