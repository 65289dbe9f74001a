/*
 * Packs a folder into a ZIP archive through libzip, and lists, checks, unpacks and reads archives.
 * The reading functions share one path: openForReading, readDirectory for the entry list, then
 * readThrough, which streams an entry in pieces to a sink. check and extractAll open with libzip's
 * consistency check and pass the whole list through refuseUnsafe before they read any data, so one
 * refused entry stops the unpacking before anything is written. Failures leave as Error
 * exceptions, while owning pointers release the libzip handles.
 */
#include "platform/archive/Archive.h"
#include "platform/archive/ZipError.h"

#include "platform/db/Progress.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace archive {

namespace {

// 262144 bytes a piece. It also sets how often readThrough reports progress and asks for
// cancelling, which happens once per piece.
constexpr qint64 kBuffer = 256 * 1024;

QByteArray native(const QString& path) {
    // The C calls and libzip take paths in the encoding of the file system, unlike entry names,
    // which are UTF-8.
    return QFile::encodeName(path);
}

bool isDiskFull(int systemError) {
    // A used-up quota stops the write just as a full disk does, so both get the same kind.
    return systemError == ENOSPC || systemError == EDQUOT;
}

} // namespace

Error errorOf(const zip_error_t* e, const QString& what, const QString& entry) {
    const int code = zip_error_code_zip(e);
    const int sys = zip_error_code_system(e);
    // The system number is an errno for this type alone; for zlib errors it is a zlib code and
    // must not be compared with ENOSPC.
    const bool errnoKind = zip_error_system_type(e) == ZIP_ET_SYS;
    // libzip's function takes a non-const pointer, hence the cast. The text is copied, so the
    // caller may finish the error object right after this call.
    const QString text =
        what + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t*>(e)));
    // Cancelling and a full disk are sorted out before the switch, where a failed write would
    // otherwise fall under Failed.
    if (code == ZIP_ER_CANCELLED) return Error(Error::Kind::Cancelled, text, code, sys, entry);
    if (errnoKind && isDiskFull(sys)) return Error(Error::Kind::DiskFull, text, code, sys, entry);
    // Codes that speak of the archive's content become Damaged. Compression or encryption that
    // libzip does not support is among them, because the entry cannot be read either way.
    switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_EOF:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_COMPRESSED_DATA:
        return Error(Error::Kind::Damaged, text, code, sys, entry);
    default:
        return Error(Error::Kind::Failed, text, code, sys, entry);
    }
}

void refuseSpecial(zip_t* z, zip_uint64_t index, const QString& name, const QString& archivePath) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Attributes written by another system carry no Unix file type, so there is nothing to test.
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0 || opsys != ZIP_OPSYS_UNIX)
        return;
    // The Unix mode sits in the upper 16 bits: 0x81A40000 shifted by 16 is 0x81A4, octal 0100644,
    // and the mask leaves S_IFREG.
    const mode_t type = mode_t(attributes >> 16) & S_IFMT;
    // Type 0 means that the writer stored no file type; it passes like a plain file.
    if (type == 0 || type == S_IFREG || type == S_IFDIR) return;
    // A link gets a kind of its own, since writing through it could end up outside the target
    // folder.
    if (type == S_IFLNK)
        throw Error(Error::Kind::Unsafe, QStringLiteral("entry is a link: %1 in %2").arg(name, archivePath),
                    0, 0, name);
    // A type not listed is named by its octal number.
    const QString what = type == S_IFCHR    ? QStringLiteral("a character device")
                         : type == S_IFBLK  ? QStringLiteral("a block device")
                         : type == S_IFIFO  ? QStringLiteral("a FIFO")
                         : type == S_IFSOCK ? QStringLiteral("a socket")
                                            : QStringLiteral("of file type %1").arg(type, 0, 8);
    throw Error(Error::Kind::NotPlain,
                QStringLiteral("entry %1 in %2 is %3, not a plain file").arg(name, archivePath, what), 0, 0,
                name);
}

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const {
        // Discards instead of closing: zip_close would write pending changes, whereas an exception
        // on the way must leave the archive on disk as it was.
        if (z) zip_discard(z);
    }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const {
        // Entry handles are declared after the archive handle where they are used, so they close
        // before it.
        if (f) zip_fclose(f);
    }
};
using ZipFile = std::unique_ptr<zip_file_t, FileCloser>;

