/*
 * Finds addresses that agree in the ticked fields, working from a snapshot of the file held in
 * memory. Each row becomes one folded, length-prefixed record, and its 64-bit hash leads through
 * an open-addressing table to a ring of addresses with that hash. The scan has to be filled by
 * lese first; weiter then steps through the snapshot and remembers the values of the group it
 * meets, and gruppe and gruppenKennung look that group up afresh. Deleted and changed addresses
 * keep their index and only move between rings, so the position stays valid. Hash, values and ring
 * link of an address are tied together: it has to leave its ring before its hash is replaced.
 */
#include "search/DublettenSuche.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/Resident.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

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
    // Ten characters are the date alone, so '1980-05-17 00:00:00' and '1980-05-17' both read as
    // '1980-05-17' and count as equal.
    if (istDatum(f)) return QStringLiteral("coalesce(substr(%1, 1, 10), '')").arg(q(f.spalte));
    return QStringLiteral("coalesce(%1, '')").arg(q(f.spalte));
}

// Column 0 is the key, and the ticked fields follow in the order of felder(). zuFalten walks the
// same order, which is how werteLesen knows which column holds a text.
QString spaltenListe(const Auswahl& auswahl) {
    QString s = QStringLiteral("rowid");
    for (int i = 0; i < kFelder; ++i)
        if (auswahl[size_t(i)]) s += QStringLiteral(", ") + ausdruck(felder()[size_t(i)]);
    return s;
}

// The editor restriction as a condition (empty: none).
QString einschraenkung(const Anmeldung& anm, QVariantMap& p) {
    // Besides returning the condition this fills the parameter map, so the statement has to be run
    // with the map that was passed in here.
    if (!anm.nurEigene()) return QString();
    p.insert(kBearbeiter, anm.name);
    return QStringLiteral("\"Bearbeiter\" = ") + kBearbeiter;
}

// Empty conditions drop out, so a restriction that does not apply leaves neither a stray AND nor a
// bare WHERE.
QString wo(const QStringList& bedingungen) {
    QStringList b;
    for (const QString& x : bedingungen)
        if (!x.isEmpty()) b << x;
    return b.isEmpty() ? QString() : QStringLiteral(" WHERE ") + b.join(QStringLiteral(" AND "));
}

