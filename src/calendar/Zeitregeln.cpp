#include "calendar/Zeitregeln.h"

#include <atomic>

namespace zeitregeln {

namespace {

std::atomic<qint64> gUhr{0};
std::atomic<bool> gUhrGesetzt{false};

} // namespace

// Every rule is scheduler::ClockTime's; these take and give the QDateTime of the dialogs.

QDateTime moment(const QDate& tag, const QTime& zeit) {
    return scheduler::ClockTime(tag, zeit.isValid() ? zeit : QTime(0, 0)).moment();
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
    return scheduler::ClockTime(tag, zeit.isValid() ? zeit : QTime(0, 0)).toDateTime();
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
    if (u.isNull() || !u.date().isValid()) return {};
    return scheduler::ClockTime(u).addRealSecs(sekunden).toDateTime();
}

QDateTime plusMinuten(const QDateTime& u, qint64 minuten) {
    return plusSekunden(u, minuten * 60);
}

qint64 sekundenZwischen(const QDateTime& a, const QDateTime& b) {
    return moment(a).secsTo(moment(b));
}

scheduler::ClockTime vorlauf(scheduler::ClockTime b, int betrag, int einheit) {
    switch (einheit) {
    case Tage:
        return scheduler::reminderFor(b, betrag * 1440);
    case Stunden:
        // Hours and minutes are real time, also a whole day of them.
        return b.addRealSecs(-3600LL * betrag);
    default:
        return b.addRealSecs(-60LL * betrag);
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