Zip openForReading(const QString& archivePath, bool strict) {
    int code = 0;
    // With strict set, libzip compares the central directory with the local headers and refuses an
    // archive in which they disagree.
    zip_t* z = zip_open(native(archivePath).constData(), ZIP_RDONLY | (strict ? ZIP_CHECKCONS : 0), &code);
    if (!z) {
        // zip_open hands back a bare code, so an error object is made from it to get the text and
        // the kind. Error has its own copy of the text before zip_error_fini.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        Error err = errorOf(&e, QStringLiteral("cannot open %1").arg(archivePath));
        zip_error_fini(&e);
        // A missing file is not a damaged one.
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw Error(Error::Kind::Failed, QString::fromUtf8(err.what()), code, 0);
        throw err;
    }
    return Zip(z);
}

struct Info {
    Entry entry;
    // The position in the archive. Entries are opened by it and not by name, so two entries of the
    // same name stay distinct.
    zip_uint64_t index = 0;
    time_t mtime = 0;
};

std::vector<Info> readDirectory(zip_t* z, const QString& archivePath) {
    const zip_int64_t n = zip_get_num_entries(z, 0);
    std::vector<Info> list;
    // The count is negative for a missing archive handle; clamping keeps the cast from turning
    // that into a huge reservation.
    list.reserve(size_t(std::max<zip_int64_t>(n, 0)));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0)
            throw errorOf(zip_get_error(z),
                          QStringLiteral("cannot read entry %1 of %2").arg(i).arg(archivePath));
        Info info;
        info.index = zip_uint64_t(i);
        // libzip marks in valid which fields it could fill. A missing name becomes empty, and
        // isSafeName refuses an empty name.
        info.entry.name = (st.valid & ZIP_STAT_NAME) ? QString::fromUtf8(st.name) : QString();
        // A missing size counts as 0, so readThrough reports such an entry as damaged once it
        // yields data.
        info.entry.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        // ZIP has no separate folder record: "bilder/" is a folder, "bilder" a file.
        info.entry.isDir = info.entry.name.endsWith(QLatin1Char('/'));
        info.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
        list.push_back(info);
    }
    return list;
}

// Throws at the first entry that does not pass. It runs over the complete list, so callers can
// rely on every name and type before they touch the first entry.
void refuseUnsafe(zip_t* z, const std::vector<Info>& list, const QString& archivePath) {
    for (const Info& i : list) {
        if (!isSafeName(i.entry.name))
            throw Error(Error::Kind::Unsafe,
                        QStringLiteral("entry name leaves the folder: %1").arg(i.entry.name), 0, 0,
                        i.entry.name);
        refuseSpecial(z, i.index, i.entry.name, archivePath);
    }
}

qint64 totalSize(const std::vector<Info>& list) {
    // The sum of the sizes the directory states; it serves as the end value for progress.
    qint64 t = 0;
    for (const Info& i : list)
        t += i.entry.size;
    return t;
}

// Reads one entry through; `sink` gets each piece. libzip checks the CRC when the entry's end is read.
template <class Sink>
void readThrough(zip_t* z, const Info& info, const QString& archivePath, db::Progress* progress, qint64& done,
                 qint64 total, Sink&& sink) {
    ZipFile f(zip_fopen_index(z, info.index, 0));
    if (!f)
        throw errorOf(zip_get_error(z),
                      QStringLiteral("cannot read %1 in %2").arg(info.entry.name, archivePath),
                      info.entry.name);
    std::vector<char> buffer(static_cast<size_t>(kBuffer));
    // Counts this entry alone, while done runs on across all entries for the progress display.
    qint64 read = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), buffer.data(), zip_uint64_t(buffer.size()));
        // A checksum that does not match also arrives here, as a negative result of the read that
        // reaches the end.
        if (n < 0)
            throw errorOf(zip_file_get_error(f.get()),
                          QStringLiteral("cannot read %1 in %2").arg(info.entry.name, archivePath),
                          info.entry.name);
        if (n == 0) break;
        read += n;
        // The sink sees a piece before cancelling is asked, so data already handed over stays with
        // it when the exception leaves.
        sink(buffer.data(), qint64(n));
        done += n;
        if (progress) {
            progress->step(done, total);
            if (progress->cancelled())
                throw Error(Error::Kind::Cancelled, QStringLiteral("cancelled"), ZIP_ER_CANCELLED, 0,
                            info.entry.name);
        }
    }
    // The bytes read must equal the size in the directory: 990 bytes for an entry listed with 1000
    // are reported as damaged.
    if (read != info.entry.size)
        throw Error(Error::Kind::Damaged,
                    QStringLiteral("%1 in %2: %3 bytes instead of %4")
                        .arg(info.entry.name, archivePath)
                        .arg(read)
                        .arg(info.entry.size),
                    ZIP_ER_INCONS, 0, info.entry.name);
}

