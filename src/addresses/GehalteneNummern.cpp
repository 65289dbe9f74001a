/*
 * Marks a running copy's claim on link numbers with a locked file, and finds such claims. The
 * constructor creates the file and the destructor removes it; nummernGehalten goes through the
 * marks beside the same counter database, asks for their locks and compares their text. Both sides
 * build name, text and lock range with the same helpers, so they must change together.
 */
#include "addresses/GehalteneNummern.h"

#include "platform/db/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace adressen {

namespace {

QString muster(const QString& zaehlerDatei) {
    return QFileInfo(zaehlerDatei).fileName() + QStringLiteral("-nummern-");
}

QByteArray inhalt(const QString& datei) {
    // Folding lets the byte comparison in nummernGehalten ignore case: Kunden and KUNDEN both give
    // kunden plus a newline.
    return datei.toCaseFolded().toUtf8() + '\n';
}

struct flock ganzeDatei(short art) {
    struct flock fl {};
    fl.l_type = art;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // Length 0 reaches to the end of the file however far it grows, so a lock taken while it is
    // empty covers the text written later.
    fl.l_len = 0;
    return fl;
}

db::Error fehler(const QString& pfad, int nr) {
    return db::Error(QStringLiteral("Die Datei %1 kann nicht angelegt werden (%2). Die Adressen werden nicht "
                                    "kopiert.\n\nPrüfen Sie, ob Sie im Ordner schreiben dürfen.")
                         .arg(QDir::toNativeSeparators(pfad), QString::fromLocal8Bit(std::strerror(nr))));
}

} // namespace

GehalteneNummern::GehalteneNummern(const QString& zaehlerDatei, const QString& datei) {
    if (zaehlerDatei.isEmpty())
        throw db::Error(QStringLiteral("Der Zähler der Adressdatei %1 ist nicht geöffnet.").arg(datei));
    const QDir ordner = QFileInfo(zaehlerDatei).absoluteDir();
    const QString name = muster(zaehlerDatei) + QString::number(QRandomGenerator::system()->generate64(), 16);
    // The leading dot keeps the unfinished file out of the search pattern, which begins with the
    // database's file name.
    const QString neu = ordner.filePath(QLatin1Char('.') + name + QStringLiteral(".neu"));
    m_pfad = ordner.filePath(name);
    const QByteArray n = QFile::encodeName(neu);
    // Every workstation must be able to ask the lock: readable by all who may read the folder.
    m_fd = ::open(n.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (m_fd < 0) throw fehler(neu, errno);
    // An OFD lock belongs to this open file, not to the process: a check within the same program
    // sees it, and closing the check's own descriptor does not release it.
    struct flock fl = ganzeDatei(F_WRLCK);
    const QByteArray text = inhalt(datei);
    if (::fcntl(m_fd, F_OFD_SETLK, &fl) != 0 ||
        ::write(m_fd, text.constData(), size_t(text.size())) != text.size() ||
        ::rename(n.constData(), QFile::encodeName(m_pfad).constData()) != 0) {
        // Saved first, since unlink and close may overwrite errno. Cleanup happens here because a
        // throwing constructor gets no destructor call.
        const int nr = errno;
        ::unlink(n.constData());
        ::close(m_fd);
        m_fd = -1;
        throw fehler(m_pfad, nr);
    }
}

GehalteneNummern::~GehalteneNummern() {
    if (m_fd < 0) return;
    // Removed while still locked: no one takes it for a killed copy's and removes another's meanwhile.
    ::unlink(QFile::encodeName(m_pfad).constData());
    ::close(m_fd);
}

bool nummernGehalten(const QString& zaehlerDatei, const QString& datei) {
    const QDir ordner = QFileInfo(zaehlerDatei).absoluteDir();
    const QByteArray gesucht = inhalt(datei);
    const QStringList marken = ordner.entryList({muster(zaehlerDatei) + QLatin1Char('*')}, QDir::Files);
    bool gehalten = false;
    for (const QString& m : marken) {
        const QByteArray pfad = QFile::encodeName(ordner.filePath(m));
        const int fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue; // gone meanwhile: its copy ended
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        struct flock fl = ganzeDatei(F_RDLCK);
        const bool gefragt = ::fcntl(fd, F_OFD_GETLK, &fl) == 0;
        if (gefragt && fl.l_type == F_UNLCK) {
            // Its copy was killed: its numbers are free again.
            ::unlink(pfad.constData());
            ::close(fd);
            continue;
        }
        char puffer[512];
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        ::close(fd);
        // A copy into another file holds nothing of this counter.
        if (n > 0 && QByteArray(puffer, int(n)) != gesucht) continue;
        // Also reached when the lock cannot be asked or nothing can be read: in doubt the numbers
        // count as held. The loop goes on, to clear away further marks of killed copies.
        gehalten = true;
    }
    return gehalten;
}

} // namespace adressen
