#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data layer: the engine's message, German where it is ours.
class Error : public std::runtime_error {
public:
    // What went wrong, as far as the user can act on it; the window builds its German text from it.
    enum class Kind {
        Other,        // anything else (a wrong statement, a missing table, our own checks)
        Corrupt,      // the file is damaged
        NotADatabase, // the file is no database (of this program)
        ReadOnly,     // the file or its folder may not be written
        Busy,         // another workstation holds the lock
        CantOpen,     // the file cannot be opened or created
        Full,         // the disk is full
        Interrupted,  // the user cancelled the statement
        TooLarge,     // the result would not fit in memory
        Replaced,     // the file at its path is no longer the one the connection has open (a restore or
                      // a copy at another workstation put another there); the connection writes nothing
        NotRegular,   // the file or one the engine keeps beside it is a folder, a device or a pipe: it
                      // is never opened; the message is German and names it
        Constraint    // the file's definition refused the row: a constraint (CHECK, NOT NULL, UNIQUE,
                      // FOREIGN KEY, a trigger's refusal) or a type it demands; the same row fails again
    };

    explicit Error(const QString& message, int code = 0, const QString& file = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_file(file),
          m_kind(kindOf(code)) {}
    Error(const QString& message, Kind kind, const QString& file = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_file(file), m_kind(kind) {}
    Error(const QString& message, int code, Kind kind, const QString& file)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_file(file),
          m_kind(kind) {}
    const QString& message() const { return m_message; }
    // The engine's result code (SQLITE_BUSY, SQLITE_CONSTRAINT ...), 0 for our own checks; for a
    // refused row its extended code (SQLITE_CONSTRAINT_CHECK ...).
    int code() const { return m_code; }
    // The database file the failure belongs to, empty when unknown.
    const QString& file() const { return m_file; }
    // The table a refused row was to be written to, empty when unknown.
    const QString& table() const { return m_table; }
    void setTable(const QString& table) { m_table = table; }
    Kind kind() const { return m_kind; }
    // A lock (Kind::Busy) that only this program's own work held, no other workstation: another of its
    // connections reads or writes the file.
    bool heldHere() const { return m_heldHere; }
    void setHeldHere(bool here) { m_heldHere = here; }
    // True when a window has already shown this failure to the user: callers further up stay silent.
    bool reported() const { return m_reported; }
    void setReported() const { m_reported = true; }

    // `code` may be an extended result code.
    static Kind kindOf(int code) {
        if (code == 1032) return Kind::Replaced; // SQLITE_READONLY_DBMOVED
        switch (code & 0xff) {
        case 11: // SQLITE_CORRUPT
            return Kind::Corrupt;
        case 26: // SQLITE_NOTADB
            return Kind::NotADatabase;
        case 8: // SQLITE_READONLY
            return Kind::ReadOnly;
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            return Kind::Busy;
        case 14: // SQLITE_CANTOPEN
            return Kind::CantOpen;
        case 13: // SQLITE_FULL
            return Kind::Full;
        case 9: // SQLITE_INTERRUPT
            return Kind::Interrupted;
        case 19: // SQLITE_CONSTRAINT
        case 20: // SQLITE_MISMATCH
            return Kind::Constraint;
        default:
            return Kind::Other;
        }
    }

private:
    QString m_message;
    int m_code = 0;
    QString m_file;
    QString m_table;
    Kind m_kind = Kind::Other;
    bool m_heldHere = false;
    mutable bool m_reported = false;
};

} // namespace db
