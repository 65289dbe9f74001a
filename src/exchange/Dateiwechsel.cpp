#include "exchange/Dateiwechsel.h"

#include "platform/archive/Archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dateiwechsel {

namespace {

std::function<void()>& haken() {
    static std::function<void()> h;
    return h;
}

void schritt() {
    if (haken()) haken()();
}

const QString kJournal = QStringLiteral("journal");
const QString kSperre = QStringLiteral("sperre");
const QString kNeu = QStringLiteral("neu");
const QString kAlt = QStringLiteral("alt");
// The journal's states: moving in, moving back, and the two ends (only clearing the staging folder left).
const QString kEinspielen = QStringLiteral("einspielen");
const QString kZuruecknehmen = QStringLiteral("zuruecknehmen");
const QString kFertig = QStringLiteral("fertig");
const QString kZurueck = QStringLiteral("zurueck");

QByteArray nativ(const QString& p) {
    return QFile::encodeName(p);
}

// An entry of that name, whatever it is (a link counts as itself).
bool da(const QString& p) {
    struct stat st;
    return ::lstat(nativ(p).constData(), &st) == 0;
}

[[noreturn]] void wirf(int err, const QString& text, const QString& datei = {}) {
    throw archive::Error(
        err == ENOSPC || err == EDQUOT ? archive::Error::Kind::DiskFull : archive::Error::Kind::Failed,
        text + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)), 0, err, datei);
}

