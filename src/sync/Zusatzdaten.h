#pragma once
// The rows that hang off a synchronised address (contacts, contact persons, secondary addresses,
// sales entries), carried into the same-named tables of the target folder: one routine merges or
// inserts the rows of a matched address, one copies those of an inserted address; both driven by a
// field table per family. Each field merge compares the two values by kind and writes only a value
// that differs, under the one transfer mode "Zusatzdaten" (FDag79; the contact person's birth date:
// FDag75). No change stamps are written, Lfdnr is never copied.
#include "sync/Feldbloecke.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Database;
class RowStream;
class WriteStatement;
} // namespace db

namespace abgleich {

class Paarung;
class Rohzeile;
struct Einstellungen;

// How a field is compared and what each mode writes.
enum class Regel {
    Text,   // exact; 0 a non-empty source, 1 the source, 2 appended once
    Datum,  // by the date; 0 and 2 a source that holds one, 1 the source
    Zeit,   // by the stored time; as a date
    Bool,   // 0 and 1 the source; 2 keeps
    Betrag, // at full precision, empty as 0; 0 and 1 the source; 2 keeps
    Zahl,   // whole value; 0 and 1 the source; 2 keeps
    Zahl16  // equal when the low 16 bits are; a write takes the whole value
};
// Where mode 2 departs from the rule of its kind.
enum class Zwei { Regel, WieNull, WieEins, Nichts };

struct Feld {
    const char* name;
    Regel regel;
    int fdag = 79;          // the mode column of FDag1
    bool abgleichen = true; // false: copied when a row is inserted, never merged
    Zwei zwei = Zwei::Regel;
};

struct Familie {
    const char* kasten;               // the option box that carries it
    const char* endung;               // the table: file name + this
    std::vector<Feld> felder;         // in merge order
    std::vector<const char*> nummern; // set to the address's link number on insert
};
// The four families in the order the run carries them: contacts, contact persons, secondary
// addresses, sales entries.
const std::vector<Familie>& familien();

// Values of one row, one per field of a field table.
using Werte = QVector<QVariant>;
// The fields of a merge that change: (position in `felder`, value to write). Modes from `modi`.
std::vector<std::pair<int, QVariant>> vergleichen(const std::vector<Feld>& felder, const Werte& quelle,
                                                  const Werte& ziel, const Modi& modi);

// The four families of one run. Reads once the pairings of each ticked family; a twin is read by its
// running number, with the address it belongs to. Every write goes into the transaction open on `ziel`.
class Zusatzdaten {
public:
    // `quelle`: the open file's database with its dependent tables joined as "neben"; `ziel`: the
    // target connection with file 4 joined as "neben"; `paarung` keeps the pairings in file 4.
    // `puls` is called often while rows are read.
    Zusatzdaten(const Einstellungen& e, db::Database& quelle, db::Database& ziel, const QString& datei,
                const Modi& modi, Paarung& paarung, const std::function<void()>& puls = {});
    ~Zusatzdaten();

    // Reads the rows of source addresses `quellNrs`, and the target rows that may be their twins,
    // in one statement each a family; until vergessen(), the merges take them from there.
    void vorbereiten(const std::vector<qint64>& quellNrs);
    void vergessen();

    // A matched address: every row of source address `quellNr` merged into its twin under target
    // address `zielNr`, or inserted there. True when anything of the target was written.
    bool abgleichen(qint64 quellNr, qint64 zielNr);
    // An inserted address: every row of `quellNr` inserted under `zielNr`.
    void kopieren(qint64 quellNr, qint64 zielNr);

private:
    struct Strang;
    bool zeilen(Strang& s, qint64 quellNr, qint64 zielNr, bool suchen);
    qint64 einfuegen(Strang& s, const Rohzeile& w, qint64 nr);
    std::vector<std::unique_ptr<Strang>> m_straenge;
    db::Database& m_ziel;
    const Modi& m_modi;
    Paarung& m_paarung;
    std::function<void()> m_puls;
};

} // namespace abgleich
