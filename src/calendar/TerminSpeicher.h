#pragma once
// The scheduler's store over the event table TerminDev1 and the resource table ResourcesDev1 of the
// shared database: every event property in the column of its name. A range read takes the single
// events that overlap the range and the series that reach into it, each through an index.
#include "platform/scheduler/Store.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>
#include <limits>
#include <memory>

namespace db {
class Database;
class RowStream;
} // namespace db

namespace kalender {

// How the event columns hold what the table has no column of its own for.
inline constexpr int kOptionGanztags = 1; // Options: an all-day event
inline constexpr int kTypSerie = 1;       // EventType: the first occurrence of a series

// A clock time as the columns store it ("yyyy-MM-ddTHH:mm:ss"): one the clocks skip is written as the
// time it means. scheduler::ClockTime::fromText reads it back.
QString zeitText(scheduler::ClockTime uhrzeit);

// Events from the rows of TerminDev1. Stored texts already turned into clock times are kept: each
// turn asks the system zone, and the view reads the same range again after every change.
class EreignisLeser {
public:
    // The events of a range (the range read below); `knapp`: only what the year view needs.
    // `abbruch` is asked now and then and ends the reading early. Throws db::Error.
    QList<scheduler::Event> bereich(db::Database& d, scheduler::ClockTime von, scheduler::ClockTime bis,
                                    bool knapp, const std::function<bool()>& abbruch = {});
    scheduler::Event ereignis(const db::RowStream& r, bool knapp);

private:
    void lies(const db::RowStream& r, bool knapp, scheduler::Event& e);
    static scheduler::ClockTime zeit(QByteArrayView text);
    // A text most rows share (the place, the rule): the last one read in its column is shared, not
    // decoded and stored again.
    QString geteilt(const db::RowStream& r, int spalte, int platz);
    QByteArray m_geteiltRoh[2];
    QString m_geteilt[2];
    // The events of the last range read, full and lean: the next range, mostly its neighbour, takes
    // about as many, and its list is made that large at once instead of growing by copies.
    qsizetype m_zuletzt[2] = {0, 0};
};

class TerminSpeicher : public scheduler::Store {
public:
    // `termine`: the database of TerminDev1 and ResourcesDev1. `reihenfolge`: the workstation's
    // database whose a1termorder gives the order of the resource columns; without it (or with an
    // empty order) the resources stand by their number.
    explicit TerminSpeicher(db::Database& termine, db::Database* reihenfolge = nullptr);

    QList<scheduler::Event> events(scheduler::ClockTime from, scheduler::ClockTime to) override;
    QList<scheduler::Resource> resources() override;
    qint64 insert(const scheduler::Event& e) override;
    bool update(const scheduler::Event& e) override;
    bool remove(qint64 id) override;
    QString lastError() const override { return m_fehler; }
    // Reads on a connection of its own to the same file, on the view's loading thread.
    std::unique_ptr<scheduler::RangeReader> rangeReader() override;

    // The range read, with the range bound as :von and :bis (stored clock times); `knapp`: only the
    // columns the year view needs.
    static QString bereichsAbfrage(bool knapp = false);
    // One event by its number; an event with id 0 when there is none.
    scheduler::Event event(qint64 id);

private:
    bool schreibe(const scheduler::Event& e, bool neu, qint64* id);

    db::Database& m_termine;
    db::Database* m_reihenfolge;
    QString m_fehler;
    EreignisLeser m_leser;
};

} // namespace kalender