bool excluded(const QString& path, const QStringList& exclude) {
    for (const QString& e : exclude)
        if (path == e || path.startsWith(e + QLatin1Char('/'))) return true;
    return false;
}

// The file's folders inside `root` are real folders, never links that lead elsewhere.
void makeParents(const QString& root, const QString& name) {
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = root;
    // Stops before the last part, which is the file itself: "a/b/c.txt" creates a and a/b.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        struct stat st;
        // lstat looks at the link and not at its target, so a link to a folder fails the test
        // below instead of being followed.
        if (::lstat(native(path).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                throw Error(Error::Kind::Failed, QStringLiteral("%1 is no folder").arg(path), 0, ENOTDIR,
                            name);
            continue;
        }
        // EEXIST is accepted because another process may have made the folder since lstat. The
        // mode 0777 is narrowed by the umask.
        if (::mkdir(native(path).constData(), 0777) != 0 && errno != EEXIST) {
            // Saved at once, since building the message may change errno.
            const int err = errno;
            throw Error(isDiskFull(err) ? Error::Kind::DiskFull : Error::Kind::Failed,
                        QStringLiteral("cannot create folder %1: %2")
                            .arg(path, QString::fromLocal8Bit(strerror(err))),
                        ZIP_ER_WRITE, err, name);
        }
    }
}

} // namespace

bool isSafeName(const QString& name) {
    if (name.isEmpty() || name.contains(QChar(0))) return false;
    // Either slash at the start makes a path absolute on some system.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))) return false;
    // Backslashes count as separators too: an archive made on Windows may use them.
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The test looks at the second character alone, so "C:x" is refused and so is a plain
    // "a:b.txt".
    if (n.size() >= 2 && n[1] == QLatin1Char(':')) return false; // a drive letter
    // Compares whole parts: "a/../b" is refused, "a..b" passes.
    for (const QString& part : n.split(QLatin1Char('/')))
        if (part == QLatin1String("..")) return false;
    return true;
}