// 64-bit hash of the encoded values (FNV-1a, then mixed so that its low bits spread).
uint64_t hashVon(std::string_view w) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : w) {
        h ^= uint64_t(uint8_t(c));
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Seven bits per byte, lowest first; the high bit says that another byte follows. 300 becomes AC
// 02: 300 & 7F is 2C, marked as AC, and 300 >> 7 is 2. Lengths below 128 take a single byte.
void laengeAnfuegen(std::string& s, size_t n) {
    for (; n >= 0x80; n >>= 7)
        s.push_back(char(uint8_t(n) | 0x80));
    s.push_back(char(n));
}

// The length written by laengeAnfuegen at `p`; `n` takes the bytes it spans.
size_t laengeBei(const char* p, size_t& n) {
    size_t l = 0;
    n = 0;
    // There is no bound here: `p` has to point at a length that laengeAnfuegen wrote, whose last
    // byte is below 0x80 and ends the loop.
    for (int shift = 0;; shift += 7) {
        const auto b = uint8_t(p[n++]);
        l |= size_t(b & 0x7F) << shift;
        if (b < 0x80) return l;
    }
}

// Appends the value with its length first: a text folded for all of Unicode (as bvfold does), in
// UTF-8. Plain ASCII, most values, is folded in place without the round trip through a QString.
void wertAnfuegen(QByteArrayView roh, bool falten, std::string& werte) {
    const bool ascii = std::all_of(roh.begin(), roh.end(), [](char c) { return uint8_t(c) < 0x80; });
    if (ascii) {
        laengeAnfuegen(werte, size_t(roh.size()));
        const size_t ab = werte.size();
        werte.append(roh.data(), size_t(roh.size()));
        if (falten)
            for (size_t k = ab; k < werte.size(); ++k)
                if (werte[k] >= 'A' && werte[k] <= 'Z') werte[k] = char(werte[k] + ('a' - 'A'));
        return;
    }
    QString t = QString::fromUtf8(roh);
    if (falten) t = std::move(t).toCaseFolded();
    // The length is taken after folding, since folding may change the number of bytes.
    const QByteArray u = t.toUtf8();
    laengeAnfuegen(werte, size_t(u.size()));
    werte.append(u.constData(), size_t(u.size()));
}

// Reads the ticked values of the row into `satz`: their length, then each value with its length first;
// answers whether the last one is empty. `falten`: per value read, whether it is a text.
bool werteLesen(const db::RowStream& r, const std::vector<bool>& falten, std::string& satz) {
    satz.clear();
    // With no field ticked the loop does not run and this stays true, so no address enters a
    // block. Otherwise only the last value counts: with Ort and Plz ticked, an empty Plz leaves
    // the address out, while an empty Ort does not.
    bool leer = true;
    for (int c = 1; c <= int(falten.size()); ++c) {
        const QByteArrayView roh = r.utf8(c);
        wertAnfuegen(roh, falten[size_t(c - 1)], satz);
        leer = roh.isEmpty();
    }
    // The total is known only now and therefore goes in front afterwards. "Ulm" and "89073" give 3
    // ulm 5 89073, ten bytes, and the record is 10 followed by these. The inner lengths keep the
    // fields apart: "ab", "c" differs from "a", "bc".
    std::string laenge;
    laengeAnfuegen(laenge, satz.size());
    satz.insert(0, laenge);
    return leer;
}

// Rows read between two mappings of the per-address vectors.
constexpr size_t kEinblendenAlle = size_t(1) << 16;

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

// Negative, so that they cannot be mistaken for an index. kFrei and kGrab stand in m_plaetze, kNeu
// in m_naechster beside kOhneBlock, which is why kFrei and kNeu may share a value.
constexpr int32_t kFrei = -1;
constexpr int32_t kNeu = -1;  // in a block once the blocks are built
constexpr int32_t kGrab = -3; // a block that emptied: lookups go on past it

} // namespace

// The position in this table is the position in an Auswahl, so reordering the rows changes what a
// stored choice means and also which ticked field is the last one. istDatum compares the column
// name exactly, case included.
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

// One choice for the whole program, with nothing ticked at the start. Callers get a reference, so
// writing through it changes what later readers see.
Auswahl& gewaehlteFelder() {
    static Auswahl a{};
    return a;
}

Anweisung leseAnweisung(const QString& datei, const Auswahl& felder, const Anmeldung& anm) {
    Anweisung a;
    // einschraenkung puts its parameter into `a` while the text is being built. The order by key
    // is a requirement: index searches m_schluessel by halving, and that works only on rising
    // keys.
    a.sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY rowid")
                .arg(spaltenListe(felder), db::quoteName(datei), wo({einschraenkung(anm, a.parameter)}));
    return a;
}

// Uses the same column list as leseAnweisung, so that a record read again can be compared byte for
// byte with those of the first reading.
Anweisung zeileAnweisung(const QString& datei, const Auswahl& felder, const Anmeldung& anm, qint64 lfdnr) {
    Anweisung a;
    a.parameter.insert(QStringLiteral(":lfdnr"), lfdnr);
    a.sql = QStringLiteral("SELECT %1 FROM %2%3")
                .arg(spaltenListe(felder), db::quoteName(datei),
                     wo({QStringLiteral("rowid = :lfdnr"), einschraenkung(anm, a.parameter)}));
    return a;
}

