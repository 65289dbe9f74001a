#include "calendar/Zeitregeln.h"

#include <atomic>
#include <optional>

namespace zeitregeln {

namespace {

// Offset of the system zone at a moment, in seconds.
int versatzBei(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
}

// Milliseconds since the epoch as if the clock time were UTC.
qint64 naiv(const QDate& tag, const QTime& zeit) {
    return QDateTime(tag, zeit, Qt::UTC).toMSecsSinceEpoch();
}

std::atomic<qint64> gUhr{0};
std::atomic<bool> gUhrGesetzt{false};

} // namespace

QDateTime moment(const QDate& tag, const QTime& zeit) {
    if (!tag.isValid()) return {};
    const QTime z = zeit.isValid() ? zeit : QTime(0, 0);
    const qint64 n = naiv(tag, z);
    // The offsets half a day either side cover every change of the zone's rules.
    const int vorher = versatzBei(n - 12 * 3600 * 1000LL);
    const int nachher = versatzBei(n + 12 * 3600 * 1000LL);
    std::optional<qint64> treffer;
    for (int v : {vorher, nachher}) {
        const qint64 m = n - v * 1000LL;
        if (versatzBei(m) != v) continue;
        // Two passes of the same clock time: the earlier (summer) one.
        if (!treffer || m < *treffer) treffer = m;
    }
    // Skipped: the offset before the gap, so the moment lies as far after the gap's start.
    const qint64 m = treffer ? *treffer : n - vorher * 1000LL;
    return QDateTime::fromMSecsSinceEpoch(m, Qt::UTC);
}

QDateTime moment(const QDateTime& uhrzeit) {
    if (uhrzeit.isNull() || !uhrzeit.date().isValid()) return {};
    return moment(uhrzeit.date(), uhrzeit.time());
}

QDateTime uhrzeit(const QDateTime& m) {
    if (!m.isValid()) return {};
    return QDateTime::fromMSecsSinceEpoch(m.toMSecsSinceEpoch(), Qt::LocalTime);
}

QDateTime gueltig(const QDate& tag, const QTime& zeit) {
    return uhrzeit(moment(tag, zeit));
}

QDateTime gueltig(const QDateTime& u) {
    if (u.isNull() || !u.date().isValid()) return {};
    return gueltig(u.date(), u.time());
}

QDateTime plusTage(const QDateTime& u, int tage) {
    if (u.isNull() || !u.date().isValid()) return {};
    return gueltig(u.date().addDays(tage), u.time());
}

QDateTime plusSekunden(const QDateTime& u, qint64 sekunden) {
    const QDateTime m = moment(u);
    if (!m.isValid()) return {};
    return uhrzeit(m.addSecs(sekunden));
}

QDateTime plusMinuten(const QDateTime& u, qint64 minuten) {
    return plusSekunden(u, minuten * 60);
}

qint64 sekundenZwischen(const QDateTime& a, const QDateTime& b) {
    return moment(a).secsTo(moment(b));
}

QDateTime vorlauf(const QDateTime& beginn, int betrag, int einheit) {
    switch (einheit) {
    case Tage:
        return plusTage(beginn, -betrag);
    case Stunden:
        return plusMinuten(beginn, -60LL * betrag);
    default:
        return plusMinuten(beginn, -qint64(betrag));
    }
}

QDateTime jetzt() {
    if (gUhrGesetzt.load()) return QDateTime::fromMSecsSinceEpoch(gUhr.load(), Qt::UTC);
    return QDateTime::currentDateTimeUtc();
}

QDateTime jetztUhrzeit() {
    return uhrzeit(jetzt());
}

QDate heute() {
    return jetztUhrzeit().date();
}

int vergleiche(const QDateTime& a, const QDateTime& b) {
    const QDateTime ma = moment(a), mb = moment(b);
    return ma < mb ? -1 : (mb < ma ? 1 : 0);
}

bool nichtVorJetzt(const QDateTime& u) {
    const QDateTime m = moment(u);
    return m.isValid() && m >= jetzt();
}

void setzeUhr(const QDateTime& j) {
    // A clock time without zone is taken as the clock time it is.
    const QDateTime m = j.timeSpec() == Qt::LocalTime ? moment(j) : j.toUTC();
    gUhr.store(m.toMSecsSinceEpoch());
    gUhrGesetzt.store(true);
}

void echteUhr() {
    gUhrGesetzt.store(false);
}

} // namespace zeitregeln
