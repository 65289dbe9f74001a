#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// A worker's own read-only connection to the file of a window's connection: opened and set up as the
// layer's connections are, for readings that run beside the window's thread.
#include <QList>
#include <QString>
#include <optional>
#include <utility>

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

// One connection for a run of readings (the batches of a print run), opened at the first one on the
// thread that does it and closed with this object. Used by one reading at a time.
class Connection {
public:
    explicit Connection(Source s) : m_source(std::move(s)) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    const Source& source() const { return m_source; }
    sqlite3* handle(); // opens at the first call; throws Error

private:
    Source m_source;
    sqlite3* m_handle = nullptr;
};

} // namespace worker
} // namespace db