// The editor restriction is applied again, so with "own addresses only" a member that has gone to
// another editor since the scan is not returned.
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
    // Only an estimate for the reservation, capped at 16777216 places. Gaps in the keys make it
    // too large, which is corrected after reading; beyond the cap the vectors simply grow.
    const auto platzFuer = size_t(std::clamp<qint64>(groesster, 0, 1 << 24));
    m_schluessel.reserve(platzFuer);
    m_hash.reserve(platzFuer);
    m_anfang.reserve(platzFuer);
    m_naechster.reserve(platzFuer);
    db::preferHugePages(m_schluessel);
    db::preferHugePages(m_hash);
    db::preferHugePages(m_anfang);
    db::preferHugePages(m_naechster);
    db::RowStream r(d, a.sql);
    for (auto it = a.parameter.cbegin(); it != a.parameter.cend(); ++it)
        r.bind(it.key(), it.value());
    if (fortschritt) fortschritt->step(0, groesster);
    std::string satz;
    int bisMelden = kMeldenAlle;
    while (r.next()) {
        // True at the first row and then after every 65536 rows, so that room is prepared in
        // portions as the reading reaches it, not for the whole reservation.
        if (m_schluessel.size() % kEinblendenAlle == 0) {
            db::makeRoomResident(m_schluessel, kEinblendenAlle);
            db::makeRoomResident(m_hash, kEinblendenAlle);
            db::makeRoomResident(m_anfang, kEinblendenAlle);
            db::makeRoomResident(m_naechster, kEinblendenAlle);
        }
        const qint64 k = r.asLargeInt(0);
        const bool leer = werteLesen(r, falten, satz);
        m_schluessel.push_back(k);
        // Hash and offset are placeholders that setzeWerte overwrites below; it addresses them by
        // index, so the entries have to exist first.
        m_hash.push_back(0);
        m_anfang.push_back(0);
        m_naechster.push_back(leer ? kOhneBlock : kNeu);
        setzeWerte(int32_t(m_schluessel.size() - 1), satz);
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
    // At least twice as many slots as addresses to place: 1000 addresses ask for 2000 and get
    // 2048. The size has to be a power of two because platz masks the hash with size - 1.
    neuVerteilen(std::bit_ceil(std::max<size_t>(16, imBlock * 2)));
    // inBlock puts an address at the front of its ring, so going backwards leaves the smallest key
    // first. Addresses 0, 1 and 2 with one hash end as 0 -> 1 -> 2 -> 0, with the slot holding 2.
    for (int32_t i = int32_t(m_schluessel.size()) - 1; i >= 0; --i)
        if (m_naechster[size_t(i)] != kOhneBlock) inBlock(i);
    // Many keys given up since: the room they took is given back.
    if (m_schluessel.capacity() > m_schluessel.size() + m_schluessel.size() / 4) {
        m_schluessel.shrink_to_fit();
        m_hash.shrink_to_fit();
        m_anfang.shrink_to_fit();
        m_naechster.shrink_to_fit();
    }
    if (fortschritt) fortschritt->step(groesster, groesster);
    return true;
}

