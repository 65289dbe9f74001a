#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// A worker's own read-only connection to the file of a window's connection: opened and set up as the
// layer's connections are, for readings that run beside the window's thread.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace db {

class Database;

namespace worker {

// What a worker connection opens: the main file and the files joined to it.
struct Source {
    QString file;
    QList<std::pair<QString, QString>> attached; // (schema, file)
    int busyTimeoutMs = 8000;
    bool operator==(const Source&) const = default;
};

// The file `d` reads, when another connection can read what `d` sees and the caller is the window's
// thread (which waits painting meanwhile): not for a file in memory, nor while a transaction of `d`
// is open (whose writes only `d` sees).
std::optional<Source> sourceOf(Database* d);

// Opens a read-only connection on `s` and sets it up. Throws Error; nothing stays open then.
sqlite3* open(const Source& s);

// The files of a source as the system names them (device and inode), taken before they are opened: a
// file put in place of one (a restore, a copy from another folder) is another file.
using FileIds = std::vector<std::pair<quint64, quint64>>;
// Those of the main file and then of each joined one; empty when one of them is missing. The window's
// connections compare them too (Database::replacedFile).
FileIds filesOf(const Source& s);
// A connection lent for one reading by take() and given back by keep().
struct Lent {
    sqlite3* handle = nullptr;
    FileIds files;
};
// Connections kept between the readings of lists: opening one reads and sets up the file's schema,
// which on a busy machine costs more than reading a short list. take() lends a kept connection on `s`
// whose files are still those at their paths, or opens one (throws Error; nothing stays open then);
// keep() keeps it for the next reading, or closes it when enough are kept. A connection is kept only
// without an open transaction, and with the memory of its cache given back.
Lent take(const Source& s);
void keep(const Source& s, Lent lent);
// Closes every kept connection (at the program's end, and before a statement log starts).
void closeKept();

// One connection for a reading or a run of readings (a list's keys, the batches of a print run), taken
// at the first one on the thread that does it (a kept one when there is one) and given back with this
// object, however the reading ends. Used by one reading at a time.
class Connection {
public:
    explicit Connection(Source s) : m_source(std::move(s)) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    const Source& source() const { return m_source; }
    sqlite3* handle(); // takes one at the first call; throws Error

private:
    Source m_source;
    Lent m_lent;
};

} // namespace worker
} // namespace db
