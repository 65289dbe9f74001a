#pragma once
#include "core/Listenabfrage.h"
// The duplicate scan without windows: the fields it compares, its statements, and the scan itself.
//
// The scan reads the file once in key order (key and the ticked columns, folded), blocks the addresses
// on a 64-bit hash of their values and compares the values themselves within a block. A pass then
// walks this snapshot to the next address whose block holds another address with the same values; no
// statement runs per address, and an address alone in its block costs no look into the table. Deletes and
// changes update the blocks, so the scan goes on where it stood.
#include <QString>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Database;
class Progress;
} // namespace db

namespace dubletten {

// The 16 comparison fields, in the order of the field choice; the last ticked one in this order decides
// whether an address is examined at all.
constexpr int kFelder = 16;
struct Feld {
    const char* spalte; // column of the main table
    const char* text;   // caption of its check box
};
const std::array<Feld, kFelder>& felder();
using Auswahl = std::array<bool, kFelder>;
bool irgendeins(const Auswahl& a);

// The fields the field choice confirmed last; the scan window reads them (the choice lives in this library
// while the program runs, as the original kept it in the main window's module).
Auswahl& gewaehlteFelder();

// Statements and the log-in are the list's own ("own addresses only" reads only the editor's addresses).
using Anweisung = liste::Anweisung;
using Anmeldung = liste::Anmeldung;
inline Anmeldung leseAnmeldung() {
    return liste::anmeldung();
}

// Key and the ticked values, folded (NULL as empty, GebDat as its date), in key order.
Anweisung leseAnweisung(const QString& datei, const Auswahl& felder, const Anmeldung& anm);
// The same for one address.
Anweisung zeileAnweisung(const QString& datei, const Auswahl& felder, const Anmeldung& anm, qint64 lfdnr);
// The group's rows, by key, for the group grid.
Anweisung gruppenAnweisung(const QString& datei, const std::vector<qint64>& schluessel, const Anmeldung& anm);

class Suchlauf {
public:
    explicit Suchlauf(const Auswahl& felder);

    // Reads the addresses of `datei` on `d` (any connection that holds the file's main table) and sets
    // the position before the first one. Reports to `fortschritt` (may be null); false when it was
    // cancelled (the scan is empty then). Throws db::Error when the file cannot be read.
    bool lese(db::Database& d, const QString& datei, const Anmeldung& anm,
              db::Progress* fortschritt = nullptr);

    // The number of addresses read (GesamtAnzahl); deletions do not change it.
    qint64 gesamtAnzahl() const { return qint64(m_schluessel.size()); }
    // The 1-based position of the address examined last (SatzNummer); 0 before the first step.
    qint64 satzNummer() const { return m_pos; }
    // The scan has reached its end: the position stands on the last address, which is never examined by
    // itself (any group it belongs to has an earlier member), or the file held none.
    bool amEnde() const { return m_pos >= gesamtAnzahl(); }

    // One pass: steps on to the next address whose block holds another existing address with its
    // values. Deleted addresses and those whose last ticked value is empty are passed over. True: the
    // position stands on that address; false: the end was reached. A long pass hands its position to
    // `schritt` now and then (every kSchrittAlle addresses), so that a window can show it.
    static constexpr qint64 kSchrittAlle = 4096;
    bool weiter(const std::function<void(qint64 satzNummer)>& schritt = {});
    // The existing addresses with the values the last pass met its group with (the address at the
    // position included while it keeps them), in key order; empty when the last pass found none.
    std::vector<qint64> gruppe() const;
    // A number of that group, the same wherever the scan meets the group while nothing is deleted or
    // changed (the key of its first member in the block); 0 when none.
    qint64 gruppenKennung() const;
    // The key of the address at the position; 0 before the first step.
    qint64 aktuellerSchluessel() const;

    // The address was deleted: it leaves its block and is passed over.
    void entfernt(qint64 lfdnr);
    // The address was changed: its values are read again on `d` and it moves to the block they belong
    // to (or leaves the blocks, when its last ticked value is now empty, or it is gone).
    void geaendert(db::Database& d, const QString& datei, const Anmeldung& anm, qint64 lfdnr);

    // Bytes the scan holds.
    size_t speicher() const;

    // Tests put a hash here that makes blocks collide (null: the real one).
    static void setzeTestHash(uint64_t (*hash)(std::string_view werte));

private:
    static constexpr int32_t kOhneBlock = -2; // not in any block (last ticked value empty)

    int32_t index(qint64 lfdnr) const;
    void setzeWerte(int32_t i, const std::string& werte);
    void inBlock(int32_t i);
    void ausBlock(int32_t i);
    bool gleich(int32_t a, int32_t b) const;
    bool inGruppe(int32_t j) const;
    // Calls `f` with the key of each address of the group the last pass found, in its block's order,
    // until `f` answers true.
    template <class F> void jedesInGruppe(F&& f) const;
    // The values of address i as stored: their length first, then each value with its length.
    std::string_view werteVon(int32_t i) const;
    // The slot of the block with this hash, else the slot a new block takes.
    size_t platz(uint64_t hash) const;
    // The first address of the block with this hash; -1 when there is none.
    int32_t kopf(uint64_t hash) const;
    void neuVerteilen(size_t plaetze);

    Auswahl m_felder;
    std::vector<qint64> m_schluessel; // keys in key order: the snapshot
    std::vector<uint64_t> m_hash;     // per address: hash of its values
    std::vector<uint32_t> m_anfang;   // per address: its values in m_text
    // Per address: the next address of its block, the last one leading back to the first (an address
    // alone in its block is its own next), or kOhneBlock.
    std::vector<int32_t> m_naechster;
    std::vector<bool> m_geloescht;
    // The values of every address in UTF-8, in blocks of a fixed size that are never moved: growing does
    // not copy what is held (a million addresses would need their values twice over at the moment of a
    // copy). Only the first block grows to that size, so that a small file takes little. A value never
    // straddles two blocks; its offset counts from the first block as if the blocks were one.
    class Werte {
    public:
        static constexpr size_t kBlock = size_t(1) << 21; // bytes: one huge page
        uint32_t anfuegen(std::string_view werte);
        const char* bei(uint32_t anfang) const { return m_bloecke[anfang / kBlock].p + anfang % kBlock; }
        size_t speicher() const;

    private:
        // Memory of a block: a full one mapped by itself (in a huge page where the system gives it),
        // the first while it grows from the heap.
        struct Block {
            char* p = nullptr;
            size_t bytes = 0;
            bool gemappt = false;
            Block() = default;
            Block(size_t bytes, bool mappen);
            Block(Block&& b) noexcept { *this = std::move(b); }
            Block& operator=(Block&& b) noexcept;
            ~Block();
        };
        std::vector<Block> m_bloecke;
        size_t m_belegt = 0; // bytes taken in the last block
    };
    Werte m_text;
    std::vector<int32_t> m_plaetze; // open addressing: hash -> last address of the block, -1 free
    size_t m_bloecke = 0;           // slots taken, graves of emptied blocks included
    qint64 m_pos = 0;
    std::string m_gruppeWerte; // the values of the group the last pass found
    uint64_t m_gruppeHash = 0;
};

} // namespace dubletten