Suchlauf::Werte::Block::Block(size_t n, bool mappen) : bytes(n), gemappt(mappen) {
    if (!mappen) {
        p = static_cast<char*>(std::malloc(n));
        if (!p) throw std::bad_alloc();
        return;
    }
    // Mapped on a boundary of a huge page, so that the system can give one; a system without them
    // maps its pages in one call.
    bytes = (n + db::kHugePageBytes - 1) & ~(db::kHugePageBytes - 1);
    // One huge page more than needed is mapped and the overhang cut off on both sides. With pages
    // of 2 MB, a 2 MB block whose mapping starts at 5 MB runs to 9 MB; 6 to 8 MB is kept, and the
    // megabyte before and the one after are returned.
    void* roh = ::mmap(nullptr, bytes + db::kHugePageBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (roh == MAP_FAILED) throw std::bad_alloc();
    const auto anfang = reinterpret_cast<uintptr_t>(roh);
    const uintptr_t ausgerichtet = (anfang + db::kHugePageBytes - 1) & ~(db::kHugePageBytes - 1);
    if (ausgerichtet > anfang) ::munmap(roh, ausgerichtet - anfang);
    const uintptr_t ende = anfang + bytes + db::kHugePageBytes;
    if (ende > ausgerichtet + bytes)
        ::munmap(reinterpret_cast<void*>(ausgerichtet + bytes), ende - ausgerichtet - bytes);
    p = reinterpret_cast<char*>(ausgerichtet);
    db::preferHugePages(p, p + bytes);
    db::mapResident(p, p + bytes);
}

// The move constructor comes through here with `p` still null, so there is nothing to release. The
// source is left with a null pointer and its destructor frees nothing: each block has one owner.
Suchlauf::Werte::Block& Suchlauf::Werte::Block::operator=(Block&& b) noexcept {
    if (this != &b) {
        this->~Block();
        p = std::exchange(b.p, nullptr);
        bytes = std::exchange(b.bytes, 0);
        gemappt = b.gemappt;
    }
    return *this;
}

Suchlauf::Werte::Block::~Block() {
    if (!p) return;
    if (gemappt)
        ::munmap(p, bytes);
    else
        std::free(p);
    p = nullptr;
}

// Copies the record behind the last one and returns its offset. `werte` must not point into this
// store, because the first block may be replaced before the copy is made.
uint32_t Suchlauf::Werte::anfuegen(std::string_view werte) {
    const size_t n = werte.size();
    if (m_bloecke.empty() || m_belegt + n > m_bloecke.back().bytes) {
        if (m_bloecke.size() <= 1 && m_belegt + n <= kBlock) {
            // The first block doubles until it has the full size; only it is ever copied.
            size_t neu = std::max<size_t>(4096, m_bloecke.empty() ? 0 : m_bloecke[0].bytes * 2);
            while (neu < m_belegt + n)
                neu *= 2;
            neu = std::min(neu, kBlock);
            // Sizes below kBlock come from the heap; the step that reaches kBlock is mapped.
            // Starting from 4096 bytes that takes nine doublings.
            Block block(neu, neu == kBlock);
            if (m_bloecke.empty()) {
                m_bloecke.push_back(std::move(block));
            } else {
                std::memcpy(block.p, m_bloecke[0].p, m_belegt);
                m_bloecke[0] = std::move(block);
            }
        } else {
            // Offsets count in 32 bits.
            if (m_bloecke.size() >= (size_t(1) << 32) / kBlock)
                throw db::Error(QStringLiteral("Die gewählten Felder der Adressen sind zusammen zu lang für "
                                               "die Dublettensuche. Bitte weniger Felder wählen."),
                                db::Error::Kind::TooLarge);
            // A value longer than a block has one to itself.
            m_bloecke.emplace_back(std::max(n, kBlock), true);
            m_belegt = 0;
        }
    }
    Block& b = m_bloecke.back();
    std::memcpy(b.p + m_belegt, werte.data(), n);
    // Counts kBlock for each earlier block, whatever its real size. Byte 100 of the third block is
    // 2 * 2097152 + 100 = 4194404, and bei divides it back into block 2 and byte 100. An oversized
    // record starts at byte 0 of its block, so this holds for it too.
    const auto anfang = uint32_t((m_bloecke.size() - 1) * kBlock + m_belegt);
    // A block with an oversized record is marked as full, even where rounding left room: an offset
    // beyond kBlock would lead bei into the next block.
    m_belegt = n > kBlock ? b.bytes : m_belegt + n;
    return anfang;
}

size_t Suchlauf::Werte::speicher() const {
    size_t s = m_bloecke.capacity() * sizeof(Block);
    for (const Block& b : m_bloecke)
        s += b.bytes;
    return s;
}

namespace {
uint64_t (*testHash)(std::string_view) = nullptr;
} // namespace

// Applies to every scan, but only to records hashed from then on. Stored hashes are not
// recomputed, so it has to be set before lese.
void Suchlauf::setzeTestHash(uint64_t (*hash)(std::string_view)) {
    testHash = hash;
}

// Does not touch the ring: an address that is in a block has to be taken out beforehand. New
// values are appended and the bytes of the old ones remain in m_text until lese starts afresh.
void Suchlauf::setzeWerte(int32_t i, const std::string& werte) {
    const auto u = size_t(i);
    m_hash[u] = testHash ? testHash(werte) : hashVon(werte);
    m_anfang[u] = m_text.anfuegen(werte);
}

std::string_view Suchlauf::werteVon(int32_t i) const {
    const char* p = m_text.bei(m_anfang[size_t(i)]);
    size_t kopfBytes = 0;
    const size_t l = laengeBei(p, kopfBytes);
    return {p, kopfBytes + l};
}

// The hash settles most unequal pairs without touching the values; equal hashes alone prove
// nothing, since different values may collide.
bool Suchlauf::gleich(int32_t a, int32_t b) const {
    return m_hash[size_t(a)] == m_hash[size_t(b)] && werteVon(a) == werteVon(b);
}

// Probes slot by slot and wraps round: with 16 slots, hash 0x2F starts at 15 and goes on at 0. A
// grave does not end the search, because the block may lie behind it, but the first one met is
// offered for a new block. The loop ends only at a free slot or a match, which is why inBlock
// keeps slots free.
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
    // Before the first reading there is no table, and platz needs at least one slot to look at.
    if (m_plaetze.empty()) return -1;
    const int32_t s = m_plaetze[platz(hash)];
    return s >= 0 ? m_naechster[size_t(s)] : -1;
}

