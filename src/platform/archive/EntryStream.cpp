/*
 * Opens an archive and one of its entries in the constructor, then hands out the unpacked bytes in
 * pieces. Both libzip handles live in Impl, which read() shares with the two counters. Failures
 * leave as archive::Error. A caller reads until 0 comes back, since only that last call compares
 * the bytes delivered with the size listed.
 */
#include "platform/archive/EntryStream.h"
#include "platform/archive/ZipError.h"

#include <QFile>

#include <zip.h>

namespace archive {

struct EntryStream::Impl {
    QString path, name;
    zip_t* zip = nullptr;
    zip_file_t* file = nullptr;
    qint64 size = 0, done = 0;
    bool ended = false;
    // Runs also when the constructor throws halfway, as d is complete by then, hence the null
    // checks. The entry is closed before its archive.
    ~Impl() {
        if (file) zip_fclose(file);
        if (zip) zip_discard(zip);
    }
};

EntryStream::EntryStream(const QString& archivePath, const QString& name) : d(std::make_unique<Impl>()) {
    d->path = archivePath;
    d->name = name;
    int code = 0;
    d->zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!d->zip) {
        // Without a zip_t there is nothing to ask for the error, so the bare code gets a
        // zip_error_t of its own.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        Error err = errorOf(&e, QStringLiteral("cannot open %1").arg(archivePath), name);
        zip_error_fini(&e);
        // A missing or unreadable file is not a damaged one.
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw Error(Error::Kind::Failed, QString::fromUtf8(err.what()), code, 0, name);
        throw err;
    }
    const zip_int64_t idx = zip_name_locate(d->zip, name.toUtf8().constData(), 0);
    if (idx < 0)
        throw Error(Error::Kind::Failed, QStringLiteral("%1 holds no entry %2").arg(archivePath, name),
                    ZIP_ER_NOENT, 0, name);
    refuseSpecial(d->zip, zip_uint64_t(idx), name, archivePath);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(d->zip, zip_uint64_t(idx), 0, &st) != 0)
        throw errorOf(zip_get_error(d->zip), QStringLiteral("cannot read %1 in %2").arg(name, archivePath),
                      name);
    d->size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
    d->file = zip_fopen_index(d->zip, zip_uint64_t(idx), 0);
    if (!d->file)
        throw errorOf(zip_get_error(d->zip), QStringLiteral("cannot read %1 in %2").arg(name, archivePath),
                      name);
}

EntryStream::~EntryStream() = default;

qint64 EntryStream::read(char* data, qint64 max) {
    // A max of 0 must not reach zip_fread: its 0 would pass for the end and fail the size check.
    if (d->ended || max <= 0) return 0;
    const zip_int64_t n = zip_fread(d->file, data, zip_uint64_t(max));
    if (n < 0)
        throw errorOf(zip_file_get_error(d->file),
                      QStringLiteral("cannot read %1 in %2").arg(d->name, d->path), d->name);
    d->done += n;
    // With size 10 and max 4, full reads give 4, 4 and 2; the fourth gives 0 and compares 10 with
    // 10.
    if (n == 0) {
        d->ended = true;
        if (d->done != d->size)
            throw Error(Error::Kind::Damaged,
                        QStringLiteral("%1 in %2: %3 bytes instead of %4")
                            .arg(d->name, d->path)
                            .arg(d->done)
                            .arg(d->size),
                        ZIP_ER_INCONS, 0, d->name);
    }
    return qint64(n);
}

qint64 EntryStream::size() const {
    return d->size;
}

qint64 EntryStream::done() const {
    return d->done;
}

} // namespace archive
