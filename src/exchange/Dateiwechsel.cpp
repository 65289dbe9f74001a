#include "exchange/Dateiwechsel.h"

#include "platform/archive/Archive.h"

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
    // Each new file's identity as it stood in the staging folder (see dateiKennung()).
    QHash<QString, QString> kennung;
};

// A file's identity: inode, size and time of last change. A rename on the drive keeps all three, a
// different file (the old one, one made anew) differs in at least one. Empty when there is no file.
QString dateiKennung(const QString& p) {
    struct stat st;
    if (::lstat(nativ(p).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return QStringLiteral("%1:%2:%3.%4")
        .arg(qulonglong(st.st_ino))
        .arg(qlonglong(st.st_size))
        .arg(qlonglong(st.st_mtim.tv_sec))
        .arg(qlonglong(st.st_mtim.tv_nsec));
}

// A name the journal may hold: a path below the folder made of plain names (the archive's subfolders),
// never absolute, never "." or "..", never the staging folders themselves.
bool sichererName(const QString& n, const QString& praefix) {
    if (n.isEmpty() || n.contains(QLatin1Char('\\')) || n.contains(QChar(0))) return false;
    const QStringList teile = n.split(QLatin1Char('/'));
    for (const QString& t : teile)
        if (t.isEmpty() || t == QLatin1String(".") || t == QLatin1String("..")) return false;
    return praefix.isEmpty() || !teile.first().startsWith(praefix);
}

// The folders on the way to a name are real folders (or not there yet), not links that lead elsewhere.
bool ohneLinkAufDemWeg(const QString& basis, const QString& n) {
    const QStringList teile = n.split(QLatin1Char('/'));
    QString pfad = basis;
    for (qsizetype i = 0; i + 1 < teile.size(); ++i) {
        pfad += QLatin1Char('/') + teile[i];
        struct stat st;
        if (::lstat(nativ(pfad).constData(), &st) != 0) return true;
        if (!S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

// Written whole or not at all: under a passing name, synced, then renamed.
void schreibeJournal(const QString& staging, const Journal& j) {
    QJsonObject o;
    o.insert(QStringLiteral("zustand"), j.zustand);
    o.insert(QStringLiteral("weg"), QJsonArray::fromStringList(j.weg));
    o.insert(QStringLiteral("neu"), QJsonArray::fromStringList(j.neu));
    QJsonObject k;
    for (auto i = j.kennung.cbegin(); i != j.kennung.cend(); ++i)
        k.insert(i.key(), i.value());
    o.insert(QStringLiteral("kennung"), k);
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

enum class Gelesen { Keins, Gut, Unbrauchbar };

// Keins: the run stopped before its journal was written. Unbrauchbar: there is one, but it is cut
// short, damaged, or names what a journal of ours never names (`grund` says what).
Gelesen leseJournal(const QString& staging, const QString& praefix, Journal& j, QString* grund = nullptr) {
    const auto unbrauchbar = [&](const QString& warum) {
        if (grund) *grund = warum;
        return Gelesen::Unbrauchbar;
    };
    QFile f(staging + QLatin1Char('/') + kJournal);
    if (!f.open(QIODevice::ReadOnly)) {
        if (!da(f.fileName())) return Gelesen::Keins;
        return unbrauchbar(QStringLiteral("cannot read the journal: ") + f.errorString());
    }
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &fehler);
    if (fehler.error != QJsonParseError::NoError || !doc.isObject())
        return unbrauchbar(QStringLiteral("the journal is damaged: ") + fehler.errorString());
    const QJsonObject o = doc.object();
    j.zustand = o.value(QStringLiteral("zustand")).toString();
    if (j.zustand != kEinspielen && j.zustand != kZuruecknehmen && j.zustand != kFertig &&
        j.zustand != kZurueck)
        return unbrauchbar(QStringLiteral("the journal names no state of a change"));
    for (const auto& [feld, liste] :
         {std::pair{QStringLiteral("weg"), &j.weg}, {QStringLiteral("neu"), &j.neu}}) {
        if (!o.value(feld).isArray())
            return unbrauchbar(QStringLiteral("the journal has no list '%1'").arg(feld));
        for (const QJsonValue& v : o.value(feld).toArray()) {
            if (!v.isString() || !sichererName(v.toString(), praefix))
                return unbrauchbar(QStringLiteral("the journal names '%1', which is no file of the folder")
                                       .arg(v.isString() ? v.toString() : QStringLiteral("?")));
            *liste << v.toString();
        }
    }
    const QJsonObject k = o.value(QStringLiteral("kennung")).toObject();
    for (const QString& n : j.neu) {
        const QString id = k.value(n).toString();
        if (id.isEmpty())
            return unbrauchbar(QStringLiteral("the journal does not identify the new file %1").arg(n));
        j.kennung.insert(n, id);
    }
    return Gelesen::Gut;
}

// Whether the change can be finished from where it stands: each new file waits in the staging folder
// as itself, with no foreign file in its place, or already is the target. Moves nothing.
bool fertigMoeglich(const QString& ordner, const QString& staging, const Journal& j) {
    const QSet<QString> weg(j.weg.begin(), j.weg.end());
    const QString neuOrdner = staging + QLatin1Char('/') + kNeu;
    for (const QString& n : j.neu) {
        const QString hier = ordner + QLatin1Char('/') + n;
        if (da(neuOrdner + QLatin1Char('/') + n)) {
            if (dateiKennung(neuOrdner + QLatin1Char('/') + n) != j.kennung.value(n)) return false;
            if (da(hier) && !weg.contains(n)) return false;
        } else if (dateiKennung(hier) != j.kennung.value(n)) {
            return false;
        }
    }
    return true;
}

// Whether every old file set aside can go back without taking the place of a file that is not one of
// the change's new files. Moves nothing.
bool zurueckMoeglich(const QString& ordner, const QString& staging, const Journal& j) {
    const QString alt = staging + QLatin1Char('/') + kAlt;
    const QString neuOrdner = staging + QLatin1Char('/') + kNeu;
    for (const QString& n : j.weg) {
        const QString hier = ordner + QLatin1Char('/') + n;
        if (!da(alt + QLatin1Char('/') + n) || !da(hier)) continue;
        const bool unsere = j.kennung.contains(n) && !da(neuOrdner + QLatin1Char('/') + n) &&
                            dateiKennung(hier) == j.kennung.value(n);
        if (!unsere) return false;
    }
    return true;
}

bool wegeOhneLink(const QString& ordner, const QString& staging, const Journal& j) {
    for (const QString& basis :
         {ordner, staging + QLatin1Char('/') + kNeu, staging + QLatin1Char('/') + kAlt})
        for (const QStringList* liste : {&j.weg, &j.neu})
            for (const QString& n : *liste)
                if (!ohneLinkAufDemWeg(basis, n)) return false;
    return true;
}

// Each step may be repeated after a kill: what is done already is seen in the folders. Call only when
// fertigMoeglich() said yes.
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

// Call only when zurueckMoeglich() said yes: a new file goes back only when the target is that file.
void zuruecknehmen(const QString& ordner, const QString& staging, const Journal& j) {
    const QString alt = staging + QLatin1Char('/') + kAlt;
    const QString neuOrdner = staging + QLatin1Char('/') + kNeu;
    for (auto i = j.neu.crbegin(); i != j.neu.crend(); ++i) {
        const QString hier = ordner + QLatin1Char('/') + *i;
        if (da(neuOrdner + QLatin1Char('/') + *i) || dateiKennung(hier) != j.kennung.value(*i)) continue;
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

// Whether a running change holds the lock, without taking it: a change just being set up must not fail
// because someone looked.
bool gesperrt(const QString& staging) {
    const int fd = ::open(nativ(staging + QLatin1Char('/') + kSperre).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool belegt = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return belegt;
}

// The files go before the journal, so that a kill meanwhile leaves a journal that says how it ended, or
// no journal and nothing to do. Files that cannot go keep the journal for the next try.
void abbauen(const QString& staging, bool mitSchritt = true) {
    const bool neuWeg = QDir(staging + QLatin1Char('/') + kNeu).removeRecursively();
    const bool altWeg = QDir(staging + QLatin1Char('/') + kAlt).removeRecursively();
    if (!neuWeg || !altWeg) return;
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
    : m_ordner(QDir::cleanPath(QFileInfo(ordner).absoluteFilePath())), m_praefix(praefix) {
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
        if (leseJournal(m_staging, m_praefix, j) == Gelesen::Keins &&
            !da(m_staging + QLatin1Char('/') + kAlt))
            abbauen(m_staging, false);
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
        j.kennung.insert(n, dateiKennung(neuOrdner() + QLatin1Char('/') + n));
        if (j.kennung.value(n).isEmpty()) wirf(ENOENT, QStringLiteral("no new file %1").arg(n), n);
        for (const QString& endung :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString name = n + endung;
            if (da(m_ordner + QLatin1Char('/') + name) && !weg.contains(name)) {
                weg.insert(name);
                j.weg << name;
            }
        }
    }
    // Only names the next start would take from the journal.
    for (const QStringList* liste : {&j.weg, &j.neu})
        for (const QString& n : *liste)
            if (!sichererName(n, m_praefix))
                throw archive::Error(archive::Error::Kind::Unsafe,
                                     QStringLiteral("%1 is no file name of the folder").arg(n), 0, 0, n);
    if (!wegeOhneLink(m_ordner, m_staging, j))
        throw archive::Error(archive::Error::Kind::Unsafe, QStringLiteral("a folder on the way is a link"));
    schritt();
    schreibeJournal(m_staging, j);
    try {
        schritt();
        if (!fertigMoeglich(m_ordner, m_staging, j))
            throw archive::Error(archive::Error::Kind::Failed, QStringLiteral("the new files changed"));
        fertigstellen(m_ordner, m_staging, j);
    } catch (...) {
        // Back as it was; should that fail too, the journal tells the next start to go on undoing.
        j.zustand = kZuruecknehmen;
        schreibeJournal(m_staging, j);
        if (!zurueckMoeglich(m_ordner, m_staging, j))
            throw Unvertraut(m_staging,
                             QStringLiteral("an old file cannot go back: another file took its place"));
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
        QString grund;
        const Gelesen gelesen = leseJournal(staging, praefix, j, &grund);
        if (gelesen == Gelesen::Unbrauchbar) throw Unvertraut(staging, grund);
        if (gelesen == Gelesen::Keins) {
            // Old files go aside only after the journal: without it nobody can say where they belong.
            if (da(staging + QLatin1Char('/') + kAlt))
                throw Unvertraut(staging, QStringLiteral("old files sit aside, but the journal is missing"));
            const bool begonnen = da(staging + QLatin1Char('/') + kNeu);
            abbauen(staging);
            // Without new files it stopped while clearing up after it had ended: nothing to tell.
            if (begonnen) erledigt << Aufgeraeumt{staging, Ausgang::Verworfen};
            continue;
        }
        if (!wegeOhneLink(basis, staging, j))
            throw Unvertraut(staging, QStringLiteral("a folder on the way is a link"));
        if (j.zustand == kEinspielen && !fertigMoeglich(basis, staging, j)) {
            // A new file is missing or is not the one the run made: the old data come back whole.
            if (!zurueckMoeglich(basis, staging, j))
                throw Unvertraut(staging,
                                 QStringLiteral("new files are missing and an old file cannot go back"));
            j.zustand = kZuruecknehmen;
            schreibeJournal(staging, j);
        }
        if (j.zustand == kEinspielen) {
            fertigstellen(basis, staging, j);
            j.zustand = kFertig;
            schreibeJournal(staging, j);
        } else if (j.zustand == kZuruecknehmen) {
            if (!zurueckMoeglich(basis, staging, j))
                throw Unvertraut(staging,
                                 QStringLiteral("an old file cannot go back: another file took its place"));
            zuruecknehmen(basis, staging, j);
            j.zustand = kZurueck;
            schreibeJournal(staging, j);
        }
        abbauen(staging);
        erledigt << Aufgeraeumt{staging,
                                j.zustand == kFertig ? Ausgang::Fertiggestellt : Ausgang::Zurueckgenommen};
    }
    return erledigt;
}

QStringList laufende(const QString& ordner) {
    const QString basis = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath());
    QStringList belegt;
    for (const QString& name :
         QDir(basis).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString staging = basis + QLatin1Char('/') + name;
        if (da(staging + QLatin1Char('/') + kSperre) && unserer(staging) && gesperrt(staging))
            belegt << staging;
    }
    return belegt;
}

} // namespace dateiwechsel
