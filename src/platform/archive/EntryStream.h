#pragma once
// One entry of a zip archive read piece by piece: what the entry unpacks to never has to fit into
// memory at once (a workbook's sheet of a hundred megabytes from a file of a few hundred kilobytes).
#include "platform/archive/Archive.h"

#include <memory>

namespace archive {

class EntryStream {
public:
    // Opens `name` of the archive. Throws Error: Damaged when it is no zip archive, Failed when the
    // archive cannot be read or has no such entry, Unsafe or NotPlain when the entry is a link, a device,
    // a FIFO or a socket.
    EntryStream(const QString& archivePath, const QString& name);
    ~EntryStream();
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    // Up to `max` bytes of the entry; 0 at its end. At the end the size and the CRC have been checked:
    // a mismatch throws Error (Damaged), as does damaged compressed data on the way.
    qint64 read(char* data, qint64 max);
    // The entry's size unpacked, as the archive's directory gives it; bytes read so far.
    qint64 size() const;
    qint64 done() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace archive
