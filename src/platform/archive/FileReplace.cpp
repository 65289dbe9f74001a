#include "platform/archive/FileReplace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filereplace {

namespace {

std::function<void()>& stepHook() {
    static std::function<void()> hook;
    return hook;
}

void step() {
    if (stepHook()) stepHook()();
}

std::function<void()>& makingHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<int(const QString&)>& journalHook() {
    static std::function<int(const QString&)> hook;
    return hook;
}

const QString kJournal = QStringLiteral("journal");
const QString kLock = QStringLiteral("sperre");
const QString kNew = QStringLiteral("neu");
const QString kOld = QStringLiteral("alt");
// A staging folder being made carries this after the prefix until it is locked and renamed into place.
const QString kMaking = QStringLiteral("anlage-");
const QString kLockMaking = QStringLiteral("sperre.neu");
// The journal's states: moving in, moving back, and the two ends (only clearing the staging folder left).
const QString kMovingIn = QStringLiteral("einspielen");
const QString kMovingBack = QStringLiteral("zuruecknehmen");
const QString kDone = QStringLiteral("fertig");
const QString kBack = QStringLiteral("zurueck");

QByteArray nativePath(const QString& p) {
    return QFile::encodeName(p);
}

// An entry of that name, whatever it is (a link counts as itself).
bool present(const QString& p) {
    struct stat st;
    return ::lstat(nativePath(p).constData(), &st) == 0;
}

QString shown(const QString& p) {
    return QDir::toNativeSeparators(p);
}

// `text` German for the user, `details` English with the system's text added.
[[noreturn]] void fail(int err, const QString& text, const QString& details, const QString& file = {}) {
    throw Error(err == ENOSPC || err == EDQUOT ? Error::Kind::DiskFull : Error::Kind::Failed, text,
                details + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)), err, file);
}

void syncPath(const QString& p) {
    const int fd = ::open(nativePath(p).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void moveEntry(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).path());
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        fail(errno,
             QStringLiteral("Die Datei %1 kann nicht nach %2 verschoben werden.").arg(shown(from), shown(to)),
             QStringLiteral("cannot move %1 to %2").arg(from, to), QFileInfo(from).fileName());
    step();
}

struct Journal {
    QString state;
    QStringList gone, added;
    // Each new file's identity as it stood in the staging folder (see fileIdentity()).
    QHash<QString, QString> identity;
};

