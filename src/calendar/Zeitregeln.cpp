#include "calendar/Zeitregeln.h"

#include <atomic>

namespace zeitregeln {

namespace {

std::atomic<qint64> gUhr{0};
std::atomic<bool> gUhrGesetzt{false};

} // namespace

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

scheduler::ClockTime jetztUhrzeit() {
    return scheduler::ClockTime::atMoment(jetzt());
}

QDate heute() {
    return jetztUhrzeit().date();
}

void setzeUhr(const QDateTime& j) {
    // A clock time without zone is taken as the clock time it is.
    const QDateTime m = j.timeSpec() == Qt::LocalTime ? scheduler::ClockTime(j).moment() : j.toUTC();
    gUhr.store(m.toMSecsSinceEpoch());
    gUhrGesetzt.store(true);
}

void echteUhr() {
    gUhrGesetzt.store(false);
}

} // namespace zeitregeln
