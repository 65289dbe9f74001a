#pragma once
// The databases 3, 4 and 5 of another data folder (a synchronisation target) on one connection of
// their own: file 5 (address tables) with file 4 (dependent tables) joined under ZielNebenSchema() and
// file 3 (appointments, tasks) under ZielStammSchema(), so that one transaction writes all three and
// a crash leaves either the whole of it or nothing. Nothing is created, and the program's own aliases
// stay as they are.
#include <QString>

#include <memory>

namespace db {
class Database;
class Session;
} // namespace db

QString ZielNebenSchema(); // "neben": BVNDaten4.tdbd
QString ZielStammSchema(); // "stamm": BVNDaten3.tdbd

class Zielordner {
public:
    Zielordner();
    ~Zielordner();
    Zielordner(const Zielordner&) = delete;
    Zielordner& operator=(const Zielordner&) = delete;

    // Opens the three files of `ordner` (taken as typed). False when one is missing or cannot be
    // read: `datei` then names the first such file ("BVNDaten3.tdbd" ...), `details` the engine's text.
    bool oeffnen(const QString& ordner, QString& datei, QString& details);
    void schliessen();
    db::Database* verbindung() const { return m_db.get(); }

    // Whether `ordner` is the folder of one of the program's own databases 3 to 5 (canonical paths).
    static bool istEigenerOrdner(const QString& ordner);

private:
    std::unique_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_db;
};