// A file's identity: inode, size and time of last change. A rename on the drive keeps all three, a
// different file (the old one, one made anew) differs in at least one. Empty when there is no file.
QString fileIdentity(const QString& p) {
    struct stat st;
    if (::lstat(nativePath(p).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return QStringLiteral("%1:%2:%3.%4")
        .arg(qulonglong(st.st_ino))
        .arg(qlonglong(st.st_size))
        .arg(qlonglong(st.st_mtim.tv_sec))
        .arg(qlonglong(st.st_mtim.tv_nsec));
}

// A name the journal may hold: a path below the folder made of plain names (the archive's subfolders),
// never absolute, never "." or "..", never the staging folders themselves.
bool safeName(const QString& n, const QString& prefix) {
    if (n.isEmpty() || n.contains(QLatin1Char('\\')) || n.contains(QChar(0))) return false;
    const QStringList parts = n.split(QLatin1Char('/'));
    for (const QString& t : parts)
        if (t.isEmpty() || t == QLatin1String(".") || t == QLatin1String("..")) return false;
    return prefix.isEmpty() || !parts.first().startsWith(prefix);
}

// The folders on the way to a name are real folders (or not there yet), not links that lead elsewhere.
bool noLinkOnTheWay(const QString& base, const QString& n) {
    const QStringList parts = n.split(QLatin1Char('/'));
    QString path = base;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        struct stat st;
        if (::lstat(nativePath(path).constData(), &st) != 0) return true;
        if (!S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

// Written whole or not at all: under a passing name, synced, then renamed.
void writeJournal(const QString& staging, const Journal& j) {
    QJsonObject o;
    o.insert(QStringLiteral("zustand"), j.state);
    o.insert(QStringLiteral("weg"), QJsonArray::fromStringList(j.gone));
    o.insert(QStringLiteral("neu"), QJsonArray::fromStringList(j.added));
    QJsonObject k;
    for (auto i = j.identity.cbegin(); i != j.identity.cend(); ++i)
        k.insert(i.key(), i.value());
    o.insert(QStringLiteral("kennung"), k);
    const QByteArray content = QJsonDocument(o).toJson(QJsonDocument::Compact);
    const QString temp = staging + QStringLiteral("/journal.neu");
    const QString text =
        QStringLiteral("Das Protokoll in %1 kann nicht geschrieben werden.").arg(shown(staging));
    if (journalHook())
        if (const int err = journalHook()(j.state))
            fail(err, text, QStringLiteral("cannot write %1").arg(temp));
    const int fd = ::open(nativePath(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail(errno, text, QStringLiteral("cannot write %1").arg(temp));
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t w = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (w < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            fail(err, text, QStringLiteral("cannot write %1").arg(temp));
        }
        written += w;
    }
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!synced) fail(err, text, QStringLiteral("cannot write %1").arg(temp));
    if (::rename(nativePath(temp).constData(),
                 nativePath(staging + QLatin1Char('/') + kJournal).constData()) != 0)
        fail(errno, text, QStringLiteral("cannot write the journal in %1").arg(staging));
    syncPath(staging);
}

enum class ReadResult { None, Good, Unusable };

// None: the run stopped before its journal was written. Unusable: there is one, but it is cut
// short, damaged, or names what a journal of ours never names (`reason` says what).
ReadResult readJournal(const QString& staging, const QString& prefix, Journal& j, QString* reason = nullptr) {
    const auto unusable = [&](const QString& why) {
        if (reason) *reason = why;
        return ReadResult::Unusable;
    };
    QFile f(staging + QLatin1Char('/') + kJournal);
    if (!f.open(QIODevice::ReadOnly)) {
        if (!present(f.fileName())) return ReadResult::None;
        return unusable(QStringLiteral("cannot read the journal: ") + f.errorString());
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return unusable(QStringLiteral("the journal is damaged: ") + parseError.errorString());
    const QJsonObject o = doc.object();
    j.state = o.value(QStringLiteral("zustand")).toString();
    if (j.state != kMovingIn && j.state != kMovingBack && j.state != kDone && j.state != kBack)
        return unusable(QStringLiteral("the journal names no state of a change"));
    for (const auto& [field, list] :
         {std::pair{QStringLiteral("weg"), &j.gone}, {QStringLiteral("neu"), &j.added}}) {
        if (!o.value(field).isArray())
            return unusable(QStringLiteral("the journal has no list '%1'").arg(field));
        for (const QJsonValue& v : o.value(field).toArray()) {
            if (!v.isString() || !safeName(v.toString(), prefix))
                return unusable(QStringLiteral("the journal names '%1', which is no file of the folder")
                                    .arg(v.isString() ? v.toString() : QStringLiteral("?")));
            *list << v.toString();
        }
    }
    const QJsonObject k = o.value(QStringLiteral("kennung")).toObject();
    for (const QString& n : j.added) {
        const QString id = k.value(n).toString();
        if (id.isEmpty())
            return unusable(QStringLiteral("the journal does not identify the new file %1").arg(n));
        j.identity.insert(n, id);
    }
    return ReadResult::Good;
}

// Whether the change can be finished from where it stands: each new file waits in the staging folder
// as itself, with no foreign file in its place, or already is the target. Moves nothing.
bool canFinish(const QString& folder, const QString& staging, const Journal& j) {
    const QSet<QString> gone(j.gone.begin(), j.gone.end());
    const QString newFolder = staging + QLatin1Char('/') + kNew;
    for (const QString& n : j.added) {
        const QString here = folder + QLatin1Char('/') + n;
        if (present(newFolder + QLatin1Char('/') + n)) {
            if (fileIdentity(newFolder + QLatin1Char('/') + n) != j.identity.value(n)) return false;
            if (present(here) && !gone.contains(n)) return false;
        } else if (fileIdentity(here) != j.identity.value(n)) {
            return false;
        }
    }
    return true;
}

// Whether every old file set aside can go back without taking the place of a file that is not one of
// the change's new files. Moves nothing.
bool canUndo(const QString& folder, const QString& staging, const Journal& j) {
    const QString old = staging + QLatin1Char('/') + kOld;
    const QString newFolder = staging + QLatin1Char('/') + kNew;
    for (const QString& n : j.gone) {
        const QString here = folder + QLatin1Char('/') + n;
        if (!present(old + QLatin1Char('/') + n) || !present(here)) continue;
        const bool ours = j.identity.contains(n) && !present(newFolder + QLatin1Char('/') + n) &&
                          fileIdentity(here) == j.identity.value(n);
        if (!ours) return false;
    }
    return true;
}

bool pathsWithoutLinks(const QString& folder, const QString& staging, const Journal& j) {
    for (const QString& base : {folder, staging + QLatin1Char('/') + kNew, staging + QLatin1Char('/') + kOld})
        for (const QStringList* list : {&j.gone, &j.added})
            for (const QString& n : *list)
                if (!noLinkOnTheWay(base, n)) return false;
    return true;
}

// Each step may be repeated after a kill: what is done already is seen in the folders. Call only when
// canFinish() said yes.
void finish(const QString& folder, const QString& staging, const Journal& j) {
    const QSet<QString> added(j.added.begin(), j.added.end());
    const QString old = staging + QLatin1Char('/') + kOld;
    const QString newFolder = staging + QLatin1Char('/') + kNew;
    for (const QString& n : j.gone) {
        const QString here = folder + QLatin1Char('/') + n;
        if (present(old + QLatin1Char('/') + n) || !present(here)) continue;
        if (added.contains(n) && !present(newFolder + QLatin1Char('/') + n)) continue; // the new one already
        moveEntry(here, old + QLatin1Char('/') + n);
    }
    for (const QString& n : j.added)
        if (present(newFolder + QLatin1Char('/') + n))
            moveEntry(newFolder + QLatin1Char('/') + n, folder + QLatin1Char('/') + n);
    syncPath(folder);
}

// Every new file has left the staging folder and stands in its place, and every old one sits aside: all
// moves were made. A new file changed since it moved in (another workstation works with it) does not
// turn that into an undo.
bool allMovedIn(const QString& folder, const QString& staging, const Journal& j) {
    const QString old = staging + QLatin1Char('/') + kOld;
    const QString newFolder = staging + QLatin1Char('/') + kNew;
    for (const QString& n : j.added) {
        struct stat st;
        if (present(newFolder + QLatin1Char('/') + n) ||
            ::lstat(nativePath(folder + QLatin1Char('/') + n).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
    }
    for (const QString& n : j.gone)
        if (!present(old + QLatin1Char('/') + n)) return false;
    return true;
}

// Call only when canUndo() said yes: a new file goes back only when the target is that file.
void undo(const QString& folder, const QString& staging, const Journal& j) {
    const QString old = staging + QLatin1Char('/') + kOld;
    const QString newFolder = staging + QLatin1Char('/') + kNew;
    for (auto i = j.added.crbegin(); i != j.added.crend(); ++i) {
        const QString here = folder + QLatin1Char('/') + *i;
        if (present(newFolder + QLatin1Char('/') + *i) || fileIdentity(here) != j.identity.value(*i))
            continue;
        moveEntry(here, newFolder + QLatin1Char('/') + *i);
    }
    for (auto i = j.gone.crbegin(); i != j.gone.crend(); ++i)
        if (present(old + QLatin1Char('/') + *i))
            moveEntry(old + QLatin1Char('/') + *i, folder + QLatin1Char('/') + *i);
    syncPath(folder);
}

bool lockFd(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// -1: another process holds it; otherwise the descriptor of the lock (or -2 when there is no lock file).
int lock(const QString& staging) {
    const int fd =
        ::open(nativePath(staging + QLatin1Char('/') + kLock).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -2;
    if (!lockFd(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether a running change holds the lock, without taking it: a change just being set up must not fail
// because someone looked.
bool locked(const QString& staging) {
    const int fd = ::open(nativePath(staging + QLatin1Char('/') + kLock).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// The files go before the journal, so that a kill meanwhile leaves a journal that says how it ended, or
// no journal and nothing to do. Files that cannot go keep the journal for the next try.
void tearDown(const QString& staging, bool withStep = true) {
    const bool newGone = QDir(staging + QLatin1Char('/') + kNew).removeRecursively();
    const bool oldGone = QDir(staging + QLatin1Char('/') + kOld).removeRecursively();
    if (!newGone || !oldGone) return;
    if (withStep) step();
    QFile::remove(staging + QLatin1Char('/') + kJournal);
    QFile::remove(staging + QStringLiteral("/journal.neu"));
    QFile::remove(staging + QLatin1Char('/') + kLock);
    QDir().rmdir(staging);
}

QString cannotGoBack(const QString& staging) {
    return QStringLiteral("Eine alte Datei aus %1 kann nicht zurück: eine andere Datei liegt an ihrem Platz.")
        .arg(shown(staging));
}

// Puts every old file back, unless one cannot go back without replacing a file that is not the change's
// own: then nothing moves and the change is left to be looked at.
void undoWhole(const QString& folder, const QString& staging, Journal& j) {
    if (!canUndo(folder, staging, j))
        throw Untrusted(staging, cannotGoBack(staging),
                        QStringLiteral("an old file cannot go back: another file took its place"));
    undo(folder, staging, j);
    j.state = kBack;
    writeJournal(staging, j);
}

// A staging folder still under its passing name goes only when it holds nothing but what its making
// puts there and its lock file, under its final name, is not held: then its maker has ended (the lock
// file gets that name only once locked). Without a lock file its maker may be just starting: it stays.
void clearMaking(const QString& making) {
    static const QStringList names{kLock, kLockMaking, kNew};
    for (const QString& n :
         QDir(making).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!names.contains(n)) return;
    struct stat st;
    if (::lstat(nativePath(making + QLatin1Char('/') + kLock).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const QString newFolder = making + QLatin1Char('/') + kNew;
    if (present(newFolder) &&
        (::lstat(nativePath(newFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
         !QDir(newFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)))
        return;
    const int fd = lock(making);
    if (fd < 0) return;
    QDir().rmdir(newFolder);
    QFile::remove(making + QLatin1Char('/') + kLockMaking);
    QFile::remove(making + QLatin1Char('/') + kLock);
    QDir().rmdir(making);
    ::close(fd);
}

// Only what a change of ours keeps there: a folder of that prefix with anything else is not ours.
bool isOurs(const QString& staging) {
    static const QStringList names{kJournal, QStringLiteral("journal.neu"), kLock, kNew, kOld};
    for (const QString& n :
         QDir(staging).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!names.contains(n)) return false;
    return true;
}

} // namespace

void setStepHook(std::function<void()> hook) {
    stepHook() = std::move(hook);
}

void setMakingHook(std::function<void()> hook) {
    makingHook() = std::move(hook);
}

void setJournalHook(std::function<int(const QString&)> hook) {
    journalHook() = std::move(hook);
}

Replacement::Replacement(const QString& folder, const QString& prefix)
    : m_folder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())), m_prefix(prefix) {
    const QString text =
        QStringLiteral("Im Ordner %1 kann kein Arbeitsordner angelegt werden.").arg(shown(m_folder));
    const auto making = [] {
        if (makingHook()) makingHook()();
    };
    // Made, locked and given its contents under a passing name a start never takes for a staging folder;
    // renamed into place only then. Should the final name be taken, another name is tried.
    for (int attempt = 0;; ++attempt) {
        QByteArray pattern =
            nativePath(m_folder + QLatin1Char('/') + prefix + kMaking + QStringLiteral("XXXXXX"));
        if (!::mkdtemp(pattern.data()))
            fail(errno, text, QStringLiteral("cannot create a folder in %1").arg(m_folder));
        const QString temp = QFile::decodeName(pattern);
        int fd = -1;
        const auto dropTemp = [&] {
            QDir().rmdir(temp + QLatin1Char('/') + kNew);
            QFile::remove(temp + QLatin1Char('/') + kLockMaking);
            QFile::remove(temp + QLatin1Char('/') + kLock);
            QDir().rmdir(temp);
            if (fd >= 0) ::close(fd);
            fd = -1;
        };
        const auto failed = [&](int err, const QString& details) {
            dropTemp();
            fail(err ? err : EIO, text, details);
        };
        try {
            making();
            fd = ::open(nativePath(temp + QLatin1Char('/') + kLockMaking).constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) failed(errno, QStringLiteral("cannot create the lock file in %1").arg(temp));
            making();
            if (!lockFd(fd)) failed(errno, QStringLiteral("cannot lock %1").arg(temp));
            if (::rename(nativePath(temp + QLatin1Char('/') + kLockMaking).constData(),
                         nativePath(temp + QLatin1Char('/') + kLock).constData()) != 0 ||
                ::mkdir(nativePath(temp + QLatin1Char('/') + kNew).constData(), 0777) != 0)
                failed(errno, QStringLiteral("cannot create a folder in %1").arg(temp));
            making();
        } catch (...) {
            dropTemp();
            throw;
        }
        const QString staging = m_folder + QLatin1Char('/') + prefix + temp.right(6);
        const QByteArray from = nativePath(temp), to = nativePath(staging);
        int renamed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A drive without that rename: the name is free unless there is an entry of it (a folder
            // of a running change is never empty, so the rename cannot take its place).
            if (present(staging))
                errno = EEXIST;
            else
                renamed = ::rename(from.constData(), to.constData());
        }
        if (renamed != 0) {
            const int err = errno;
            if ((err == EEXIST || err == ENOTEMPTY) && attempt < 20) {
                dropTemp();
                continue;
            }
            failed(err, QStringLiteral("cannot rename %1 to %2").arg(temp, staging));
        }
        m_staging = staging;
        m_lock = fd;
        break;
    }
    syncPath(m_folder);
    try {
        step();
    } catch (...) {
        tearDown(m_staging, false);
        ::close(m_lock);
        throw;
    }
}

Replacement::~Replacement() {
    if (!m_done) {
        Journal j;
        // A journal means files may have moved: the next start knows how to go on.
        if (readJournal(m_staging, m_prefix, j) == ReadResult::None &&
            !present(m_staging + QLatin1Char('/') + kOld))
            tearDown(m_staging, false);
    }
    if (m_lock >= 0) ::close(m_lock);
}

QString Replacement::newFolder() const {
    return m_staging + QLatin1Char('/') + kNew;
}

void Replacement::commit(const QStringList& newFiles, const QStringList& alsoRemove) {
    Journal j;
    j.state = kMovingIn;
    j.added = newFiles;
    QSet<QString> gone;
    for (const QString& n : alsoRemove)
        if (present(m_folder + QLatin1Char('/') + n) && !gone.contains(n)) {
            gone.insert(n);
            j.gone << n;
        }
    for (const QString& n : newFiles) {
        // The new files reach the disk before the journal says they are complete.
        syncPath(newFolder() + QLatin1Char('/') + n);
        j.identity.insert(n, fileIdentity(newFolder() + QLatin1Char('/') + n));
        if (j.identity.value(n).isEmpty())
            fail(ENOENT, QStringLiteral("Die neue Datei %1 fehlt.").arg(shown(n)),
                 QStringLiteral("no new file %1").arg(n), n);
        for (const QString& suffix :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString name = n + suffix;
            if (present(m_folder + QLatin1Char('/') + name) && !gone.contains(name)) {
                gone.insert(name);
                j.gone << name;
            }
        }
    }
    // Only names the next start would take from the journal.
    for (const QStringList* list : {&j.gone, &j.added})
        for (const QString& n : *list)
            if (!safeName(n, m_prefix))
                throw Error(Error::Kind::Unsafe,
                            QStringLiteral("„%1“ ist kein Dateiname im Ordner %2.").arg(n, shown(m_folder)),
                            QStringLiteral("%1 is no file name of the folder").arg(n), 0, n);
    if (!pathsWithoutLinks(m_folder, m_staging, j))
        throw Error(Error::Kind::Unsafe,
                    QStringLiteral("Ein Ordner auf dem Weg zu den Dateien in %1 ist eine Verknüpfung.")
                        .arg(shown(m_folder)),
                    QStringLiteral("a folder on the way is a link"));
    // The staging folder is still the one this run locked: nobody took it away meanwhile.
    struct stat mine, there;
    if (::fstat(m_lock, &mine) != 0 ||
        ::lstat(nativePath(m_staging + QLatin1Char('/') + kLock).constData(), &there) != 0 ||
        mine.st_ino != there.st_ino || mine.st_dev != there.st_dev)
        throw Error(Error::Kind::Failed,
                    QStringLiteral("Der Arbeitsordner %1 wurde entfernt oder ersetzt, während die neuen "
                                   "Dateien entstanden.")
                        .arg(shown(m_staging)),
                    QStringLiteral("the staging folder is no longer this run's"));
    step();
    writeJournal(m_staging, j);
    try {
        step();
        if (!canFinish(m_folder, m_staging, j))
            throw Error(Error::Kind::Failed,
                        QStringLiteral("Die neuen Dateien für %1 wurden verändert, bevor sie an ihren Platz "
                                       "kamen.")
                            .arg(shown(m_folder)),
                        QStringLiteral("the new files changed"));
        finish(m_folder, m_staging, j);
    } catch (...) {
        // Back as it was; should that fail too, the journal tells the next start to go on undoing. The
        // undo runs even when the journal cannot say so: as long as it says "einspielen", the next
        // start finishes from wherever the undo stopped, which leaves a whole set too.
        j.state = kMovingBack;
        try {
            writeJournal(m_staging, j);
        } catch (const Error&) {
        }
        if (!canUndo(m_folder, m_staging, j))
            throw Untrusted(m_staging, cannotGoBack(m_staging),
                            QStringLiteral("an old file cannot go back: another file took its place"));
        undo(m_folder, m_staging, j);
        j.state = kBack;
        try {
            writeJournal(m_staging, j);
        } catch (const Error&) {
            // The old files are all back: without a journal only the staging folder is left to clear.
            if (!QFile::remove(m_staging + QLatin1Char('/') + kJournal)) throw;
            syncPath(m_staging);
        }
        m_done = true;
        tearDown(m_staging);
        throw;
    }
    m_done = true;
    j.state = kDone;
    try {
        writeJournal(m_staging, j);
    } catch (const Error&) {
        // Every new file is in place: the change is made. The journal still says "einspielen" with every
        // new file moved in and every old one aside, which the next start only clears up.
        return;
    }
    tearDown(m_staging);
    syncPath(m_folder);
}

QList<Recovered> recover(const QString& folder, const QString& prefix) {
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QList<Recovered> done;
    const QStringList candidates = QDir(base).entryList(
        {prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : candidates) {
        const QString staging = base + QLatin1Char('/') + name;
        if (name.startsWith(prefix + kMaking)) {
            clearMaking(staging);
            continue;
        }
        if (!isOurs(staging)) continue;
        const int lockFd = lock(staging);
        if (lockFd == -1) continue; // a running change
        struct Release {
            int fd;
            ~Release() {
                if (fd >= 0) ::close(fd);
            }
        } release{lockFd};
        Journal j;
        QString reason;
        const ReadResult result = readJournal(staging, prefix, j, &reason);
        if (result == ReadResult::Unusable)
            throw Untrusted(staging,
                            QStringLiteral("Das Protokoll in %1 ist unvollständig, beschädigt oder nennt "
                                           "Dateien außerhalb des Ordners.")
                                .arg(shown(staging)),
                            reason);
        if (result == ReadResult::None) {
            // Old files go aside only after the journal: without it nobody can say where they belong.
            if (present(staging + QLatin1Char('/') + kOld))
                throw Untrusted(
                    staging,
                    QStringLiteral("In %1 liegen beiseitegelegte Dateien, aber das Protokoll fehlt.")
                        .arg(shown(staging)),
                    QStringLiteral("old files sit aside, but the journal is missing"));
            const bool begun = present(staging + QLatin1Char('/') + kNew);
            tearDown(staging);
            // Without new files it stopped while clearing up after it had ended: nothing to tell.
            if (begun) done << Recovered{staging, Outcome::Discarded};
            continue;
        }
        if (!pathsWithoutLinks(base, staging, j))
            throw Untrusted(staging,
                            QStringLiteral("Ein Ordner auf dem Weg zu den Dateien, die %1 nennt, ist eine "
                                           "Verknüpfung.")
                                .arg(shown(staging)),
                            QStringLiteral("a folder on the way is a link"));
        if (j.state == kMovingIn && allMovedIn(base, staging, j)) {
            j.state = kDone;
            try {
                writeJournal(staging, j);
            } catch (const Error&) {
                continue; // the new files are whole: a later start clears up
            }
            tearDown(staging);
            done << Recovered{staging, Outcome::Completed};
            continue;
        }
        if (j.state == kMovingIn && !canFinish(base, staging, j)) {
            // A new file is missing or is not the one the run made: the old data come back whole.
            if (!canUndo(base, staging, j))
                throw Untrusted(staging,
                                QStringLiteral("Neue Dateien aus %1 fehlen, und eine alte Datei kann nicht "
                                               "zurück: eine andere Datei liegt an ihrem Platz.")
                                    .arg(shown(staging)),
                                QStringLiteral("new files are missing and an old file cannot go back"));
            j.state = kMovingBack;
            writeJournal(staging, j);
        }
        if (j.state == kMovingIn) {
            finish(base, staging, j);
            j.state = kDone;
            writeJournal(staging, j);
        } else if (j.state == kMovingBack) {
            undoWhole(base, staging, j);
        }
        tearDown(staging);
        done << Recovered{staging, j.state == kDone ? Outcome::Completed : Outcome::RolledBack};
    }
    return done;
}

QList<Left> pending(const QString& folder, const QString& prefix) {
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QList<Left> left;
    for (const QString& name : QDir(base).entryList(
             {prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString staging = base + QLatin1Char('/') + name;
        if (name.startsWith(prefix + kMaking) || !isOurs(staging) || locked(staging)) continue;
        Journal j;
        const ReadResult result = readJournal(staging, prefix, j);
        Next next = Next::Stop;
        if (result == ReadResult::None)
            next = present(staging + QLatin1Char('/') + kOld) ? Next::Stop : Next::Unchanged;
        else if (result == ReadResult::Unusable || !pathsWithoutLinks(base, staging, j))
            next = Next::Stop;
        else if (j.state == kDone)
            next = Next::ClearUp;
        else if (j.state == kBack)
            next = Next::Unchanged;
        else if (j.state == kMovingIn && allMovedIn(base, staging, j))
            next = Next::ClearUp;
        else if (j.state == kMovingIn && canFinish(base, staging, j))
            next = Next::Finish;
        else
            next = canUndo(base, staging, j) ? Next::Undo : Next::Stop;
        left << Left{staging, next};
    }
    return left;
}

QStringList running(const QString& folder) {
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList held;
    for (const QString& name :
         QDir(base).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString staging = base + QLatin1Char('/') + name;
        if (present(staging + QLatin1Char('/') + kLock) && isOurs(staging) && locked(staging))
            held << staging;
    }
    return held;
}

} // namespace filereplace
