#pragma once
// The seven databases of the program and the routines that connect them at start.
#include "platform/db/Database.h"

#include <functional>
#include <stdexcept>

// Thrown when the program must end at once with an exit code (the data do not belong to this program).
namespace db {
class DataSet;
}

struct ProgrammEnde {
    int exitCode;
};

// The connected database of that alias; throws db::Error when it is not connected.
db::Database& OffeneDatenbank(const char* alias);
// The same for the database a component is bound to.
db::Database& OffeneDatenbank(db::DataSet& komponente);

class Datenbanken {
public:
    Datenbanken();
    ~Datenbanken();

    db::Database TdbDatabase1{QStringLiteral("STEUERDAT")};
    db::Database TdbDatabase2{QStringLiteral("A1DAT")};
    db::Database TdbDatabase3{QStringLiteral("ADRDAT")};
    db::Database TdbDatabase4{QStringLiteral("NEBENDAT")};
    db::Database TdbDatabase5{QStringLiteral("ADRESSE")};
    db::Database TdbDatabase25{QStringLiteral("ADRSTD")};
    db::Database TdbDatabase6{QStringLiteral("ADREMAIL")};
    db::Database TdbSpare; // connected by nothing; disconnected with the others

    // Frees data module 1 after a failed connect (set by the main window).
    std::function<void()> freeDatenmodul1;

    // Each throws the failure on after its message and clean-up.
    void OpenSteuerDatenbank();
    void OpenLokaleDatenbank();
    void OpenAdressDatenbank(); // also registers this workstation and checks the data marker
    void OpenNebenDatenbank();
    void OpenAdressDateienDatenbank();
    bool OpenStundenDatenbank(); // hours database, on demand; false after its message
    void CloseStundenDatenbank();

    // Disconnects databases 1 to 5 and the spare one.
    void disconnectAll();
    // Removes this workstation's row from the network log-in table (at shutdown).
    void AbmeldenArbeitsplatz();
    // Number of other workstations that use the shared data now.
    int andereArbeitsplaetze();

    // Location of database n from the installation settings (n = 2..7), or beside the program (n = 1).
    static QString location(int n);

    // Holds database `n` at `pfad` against the catalogue on a connection of its own that writes nothing,
    // before anything is written into the file or beside it (the e-mail log, opened on demand). When
    // another tool made or changed it so that the program's writes could fail or go astray, a box names
    // the file, the table and what differs, ending with `folge`, and a db::Error already shown is thrown.
    static void aufbauPruefen(const QString& pfad, int n, const QString& folge);

private:
    void connect(db::Database& d, int n, bool withPrivateDir);
    // Holds the shared folder's files against the catalogue before the start writes into the folder.
    void pruefeDatenordner();
    void fail(int n, const db::Error& e, const QString& text,
              std::initializer_list<db::Database*> disconnect);
    void pruefeDatenkennung();
    // Rows of this workstation whose process is gone, and those of this process (a re-run).
    QList<qint64> verwaisteAnmeldungen(const QString& arbeitsplatz, qint64 eigenerProzess);
    qint64 m_loginRow = -1;
};