void syncPfad(const QString& p) {
    const int fd = ::open(nativ(p).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void verschiebe(const QString& von, const QString& nach) {
    QDir().mkpath(QFileInfo(nach).path());
    if (::rename(nativ(von).constData(), nativ(nach).constData()) != 0)
        wirf(errno, QStringLiteral("cannot move %1 to %2").arg(von, nach), QFileInfo(von).fileName());
    schritt();
}

struct Journal {
    QString zustand;
    QStringList weg, neu;
};

// Written whole or not at all: under a passing name, synced, then renamed.
void schreibeJournal(const QString& staging, const Journal& j) {
    QJsonObject o;
    o.insert(QStringLiteral("zustand"), j.zustand);
    o.insert(QStringLiteral("weg"), QJsonArray::fromStringList(j.weg));
    o.insert(QStringLiteral("neu"), QJsonArray::fromStringList(j.neu));
    const QByteArray inhalt = QJsonDocument(o).toJson(QJsonDocument::Compact);
    const QString temp = staging + QStringLiteral("/journal.neu");
    const int fd = ::open(nativ(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) wirf(errno, QStringLiteral("cannot write %1").arg(temp));
    qsizetype geschrieben = 0;
    while (geschrieben < inhalt.size()) {
        const ssize_t w = ::write(fd, inhalt.constData() + geschrieben, size_t(inhalt.size() - geschrieben));
        if (w < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            wirf(err, QStringLiteral("cannot write %1").arg(temp));
        }
        geschrieben += w;
    }
    const bool gesichert = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!gesichert) wirf(err, QStringLiteral("cannot write %1").arg(temp));
    if (::rename(nativ(temp).constData(), nativ(staging + QLatin1Char('/') + kJournal).constData()) != 0)
        wirf(errno, QStringLiteral("cannot write the journal in %1").arg(staging));
    syncPfad(staging);
}

// False: no journal (the run stopped before its files were complete).
bool leseJournal(const QString& staging, Journal& j) {
    QFile f(staging + QLatin1Char('/') + kJournal);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    j.zustand = o.value(QStringLiteral("zustand")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("weg")).toArray())
        j.weg << v.toString();
    for (const QJsonValue& v : o.value(QStringLiteral("neu")).toArray())
        j.neu << v.toString();
    return j.zustand == kEinspielen || j.zustand == kZuruecknehmen || j.zustand == kFertig ||
           j.zustand == kZurueck;
}

// Each step may be repeated after a kill: what is done already is seen in the folders.
void fertigstellen(const QString& ordner, const QString& staging, const Journal& j) {
    const QSet<QString> neu(j.neu.begin(), j.neu.end());
    const QString alt = staging + QLatin1Char('/') + kAlt;
    const QString neuOrdner = staging + QLatin1Char('/') + kNeu;
    for (const QString& n : j.weg) {
        const QString hier = ordner + QLatin1Char('/') + n;
        if (da(alt + QLatin1Char('/') + n) || !da(hier)) continue;
        if (neu.contains(n) && !da(neuOrdner + QLatin1Char('/') + n)) continue; // the new one already
        verschiebe(hier, alt + QLatin1Char('/') + n);
    }
    for (const QString& n : j.neu)
        if (da(neuOrdner + QLatin1Char('/') + n))
            verschiebe(neuOrdner + QLatin1Char('/') + n, ordner + QLatin1Char('/') + n);
    syncPfad(ordner);
}

void zuruecknehmen(const QString& ordner, const QString& staging, const Journal& j) {
    const QSet<QString> weg(j.weg.begin(), j.weg.end());
    const QString alt = staging + QLatin1Char('/') + kAlt;
    const QString neuOrdner = staging + QLatin1Char('/') + kNeu;
    for (auto i = j.neu.crbegin(); i != j.neu.crend(); ++i) {
        const QString hier = ordner + QLatin1Char('/') + *i;
        if (!da(hier) || da(neuOrdner + QLatin1Char('/') + *i)) continue;   // never moved in
        if (weg.contains(*i) && !da(alt + QLatin1Char('/') + *i)) continue; // still the old one
        verschiebe(hier, neuOrdner + QLatin1Char('/') + *i);
    }
    for (auto i = j.weg.crbegin(); i != j.weg.crend(); ++i)
        if (da(alt + QLatin1Char('/') + *i))
            verschiebe(alt + QLatin1Char('/') + *i, ordner + QLatin1Char('/') + *i);
    syncPfad(ordner);
}

// -1: another process holds it; otherwise the descriptor of the lock (or -2 when there is no lock file).
int sperren(const QString& staging, bool anlegen) {
    const int fd = ::open(nativ(staging + QLatin1Char('/') + kSperre).constData(),
                          O_RDWR | O_CLOEXEC | (anlegen ? O_CREAT : 0), 0600);
    if (fd < 0) return anlegen ? -1 : -2;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The files go before the journal, so that a kill meanwhile leaves a journal that says how it ended, or
// no journal and nothing to do.
void abbauen(const QString& staging, bool mitSchritt = true) {
    QDir(staging + QLatin1Char('/') + kNeu).removeRecursively();
    QDir(staging + QLatin1Char('/') + kAlt).removeRecursively();
    if (mitSchritt) schritt();
    QFile::remove(staging + QLatin1Char('/') + kJournal);
    QFile::remove(staging + QStringLiteral("/journal.neu"));
    QFile::remove(staging + QLatin1Char('/') + kSperre);
    QDir().rmdir(staging);
}

// Only what a change of ours keeps there: a folder of that prefix with anything else is not ours.
bool unserer(const QString& staging) {
    static const QStringList namen{kJournal, QStringLiteral("journal.neu"), kSperre, kNeu, kAlt};
    for (const QString& n :
         QDir(staging).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!namen.contains(n)) return false;
    return true;
}

} // namespace

void setzeSchrittHaken(std::function<void()> h) {
    haken() = std::move(h);
}

Wechsel::Wechsel(const QString& ordner, const QString& praefix)
    : m_ordner(QDir::cleanPath(QFileInfo(ordner).absoluteFilePath())) {
    QByteArray vorlage = nativ(m_ordner + QLatin1Char('/') + praefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(vorlage.data())) wirf(errno, QStringLiteral("cannot create a folder in %1").arg(m_ordner));
    m_staging = QFile::decodeName(vorlage);
    m_sperre = sperren(m_staging, true);
    if (m_sperre < 0 || !QDir().mkpath(neuOrdner())) {
        const int err = errno;
        QDir(m_staging).removeRecursively();
        wirf(err ? err : EIO, QStringLiteral("cannot create a folder in %1").arg(m_ordner));
    }
    try {
        schritt();
    } catch (...) {
        abbauen(m_staging, false);
        ::close(m_sperre);
        throw;
    }
}

Wechsel::~Wechsel() {
    if (!m_fertig) {
        Journal j;
        // A journal means files may have moved: the next start knows how to go on.
        if (!leseJournal(m_staging, j)) abbauen(m_staging, false);
    }
    if (m_sperre >= 0) ::close(m_sperre);
}

QString Wechsel::neuOrdner() const {
    return m_staging + QLatin1Char('/') + kNeu;
}

void Wechsel::einspielen(const QStringList& neu, const QStringList& auchWeg) {
    Journal j;
    j.zustand = kEinspielen;
    j.neu = neu;
    QSet<QString> weg;
    for (const QString& n : auchWeg)
        if (da(m_ordner + QLatin1Char('/') + n) && !weg.contains(n)) {
            weg.insert(n);
            j.weg << n;
        }
    for (const QString& n : neu) {
        // The new files reach the disk before the journal says they are complete.
        syncPfad(neuOrdner() + QLatin1Char('/') + n);
        for (const QString& endung :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString name = n + endung;
            if (da(m_ordner + QLatin1Char('/') + name) && !weg.contains(name)) {
                weg.insert(name);
                j.weg << name;
            }
        }
    }
    schritt();
    schreibeJournal(m_staging, j);
    try {
        schritt();
        fertigstellen(m_ordner, m_staging, j);
    } catch (...) {
        // Back as it was; should that fail too, the journal tells the next start to go on undoing.
        j.zustand = kZuruecknehmen;
        schreibeJournal(m_staging, j);
        zuruecknehmen(m_ordner, m_staging, j);
        j.zustand = kZurueck;
        schreibeJournal(m_staging, j);
        m_fertig = true;
        abbauen(m_staging);
        throw;
    }
    j.zustand = kFertig;
    schreibeJournal(m_staging, j);
    m_fertig = true;
    abbauen(m_staging);
    syncPfad(m_ordner);
}

QList<Aufgeraeumt> aufraeumen(const QString& ordner, const QString& praefix) {
    const QString basis = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath());
    QList<Aufgeraeumt> erledigt;
    const QStringList kandidaten = QDir(basis).entryList(
        {praefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : kandidaten) {
        const QString staging = basis + QLatin1Char('/') + name;
        if (!unserer(staging)) continue;
        const int sperre = sperren(staging, false);
        if (sperre == -1) continue; // a running change
        struct Freigabe {
            int fd;
            ~Freigabe() {
                if (fd >= 0) ::close(fd);
            }
        } freigabe{sperre};
        Journal j;
        Ausgang ausgang = Ausgang::Verworfen;
        if (leseJournal(staging, j)) {
            if (j.zustand == kEinspielen) {
                fertigstellen(basis, staging, j);
                j.zustand = kFertig;
                schreibeJournal(staging, j);
            } else if (j.zustand == kZuruecknehmen) {
                zuruecknehmen(basis, staging, j);
                j.zustand = kZurueck;
                schreibeJournal(staging, j);
            }
            ausgang = j.zustand == kFertig ? Ausgang::Fertiggestellt : Ausgang::Zurueckgenommen;
        } else if (!da(staging + QLatin1Char('/') + kNeu)) {
            // Stopped while clearing up after it had ended: nothing to tell.
            abbauen(staging);
            continue;
        }
        abbauen(staging);
        erledigt << Aufgeraeumt{staging, ausgang};
    }
    return erledigt;
}

} // namespace dateiwechsel
