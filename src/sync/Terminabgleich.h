#pragma once
// The appointment and the task stage of a synchronisation run: every appointment (a1term), then every
// task (Aufgabe1) of the own data folder, in number order, is merged into its twin in the target or
// appended there with its alarm rows (a1wterm). A row's twin is the target row it was paired with
// before (DagPaar); else the first target row with the same start and end, to the second, that no
// other source row is paired with. Numbers are local to a folder: an appended row gets the target's
// next number, and the pairing remembers it.
#include <QString>

#include <functional>
#include <memory>

namespace db {
class Database;
}

namespace abgleich {

class Terminabgleich {
public:
    // `stamm`: the own database 3; `ziel`: the target connection with its database 3 joined as
    // `schema`; `modus`: the transfer mode of the dependent records (FDag79); `kennung`: the own
    // folder's identity, under which the pairings are kept.
    Terminabgleich(db::Database& stamm, db::Database& ziel, const QString& schema, int modus,
                   const QString& kennung);
    ~Terminabgleich();
    Terminabgleich(const Terminabgleich&) = delete;
    Terminabgleich& operator=(const Terminabgleich&) = delete;

    // Each writes batches of `stapel` rows, one target transaction each, and asks `abbrechen` between
    // two batches. False: cancelled; the batches before stay written and the next run goes on from there.
    bool termine(const std::function<bool()>& abbrechen, int stapel = 500);
    bool aufgaben(const std::function<bool()>& abbrechen, int stapel = 500);
    // Called often on the way, also inside a batch: keeps the window answering.
    void setPuls(std::function<void()> puls);

    struct Zahlen {
        int abgeglichen = 0; // twins found (written or not)
        int eingefuegt = 0;  // rows appended
        int alarme = 0;      // alarm rows appended
    };
    Zahlen zahlen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace abgleich
