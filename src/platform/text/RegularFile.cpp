/*
 * Opens a path without waiting, accepts it only when the opened object is a regular file, and
 * reads it chunk by chunk up to an optional limit.
 */
#include "platform/text/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text {

int openRegularFile(const QString& path, RegularFile::Fault& fault, int& error) {
    fault = RegularFile::Fault::None;
    error = 0;
    // O_NONBLOCK keeps a named pipe without a writer from holding up the open, and O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        fault = error == ENOENT || error == ENOTDIR ? RegularFile::Fault::Missing
                : error == EACCES || error == EPERM ? RegularFile::Fault::NoAccess
                                                    : RegularFile::Fault::CannotOpen;
        return -1;
    }
    struct stat st {};
    // The descriptor is checked, not the path, so the answer holds for the very object that is
    // read later.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fault = RegularFile::Fault::NotRegular;
        return -1;
    }
    return fd;
}

RegularFile readRegularFile(const QString& path, qint64 maxBytes) {
    RegularFile r;
    const auto fail = [&r](RegularFile::Fault f, int err) {
        r.fault = f;
        r.error = err;
        r.data.clear();
        return r;
    };
    const int fd = openRegularFile(path, r.fault, r.error);
    if (fd < 0) return r;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(RegularFile::Fault::ReadFailed, errno);
        }
        if (n == 0) break;
        // Tested before the append: with maxBytes 10, ten bytes pass and an eleventh fails, and
        // fail drops what was read so far.
        if (maxBytes >= 0 && r.data.size() + n > maxBytes) return fail(RegularFile::Fault::TooLarge, 0);
        r.data.append(chunk, n);
    }
    return r;
}

} // namespace text
