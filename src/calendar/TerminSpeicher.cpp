#include "calendar/TerminSpeicher.h"

#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/RowStream.h"
#include "platform/scheduler/Recurrence.h"

#include <QHash>

namespace kalender {

namespace {

// The columns an event is read from, in the order EreignisLeser::ereignis takes them; the lean
// reading of the year view stops after RecurrenceInfo.
const QString kSpalten = QStringLiteral(
    "ID, EventType, Start, Finish, Options, ResourceID, RecurrenceInfo, Caption, Location, Message, "
    "LabelColor, State, ReminderDate, ReminderMinutesBeforeStart");
const QString kKnappeSpalten =
    QStringLiteral("ID, EventType, Start, Finish, Options, ResourceID, RecurrenceInfo");

// Widths of the text columns; the table cuts longer texts when a row is posted, so does the store.
constexpr int kTextBreite = 255;

// Where the last occurrence of a series ends, as far as its rule says; invalid when it never ends.
// It only needs to be late enough: the range read skips series that ended before the range.
scheduler::ClockTime serienEnde(const scheduler::RecurrenceRule& regel, scheduler::ClockTime start,
                                scheduler::ClockTime ende) {
    const scheduler::Clock erster = start.clock();
    const scheduler::Clock dauer = std::max<scheduler::Clock>(0, ende.clock() - erster);
    if (regel.count > 0) {
        const QList<scheduler::Clock> alle = scheduler::occurrences(regel, erster, regel.count);
        if (!alle.isEmpty()) return scheduler::ClockTime::of(alle.last() + dauer);
    }
    if (regel.until.isValid())
        return scheduler::ClockTime::of(scheduler::toClock(regel.until.addDays(1)) + dauer);
    return {};
}

QVariant oderNull(scheduler::ClockTime t) {
    return t.isValid() ? QVariant(zeitText(t)) : QVariant();
}

} // namespace

QString zeitText(scheduler::ClockTime u) {
    return u.resolved().text();
}

TerminSpeicher::TerminSpeicher(db::Database& termine, db::Database* reihenfolge)
    : m_termine(termine), m_reihenfolge(reihenfolge) {}

scheduler::Event EreignisLeser::ereignis(const db::RowStream& r, bool knapp) {
    scheduler::Event e;
    lies(r, knapp, e);
    return e;
}

void EreignisLeser::lies(const db::RowStream& r, bool knapp, scheduler::Event& e) {
    e.id = r.asLargeInt(0);
    e.start = zeit(r.utf8(2));
    e.finish = zeit(r.utf8(3));
    if (!e.finish.isValid()) e.finish = e.start;
    e.allDay = (r.asLargeInt(4) & kOptionGanztags) != 0;
    e.resourceId = int(r.asLargeInt(5));
    // A series row without a rule is shown as the one event it describes.
    if (r.asLargeInt(1) == kTypSerie && !r.isNull(6)) {
        e.recurrence = geteilt(r, 6, 0);
        if (!e.recurrence.isEmpty()) e.type = scheduler::EventType::Pattern;
    }
    if (knapp) return;
    e.caption = r.asString(7);
    e.location = geteilt(r, 8, 1);
    e.message = r.asString(9);
    e.labelColor = int(r.asLargeInt(10));
    e.state = int(r.asLargeInt(11));
    e.reminderDate = zeit(r.utf8(12));
    e.reminderMinutesBeforeStart = int(r.asLargeInt(13));
}

scheduler::ClockTime EreignisLeser::zeit(QByteArrayView text) {
    return scheduler::ClockTime::fromText(text);
}

QString EreignisLeser::geteilt(const db::RowStream& r, int spalte, int platz) {
    const QByteArrayView roh = r.utf8(spalte);
    if (roh.isNull()) return {};
    QString& zuletzt = m_geteilt[platz];
    QByteArray& zuletztRoh = m_geteiltRoh[platz];
    if (zuletzt.isNull() || roh != QByteArrayView(zuletztRoh)) {
        zuletztRoh = roh.toByteArray();
        zuletzt = QString::fromUtf8(roh);
    }
    return zuletzt;
}

QList<scheduler::Event> EreignisLeser::bereich(db::Database& d, scheduler::ClockTime von,
                                               scheduler::ClockTime bis, bool knapp,
                                               const std::function<bool()>& abbruch) {
    QList<scheduler::Event> liste;
    qsizetype& zuletzt = m_zuletzt[knapp ? 1 : 0];
    liste.reserve(zuletzt + zuletzt / 8);
    db::RowStream r(d, TerminSpeicher::bereichsAbfrage(knapp));
    // The readings as they stand: a day starts at its midnight, also where the clocks skip it.
    r.bind(QStringLiteral(":von"), von.text());
    r.bind(QStringLiteral(":bis"), bis.text());
    for (int n = 1; r.next(); ++n) {
        if (abbruch && (n & 255) == 0 && abbruch()) return {};
        // Read into its place in the list: a month holds thousands, each moved would cost a copy.
        lies(r, knapp, liste.emplaceBack());
    }
    zuletzt = liste.size();
    return liste;
}

QString TerminSpeicher::bereichsAbfrage(bool knapp) {
    // Single events starting in the range, those that started before it and reach into it, and the
    // series that began before its end and have not ended before its start. The numbers come from
    // the indexes alone; the rows are then read in the order of the table, each page once, however
    // the events of a range lie scattered over it.
    return QStringLiteral("SELECT %1 FROM TerminDev1 WHERE ID IN ("
                          "SELECT ID FROM TerminDev1 WHERE Start >= :von AND Start < :bis "
                          "UNION ALL SELECT ID FROM TerminDev1 WHERE Finish > :von AND Start < :von "
                          "UNION ALL SELECT ID FROM TerminDev1 WHERE EventType = 1 AND Start < :bis) "
                          "AND (COALESCE(EventType, 0) <> 1 OR ActualFinish IS NULL OR ActualFinish = '' OR "
                          "ActualFinish > :von)")
        .arg(knapp ? kKnappeSpalten : kSpalten);
}

QList<scheduler::Event> TerminSpeicher::events(scheduler::ClockTime from, scheduler::ClockTime to) {
    m_fehler.clear();
    try {
        return m_leser.bereich(m_termine, from, to, false);
    } catch (const db::Error& e) {
        m_fehler = e.message();
    }
    return {};
}

namespace {

// The reading of the view's loading thread: a connection of its own, opened there at the first range.
class Bereichsleser : public scheduler::RangeReader {
public:
    Bereichsleser(const QString& datei, int warten) : m_datei(datei), m_warten(warten) {}

