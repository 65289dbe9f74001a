#pragma once
// The tables a command opens on data module 1 for its dialog or its loop: each opened through
// OpenTabelle (whose message a failure shows) and put on its first row; all closed when this goes,
// last opened first, however the command ends.
#include <QString>

#include <functional>
#include <vector>

namespace db {
class Table;
}

namespace befehle {

class Tabellen {
public:
    Tabellen() = default;
    Tabellen(const Tabellen&) = delete;
    Tabellen& operator=(const Tabellen&) = delete;
    ~Tabellen();
    bool oeffne(db::Table& t, const QString& alias, const QString& name);
    // A table of the open address file: its name followed by `endung` ("do", "ko", "as", "zu", ...),
    // in the dependent database.
    bool oeffneNeben(db::Table& t, const QString& endung);
    // The own field names of `datei` (feldnamen::Oeffnen), put away with the tables.
    bool oeffneFeldnamen(const QString& datei);
    // A table the command bound or opened itself: closed with the others through CloseTabelle, or with
    // `nurSchliessen` only closed (it keeps its database).
    void nimm(db::Table& t, bool nurSchliessen = false);

private:
    struct Offen {
        db::Table* tabelle = nullptr; // null: the field names
        bool nurSchliessen = false;
    };
    std::vector<Offen> m_offen;
};

// The name of a table of the open address file: the file's name followed by `endung`.
QString dateiTabelle(const QString& endung);

} // namespace befehle
