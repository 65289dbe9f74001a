#include "platform/text/NewFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text {

namespace {

std::function<void()>& hook() {
    static std::function<void()> h;
    return h;
}

QByteArray native(const QString& p) {
    return QFile::encodeName(p);
}

// The workstation's name as it may stand in a file name.
QString workstation() {
    QString host = QSysInfo::machineHostName();
    for (QChar& c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return host.isEmpty() ? QStringLiteral("arbeitsplatz") : host;
}

// Everything a passing name of `path` made on this workstation starts with.
QString prefix(const QString& path) {
    return QLatin1Char('.') + QFileInfo(path).fileName() + QStringLiteral(".anlage-") + workstation() +
           QLatin1Char('-');
}

void sync(const QString& p) {
    const int fd = ::open(native(p).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool running(qint64 pid) {
    if (pid <= 0 || pid > 0x3fffffff) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString passingName(const QString& path) {
    const QFileInfo fi(path);
    return fi.dir().filePath(prefix(path) + QString::number(QCoreApplication::applicationPid()));
}

int moveIntoPlace(const QString& made, const QString& path) {
    sync(made);
    const QByteArray from = native(made), to = native(path);
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system without that kind of rename: a second name fails as well when one is there.
        rc = ::link(from.constData(), to.constData());
        if (rc == 0)
            ::unlink(from.constData());
        else if (errno != EEXIST) {
            // Nor links (some shares): the name is looked at first, and the window between is tiny.
            struct stat st;
            if (::lstat(to.constData(), &st) == 0)
                errno = EEXIST;
            else
                rc = ::rename(from.constData(), to.constData());
        }
    }
    if (rc != 0) {
        const int err = errno;
        if (err == EEXIST) ::unlink(from.constData());
        return err;
    }
    sync(QFileInfo(path).absolutePath());
    makingStep();
    return 0;
}

void removeLeftovers(const QString& path) {
    const QFileInfo fi(path);
    const QString anfang = prefix(path);
    const QDir dir = fi.dir();
    const qint64 ich = QCoreApplication::applicationPid();
    const QStringList namen =
        dir.entryList({anfang + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : namen) {
        // The process number follows the workstation; what comes after it is the engine's or the
        // settings' own addition (-journal, .lock, a temporary name).
        qsizetype i = anfang.size();
        while (i < name.size() && name[i].isDigit() && name[i].unicode() < 128)
            ++i;
        if (i == anfang.size()) continue;
        bool ok = false;
        const qint64 pid = name.mid(anfang.size(), i - anfang.size()).toLongLong(&ok);
        if (!ok || pid == ich || running(pid)) continue;
        const QByteArray p = native(dir.filePath(name));
        struct stat st;
        if (::lstat(p.constData(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(p.constData());
    }
}

void setMakingHook(std::function<void()> h) {
    hook() = std::move(h);
}

void makingStep() {
    if (hook()) hook()();
}

} // namespace text