// Enters each block again by its last address; the rings themselves stay as they are. Graves are
// not carried over, so m_bloecke falls to the number of live blocks, and it falls nowhere else.
void Suchlauf::neuVerteilen(size_t plaetze) {
    std::vector<int32_t> alt;
    alt.swap(m_plaetze);
    m_plaetze.reserve(plaetze);
    db::preferHugePages(m_plaetze);
    db::makeRoomResident(m_plaetze, plaetze);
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
        // The new address comes first: the slot keeps the last one, which leads to it.
        m_naechster[size_t(i)] = m_naechster[size_t(s)];
        m_naechster[size_t(s)] = i;
    } else {
        m_naechster[size_t(i)] = i;
        // A reused grave is already counted, so only a free slot raises the number.
        if (s == kFrei) ++m_bloecke;
        s = i;
    }
}

// Finds the block through m_hash[i], which therefore still has to be the hash the address was
// entered with.
void Suchlauf::ausBlock(int32_t i) {
    int32_t& s = m_plaetze[platz(m_hash[size_t(i)])];
    if (s < 0) return;
    const int32_t nach = m_naechster[size_t(i)];
    if (nach == i) {
        s = kGrab;
    } else {
        // The ring leads only forwards, so the predecessor is found by going once round. Taking 2
        // out of 0 -> 1 -> 2 -> 0 stops at 1, links it to 0 and, as the slot held 2, makes 1 the
        // last one.
        int32_t vor = nach;
        while (m_naechster[size_t(vor)] != i)
            vor = m_naechster[size_t(vor)];
        m_naechster[size_t(vor)] = nach;
        if (s == i) s = vor;
    }
    m_naechster[size_t(i)] = kOhneBlock;
}

int32_t Suchlauf::index(qint64 lfdnr) const {
    const auto it = std::lower_bound(m_schluessel.begin(), m_schluessel.end(), lfdnr);
    // Also the answer for a key that was added to the file after the reading.
    if (it == m_schluessel.end() || *it != lfdnr) return -1;
    return int32_t(it - m_schluessel.begin());
}