int writeFolder(const QString& folder, const QString& archivePath, const WriteOptions& options,
                db::Progress* progress) {
    // Made absolute and clean, because the entry names are cut from the found paths by the length
    // of root.
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!QFileInfo(root).isDir())
        throw Error(Error::Kind::Failed, QStringLiteral("folder %1 does not exist").arg(root), 0, ENOENT);
    QStringList exclude;
    for (const QString& e : options.exclude)
        exclude << QDir::cleanPath(QFileInfo(e).absoluteFilePath());
    const QString target = QDir::cleanPath(QFileInfo(archivePath).absoluteFilePath());
    // The target may lie inside the folder; without this an older archive there would be packed
    // into its successor.
    exclude << target;

    struct Item {
        QString path, name;
        qint64 size;
        mode_t mode;
        time_t mtime;
    };
    std::vector<Item> items;
    qint64 total = 0;
    // Gathers files alone, so empty folders do not reach the archive. Links to folders are not
    // entered, as the iterator does not follow them by default.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (excluded(path, exclude)) continue;
        struct stat st;
        // Links stay out: one could lead outside the folder.
        if (::lstat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // The name is the path below root: with root "/d/x", mid(5) turns "/d/x/a/b.txt" into
        // "a/b.txt".
        items.push_back(
            {path, path.mid(root.size() + 1), qint64(st.st_size), st.st_mode & 07777, st.st_mtime});
        total += qint64(st.st_size);
    }
    // The iterator's order depends on the file system; sorting gives the entries a fixed order.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    // Thrown before the target is opened, so an existing archive survives an empty folder.
    if (items.empty()) throw Error(Error::Kind::Empty, QStringLiteral("folder %1 holds no file").arg(root));

    QDir().mkpath(QFileInfo(target).absolutePath());
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive in memory; the old file stays in place until
    // zip_close succeeds.
    Zip z(zip_open(native(target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        Error err = errorOf(&e, QStringLiteral("cannot create %1").arg(target));
        zip_error_fini(&e);
        throw err;
    }
    for (const Item& item : items) {
        zip_error_t e;
        zip_error_init(&e);
        // Only describes the source, from offset 0 to the end (-1). The content is read during
        // zip_close, so the files must still be there then, and an error in reading them shows up
        // there.
        zip_source_t* src = zip_source_file_create(native(item.path).constData(), 0, -1, &e);
        if (!src) {
            Error err = errorOf(&e, QStringLiteral("cannot read %1").arg(item.path), item.name);
            zip_error_fini(&e);
            throw err;
        }
        zip_error_fini(&e);
        const QByteArray name = item.name.toUtf8();
        const zip_int64_t idx =
            zip_file_add(z.get(), name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            // The archive owns the source once zip_file_add succeeds; after a failure it still
            // belongs to this code.
            zip_source_free(src);
            throw errorOf(zip_get_error(z.get()), QStringLiteral("cannot add %1").arg(item.path), item.name);
        }
        // Level 1 is the fastest deflate setting and trades size for time.
        zip_set_file_compression(z.get(), zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
        // The counterpart of the test in refuseSpecial: type and permissions go into the upper 16
        // bits, so mode 0644 is stored as octal 0100644 shifted by 16.
        zip_file_set_external_attributes(z.get(), zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFREG | item.mode) << 16);
        zip_file_set_mtime(z.get(), zip_uint64_t(idx), item.mtime, 0);
    }

    struct State {
        db::Progress* progress;
        // The callbacks keep a pointer to this object, so it has to stay in scope until zip_close
        // has returned.
        qint64 total;
    } state{progress, total};
    if (progress) {
        progress->step(0, total);
        // The precision 0.001 limits the calls to steps of about a thousandth of the work.
        zip_register_progress_callback_with_state(
            z.get(), 0.001,
            [](zip_t*, double fraction, void* ud) {
                auto* s = static_cast<State*>(ud);
                // libzip reports a fraction from 0 to 1, scaled here to bytes: 0.25 of 8000 gives
                // 2000.
                s->progress->step(qint64(fraction * double(s->total)), s->total);
            },
            nullptr, &state);
        // A non-zero answer makes zip_close fail with ZIP_ER_CANCELLED, which errorOf turns into
        // the kind Cancelled.
        zip_register_cancel_callback_with_state(
            z.get(), [](zip_t*, void* ud) { return static_cast<State*>(ud)->progress->cancelled() ? 1 : 0; },
            nullptr, &state);
    }
    // libzip writes into a temporary file beside the target and renames it over the old archive only
    // when everything is written; on failure it removes the temporary file.
    if (zip_close(z.get()) != 0)
        throw errorOf(zip_get_error(z.get()), QStringLiteral("cannot write %1").arg(target));
    // A successful zip_close has freed the handle, so the pointer must let go of it or ZipCloser
    // would discard it a second time. After a failure the handle is still valid and the closer
    // discards it.
    z.release();
    // The new archive reaches the disk before the caller reports success.
    const int fd = ::open(native(target).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return int(items.size());
}

QList<Entry> entries(const QString& archivePath) {
    // Opened without the consistency check and without testing names: the list is for showing, and
    // its names must pass isSafeName before they serve as paths.
    Zip z = openForReading(archivePath, false);
    QList<Entry> out;
    for (const Info& i : readDirectory(z.get(), archivePath))
        out << i.entry;
    return out;
}

QList<Entry> check(const QString& archivePath, db::Progress* progress) {
    Zip z = openForReading(archivePath, true);
    const std::vector<Info> list = readDirectory(z.get(), archivePath);
    refuseUnsafe(z.get(), list, archivePath);
    const qint64 total = totalSize(list);
    qint64 done = 0;
    QList<Entry> out;
    for (const Info& i : list) {
        // The empty sink drops the data; reading to the end is what makes the checksum and size
        // tests happen. Folder entries have no content to read.
        if (!i.entry.isDir)
            readThrough(z.get(), i, archivePath, progress, done, total, [](const char*, qint64) {});
        out << i.entry;
    }
    return out;
}

QStringList extractAll(const QString& archivePath, const QString& folder, db::Progress* progress) {
    Zip z = openForReading(archivePath, true);
    const std::vector<Info> list = readDirectory(z.get(), archivePath);
    // Comes before mkpath, so a refused archive does not even leave the target folder behind.
    refuseUnsafe(z.get(), list, archivePath);
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!QDir().mkpath(root))
        throw Error(Error::Kind::Failed, QStringLiteral("cannot create folder %1").arg(root), ZIP_ER_WRITE,
                    errno);
    const qint64 total = totalSize(list);
    qint64 done = 0;
    if (progress) progress->step(0, total);
    QStringList written;
    for (const Info& i : list) {
        QString name = i.entry.name;
        // The same translation as in isSafeName, so the path written is the one that was tested.
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (i.entry.isDir) {
            makeParents(root, name + QStringLiteral("x"));
            continue;
        }
        makeParents(root, name);
        const QString path = root + QLatin1Char('/') + name;
        const QByteArray p = native(path);
        struct stat st;
        // An existing file or link is removed and not overwritten, so what it pointed to, or
        // shares its data with, keeps its content. A folder in its place is an error.
        if (::lstat(p.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                throw Error(Error::Kind::Failed, QStringLiteral("%1 is a folder").arg(path), 0, EISDIR,
                            i.entry.name);
            ::unlink(p.constData());
        }
        // The mode the program gives every file it makes, the user's umask applied; the archive's
        // mode bits are another machine's or another tool's and never decide who may read or write.
        const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            const int err = errno;
            throw Error(
                isDiskFull(err) ? Error::Kind::DiskFull : Error::Kind::Failed,
                QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(strerror(err))),
                ZIP_ER_WRITE, err, i.entry.name);
        }
        // Closes the descriptor when readThrough or the sink throws as well.
        struct Fd {
            int fd;
            ~Fd() { ::close(fd); }
        } guard{fd};
        written << name;
        readThrough(z.get(), i, archivePath, progress, done, total, [&](const char* data, qint64 n) {
            // write may take fewer bytes than offered, so the rest is offered again: of 1000 bytes
            // with 600 taken, 400 follow. An interrupted call is simply repeated.
            while (n > 0) {
                const ssize_t w = ::write(fd, data, size_t(n));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    const int err = errno;
                    throw Error(isDiskFull(err) ? Error::Kind::DiskFull : Error::Kind::Failed,
                                QStringLiteral("cannot write %1: %2")
                                    .arg(path, QString::fromLocal8Bit(strerror(err))),
                                ZIP_ER_WRITE, err, i.entry.name);
                }
                data += w;
                n -= w;
            }
        });
        // Set after the last write, which would otherwise replace it with the current time. The
        // access time is left alone, and an entry without a time keeps that of the unpacking.
        if (i.mtime > 0) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {i.mtime, 0}};
            ::futimens(fd, times);
        }
    }
    return written;
}

QByteArray readEntry(const QString& archivePath, const QString& name) {
    Zip z = openForReading(archivePath, false);
    // Flags 0 ask for an exact match, letter case included.
    const zip_int64_t idx = zip_name_locate(z.get(), name.toUtf8().constData(), 0);
    if (idx < 0)
        throw Error(Error::Kind::Failed, QStringLiteral("%1 holds no entry %2").arg(archivePath, name),
                    ZIP_ER_NOENT, 0, name);
    // The name serves for the lookup and not as a path on disk, so the type of the entry is tested
    // but not its name.
    refuseSpecial(z.get(), zip_uint64_t(idx), name, archivePath);
    for (const Info& i : readDirectory(z.get(), archivePath)) {
        if (i.index != zip_uint64_t(idx)) continue;
        QByteArray out;
        // The stated size is just a claim of the archive, so the reservation stops at 1 GiB, which
        // also fits an int. Longer content still grows the array as it arrives.
        out.reserve(int(std::min<qint64>(i.entry.size, 1LL << 30)));
        qint64 done = 0;
        readThrough(z.get(), i, archivePath, nullptr, done, i.entry.size,
                    [&](const char* data, qint64 n) { out.append(data, n); });
        return out;
    }
    return {};
}

} // namespace archive
