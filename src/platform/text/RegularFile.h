#pragma once
// A file read only when it is a regular file, opened without waiting: a named pipe, a device or a
// folder under a file's name would block or never end. Callers say in their own words what went wrong.
#include <QByteArray>
#include <QString>

namespace text {

struct RegularFile {
    enum class Fault { None, Missing, NoAccess, CannotOpen, NotRegular, ReadFailed, TooLarge };
    Fault fault = Fault::None;
    int error = 0; // errno of the failed call; 0 for NotRegular and TooLarge
    QByteArray data;
    bool ok() const { return fault == Fault::None; }
};

// Reads the whole file; with maxBytes >= 0 a file larger than that fails with TooLarge (the size the
// file reports is not trusted: reading stops past the limit).
RegularFile readRegularFile(const QString& path, qint64 maxBytes = -1);

// Opens the file for reading in parts, the same way: a descriptor (close-on-exec, the caller closes it)
// or -1 with `fault` and `error` set as readRegularFile would.
int openRegularFile(const QString& path, RegularFile::Fault& fault, int& error);

} // namespace text