bool Suchlauf::weiter(const std::function<void(qint64)>& schritt) {
    const qint64 n = gesamtAnzahl();
    while (m_pos < n) {
        // The step comes first, so a call after a hit goes on behind that address. With three
        // addresses positions 1 and 2 are examined, and at 3 the pass ends.
        ++m_pos;
        if (m_pos >= n) break;
        if (schritt && m_pos % kSchrittAlle == 0) schritt(m_pos);
        const auto i = int32_t(m_pos - 1);
        const int32_t nach = m_naechster[size_t(i)];
        // Alone in its block (most addresses): nothing to look up.
        if (nach == kOhneBlock || nach == i || m_geloescht[size_t(i)]) continue;
        // Goes round the whole ring, earlier addresses included, so a group of three can be met
        // again at its later members; gruppenKennung lets a caller recognise it.
        for (int32_t j = nach; j != i; j = m_naechster[size_t(j)])
            if (gleich(i, j)) {
                // The group keeps these values, whatever becomes of the address later.
                m_gruppeHash = m_hash[size_t(i)];
                m_gruppeWerte.assign(werteVon(i));
                return true;
            }
    }
    m_gruppeWerte.clear();
    m_gruppeHash = 0;
    return false;
}

bool Suchlauf::inGruppe(int32_t j) const {
    return m_hash[size_t(j)] == m_gruppeHash && werteVon(j) == m_gruppeWerte;
}

template <class F> void Suchlauf::jedesInGruppe(F&& f) const {
    // A group that was found has at least its length byte here, so empty means that the last pass
    // found none.
    if (m_gruppeWerte.empty()) return;
    const int32_t erster = kopf(m_gruppeHash);
    if (erster < 0) return;
    int32_t j = erster;
    // Runs from the first address of the ring until it is back there. inGruppe leaves out
    // addresses that share only the hash. `f` must not change the blocks while this walks them.
    do {
        if (inGruppe(j) && f(m_schluessel[size_t(j)])) return;
        j = m_naechster[size_t(j)];
    } while (j != erster);
}

std::vector<qint64> Suchlauf::gruppe() const {
    std::vector<qint64> g;
    jedesInGruppe([&](qint64 k) {
        g.push_back(k);
        return false;
    });
    // The ring alone does not guarantee key order: an address that was changed goes to the front
    // of its block.
    std::sort(g.begin(), g.end());
    return g;
}

qint64 Suchlauf::gruppenKennung() const {
    qint64 kennung = 0;
    jedesInGruppe([&](qint64 k) {
        kennung = k;
        return true;
    });
    return kennung;
}

qint64 Suchlauf::aktuellerSchluessel() const {
    if (m_pos < 1 || m_pos > gesamtAnzahl()) return 0;
    return m_schluessel[size_t(m_pos - 1)];
}

void Suchlauf::entfernt(qint64 lfdnr) {
    const int32_t i = index(lfdnr);
    if (i < 0 || m_geloescht[size_t(i)]) return;
    // Key and values stay in the snapshot, so that no index and no position shifts; the flag makes
    // weiter and later calls pass the address over.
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
    // No row comes back when the address is gone, and also when the editor restriction no longer
    // admits it.
    if (!r.next()) {
        entfernt(lfdnr);
        return;
    }
    std::string satz;
    const bool leer = werteLesen(r, zuFalten(m_felder), satz);
    // The order matters: leave the old ring while the old hash still leads to it, then store the
    // new values, then enter the ring of the new hash.
    if (m_naechster[size_t(i)] != kOhneBlock) ausBlock(i);
    setzeWerte(i, satz);
    if (!leer) inBlock(i);
}

// Counts the capacity, not the size, because reserved room is held as well; m_geloescht packs
// eight flags into a byte.
size_t Suchlauf::speicher() const {
    return sizeof(*this) + m_schluessel.capacity() * sizeof(qint64) + m_hash.capacity() * sizeof(uint64_t) +
           m_anfang.capacity() * sizeof(uint32_t) + m_naechster.capacity() * sizeof(int32_t) +
           m_geloescht.capacity() / 8 + m_text.speicher() + m_plaetze.capacity() * sizeof(int32_t);
}

} // namespace dubletten
