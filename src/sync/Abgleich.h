#pragma once
// The synchronisation run: carries the listed addresses of the open file into the file of the same
// name in another data folder. Recognises each by the ticked key fields (matched in memory, values
// never put into SQL), merges every match field by field under its transfer mode, or inserts the
// address; works in batches of whole addresses, one transaction over the target's three files each.
// No widgets: the change prompts, the progress and the dependent-record steps are interfaces.
#include "sync/Feldbloecke.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace db {
class Database;
class Progress;
} // namespace db

namespace abgleich {

// A check box of the dialog: its object name, caption and the column of a saved setting.
struct Kasten {
    const char* name;
    const char* text;
    const char* gespeichert;
    const char* spalte; // key column of the address (key boxes only)
};
// The 15 key boxes in the order of the key condition.
const std::vector<Kasten>& schluesselKaesten();
// The 8 option boxes in tab order.
const std::vector<Kasten>& optionsKaesten();

struct Einstellungen {
    QString pfad;
    QSet<QString> angekreuzt; // object names of the ticked boxes
    bool an(const char* kasten) const { return angekreuzt.contains(QLatin1String(kasten)); }
};

// What the merge asks the user in mode 3. False: cancelled, the field stays.
class Rueckfragen {
public:
    virtual ~Rueckfragen() = default;
    virtual bool text(const QString& titel, const QString& quelle, const QString& ziel, QString& neu) = 0;
    virtual bool datum(const QString& titel, const QDate& quelle, const QDate& ziel, QDate& neu) = 0;
    virtual bool betrag(const QString& titel, double quelle, double ziel, double& neu) = 0;
};

struct Quelle;

// What the dependent steps get of a run, once, after its checks and before its first address.
struct Folgekontext {
    const Einstellungen* einstellungen = nullptr;
    const Quelle* quelle = nullptr;
    db::Database* ziel = nullptr; // file 5, with file 4 joined as "neben" and file 3 as "stamm"
    db::Progress* fortschritt = nullptr;
    int stapel = 300;
    // To be called often during long reads: keeps the window answering.
    std::function<void()> puls;
};

// The dependent records of an address. They run inside the batch's transaction on the target
// connection (file 5; file 4 joined as "neben", file 3 as "stamm"). The appointments and tasks are
// stages of the run itself (Terminabgleich), after the address loop.
class Folgeschritte {
public:
    virtual ~Folgeschritte() = default;
    // Before the first address: read what the steps match against. Nothing of the target has been
    // written yet, and no transaction is open.
    virtual void beginnen(const Folgekontext&) {}
    // Before the addresses of a batch, inside its transaction: the source link numbers the batch
    // will ask for, to be read in one go. What is read ahead holds until vergessen().
    virtual void vorbereiten(const std::vector<qint64>& quellNrs) { Q_UNUSED(quellNrs); }
    // What was read ahead may be stale (the transaction was let go, or the batch ended).
    virtual void vergessen() {}
    // A matched address: the dependent rows of source `quellNr` merged under target `zielNr`.
    // True when anything of the target was written (the run counts its transaction's size by it).
    virtual bool abgleichen(const QString& datei, qint64 quellNr, qint64 zielNr) = 0;
    // An inserted address: every dependent row of `quellNr` copied under `zielNr`.
    virtual void kopieren(const QString& datei, qint64 quellNr, qint64 zielNr) = 0;
    // After the run, however it ended: let go of what refers to its connections, which close then
    // (on the run's thread, when it runs on a worker).
    virtual void ende() {}
};
// Nothing: what the program does until the dependent records are carried.
class KeineFolgeschritte : public Folgeschritte {
public:
    bool abgleichen(const QString&, qint64, qint64) override { return false; }
    void kopieren(const QString&, qint64, qint64) override {}
};

// What the run needs of the program.
struct Quelle {
    db::Database* adressen = nullptr; // the open file's main table; dependent tables joined as "neben"
    db::Database* stamm = nullptr;    // a1stamm1 with the next customer number IKdNr (ADRDAT)
    QString datei;                    // the open file's table name
    std::vector<qint64> schluessel;   // the listed addresses (Lfdnr), in list order
    Modi modi{};                      // FDag1 .. FDag80
    bool angemeldet = false;          // a1pro.PwVor
    QString bearbeiter;               // a1pro.PName
};

struct Ergebnis {
    enum Art { Fertig, Abgebrochen, Meldung, Fehler } art = Fertig;
    QString meldung; // for Meldung and Fehler: what the user is told
    QString details; // the engine's text of a database error
    int abgeglichen = 0;
    int eingefuegt = 0;
    int uebersprungen = 0;
    int termine = 0; // appointments and tasks merged or appended
};

// The run on an open target (Zielordner::verbindung()). Checks every table it will write before the
// first write. `stapel`: addresses per target transaction.
Ergebnis lauf(const Einstellungen& e, const Quelle& q, db::Database& ziel, Rueckfragen& fragen,
              Folgeschritte& folge, db::Progress* fortschritt, int stapel = 300);

// The whole run from a target path: the path checks and the opening of the target first.
Ergebnis laufNach(const Einstellungen& e, const Quelle& q, Rueckfragen& fragen, Folgeschritte& folge,
                  db::Progress* fortschritt, int stapel = 300);
// The path checks alone (Fertig: the path may be synchronised into). They ask the program's own
// databases where they lie, so they belong on the window's thread.
Ergebnis zielPruefen(const Einstellungen& e);
// The run after the path checks: opens the target and runs, on the calling thread with the
// connections of `q` (a worker's own, when it runs there).
Ergebnis laufInOrdner(const Einstellungen& e, const Quelle& q, Rueckfragen& fragen, Folgeschritte& folge,
                      db::Progress* fortschritt, int stapel = 300);

// The modes of this workstation (FDag1 of A1DAT), read once.
Modi leseModi(db::Database& lokal);
// Writes modes into the first row of FDag1 (column number -> mode); appends the row when there is
// none, whose other columns stay empty.
void schreibeModi(db::Database& lokal, const QMap<int, int>& modi);

// The labels of the own columns 1 .. 24 for the field settings: the open file's fielddef2 row
// (ADRDAT), an empty one replaced by the column's current name.
QStringList eigeneTitel(db::Database& stamm, db::Database& adressen, const QString& datei);

// "alle Ändern": the mode combo `kombi` gets for the chosen mode; -1: the combo stays.
int alleFelderWert(int kombi, int modus);

} // namespace abgleich