    QList<scheduler::Event> events(scheduler::ClockTime from, scheduler::ClockTime to, bool lean,
                                   const std::function<bool()>& stop, QString* error) override {
        try {
            if (!m_db) m_db = db::ConnectionTarget(m_datei, m_warten).open();
            // A long statement stops too when a newer step comes.
            db::CancelCheckScope abbrechen(stop);
            return m_leser.bereich(*m_db, from, to, lean, stop);
        } catch (const db::Error& e) {
            if (e.kind() != db::Error::Kind::Interrupted && error) *error = e.message();
        }
        return {};
    }

private:
    QString m_datei;
    int m_warten;
    std::unique_ptr<db::Database> m_db;
    EreignisLeser m_leser;
};

} // namespace

std::unique_ptr<scheduler::RangeReader> TerminSpeicher::rangeReader() {
    if (!m_termine.isOpen()) return nullptr;
    return std::make_unique<Bereichsleser>(m_termine.location(), m_termine.busyTimeout());
}

scheduler::Event TerminSpeicher::event(qint64 id) {
    try {
        db::RowStream r(m_termine, QStringLiteral("SELECT %1 FROM TerminDev1 WHERE ID = :id").arg(kSpalten));
        r.bind(QStringLiteral(":id"), id);
        if (r.next()) return m_leser.ereignis(r, false);
    } catch (const db::Error& e) {
        m_fehler = e.message();
    }
    return {};
}

QList<scheduler::Resource> TerminSpeicher::resources() {
    QList<scheduler::Resource> alle;
    try {
        db::RowStream r(m_termine, QStringLiteral("SELECT ResourceID, ResourceName, ResourceColor FROM "
                                                  "ResourcesDev1 ORDER BY ResourceID"));
        while (r.next())
            alle << scheduler::Resource{int(r.asLargeInt(0)), r.asString(1), int(r.asLargeInt(2))};
        if (!m_reihenfolge || !m_reihenfolge->tableExists(QStringLiteral("a1termorder"))) return alle;
        // The user's order first; resources it does not name yet follow by their number.
        QHash<int, int> platz;
        db::RowStream o(*m_reihenfolge, QStringLiteral("SELECT ResNr FROM a1termorder ORDER BY rowid"));
        while (o.next()) {
            const int nr = int(o.asLargeInt(0));
            if (!platz.contains(nr)) platz.insert(nr, int(platz.size()));
        }
        std::stable_sort(alle.begin(), alle.end(),
                         [&](const scheduler::Resource& a, const scheduler::Resource& b) {
                             return platz.value(a.id, INT_MAX) < platz.value(b.id, INT_MAX);
                         });
    } catch (const db::Error& e) {
        m_fehler = e.message();
    }
    return alle;
}

bool TerminSpeicher::schreibe(const scheduler::Event& e, bool neu, qint64* id) {
    m_fehler.clear();
    const scheduler::RecurrenceRule regel =
        e.recurrence.isEmpty() ? scheduler::RecurrenceRule() : scheduler::RecurrenceRule::parse(e.recurrence);
    const bool serie = regel.isValid();
    QVariantMap w{
        {QStringLiteral(":typ"), serie ? kTypSerie : 0},
        {QStringLiteral(":start"), oderNull(e.start)},
        {QStringLiteral(":ende"), oderNull(e.finish)},
        {QStringLiteral(":istart"), oderNull(e.start)},
        {QStringLiteral(":iende"),
         serie ? oderNull(serienEnde(regel, e.start, e.finish)) : oderNull(e.finish)},
        {QStringLiteral(":titel"), e.caption.left(kTextBreite)},
        {QStringLiteral(":ort"), e.location.left(kTextBreite)},
        {QStringLiteral(":text"), e.message},
        {QStringLiteral(":optionen"), e.allDay ? kOptionGanztags : 0},
        {QStringLiteral(":farbe"), e.labelColor},
        {QStringLiteral(":zustand"), e.state},
        {QStringLiteral(":ressource"), e.resourceId},
        {QStringLiteral(":regel"), serie ? QVariant(e.recurrence) : QVariant()},
        {QStringLiteral(":erinnerung"), oderNull(e.reminderDate)},
        {QStringLiteral(":vorlauf"), e.reminderMinutesBeforeStart},
    };
    try {
        if (neu) {
            const db::Database::InsertRest rest = m_termine.insertRest(
                QStringLiteral("TerminDev1"),
                {"EventType", "Start", "Finish", "ActualStart", "ActualFinish", "Caption", "Location",
                 "Message", "Options", "LabelColor", "State", "ResourceID", "RecurrenceIndex",
                 "RecurrenceInfo", "ReminderDate", "ReminderMinutesBeforeStart"});
            m_termine.exec(
                QStringLiteral(
                    "INSERT INTO TerminDev1 (EventType, Start, Finish, ActualStart, ActualFinish, Caption, "
                    "Location, Message, Options, LabelColor, State, ResourceID, RecurrenceIndex, "
                    "RecurrenceInfo, ReminderDate, ReminderMinutesBeforeStart%1) VALUES (:typ, :start, "
                    ":ende, "
                    ":istart, :iende, :titel, :ort, :text, :optionen, :farbe, :zustand, :ressource, -1, "
                    ":regel, :erinnerung, :vorlauf%2)")
                    .arg(rest.columns, rest.nulls),
                w);
            *id = m_termine.lastInsertId();
            return true;
        }
        w.insert(QStringLiteral(":id"), e.id);
        const int n = m_termine.exec(
            QStringLiteral(
                "UPDATE TerminDev1 SET EventType = :typ, Start = :start, Finish = :ende, "
                "ActualStart = :istart, ActualFinish = :iende, Caption = :titel, Location = :ort, "
                "Message = :text, Options = :optionen, LabelColor = :farbe, State = :zustand, "
                "ResourceID = :ressource, RecurrenceIndex = -1, RecurrenceInfo = :regel, "
                "ReminderDate = :erinnerung, ReminderMinutesBeforeStart = :vorlauf WHERE ID = :id"),
            w);
        if (n == 0) {
            // Deleted meanwhile on another workstation.
            m_fehler = QStringLiteral("no event with ID %1").arg(e.id);
            return false;
        }
        return true;
    } catch (const db::Error& err) {
        m_fehler = err.message();
        return false;
    }
}

qint64 TerminSpeicher::insert(const scheduler::Event& e) {
    qint64 id = 0;
    return schreibe(e, true, &id) ? id : 0;
}

bool TerminSpeicher::update(const scheduler::Event& e) {
    return schreibe(e, false, nullptr);
}

bool TerminSpeicher::remove(qint64 id) {
    m_fehler.clear();
    try {
        // Its reminder rows stay until the next rebuild. An event another workstation deleted first
        // is gone as asked.
        m_termine.exec(QStringLiteral("DELETE FROM TerminDev1 WHERE ID = :id"),
                       {{QStringLiteral(":id"), id}});
        return true;
    } catch (const db::Error& e) {
        m_fehler = e.message();
        return false;
    }
}

} // namespace kalender
