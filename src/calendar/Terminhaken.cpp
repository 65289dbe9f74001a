/*
 * Keeps two tables in step with the scheduler's data: the user order a1termorder with the
 * resources, and the pending reminder rows of a1wterm with the events. Each task has a core that
 * takes its databases and throws db::Error or answers a count, and a wrapper that fetches the
 * program's databases and shows failures. The order is merged in memory and written only when it
 * differs. The reminders are deleted and rebuilt in one transaction, for which a series has to be
 * expanded to find its next reminder. The last function hands two of the wrappers to the hooks of
 * the main program.
 */
#include "calendar/Terminhaken.h"

#include "calendar/TerminSpeicher.h"
#include "calendar/Zeitregeln.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "core/Terminhaken.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/RowStream.h"
#include "platform/scheduler/Recurrence.h"
#include "platform/ui/Hourglass.h"

#include <QHash>
#include <QSet>

namespace kalender {

namespace {

// The defaulted comparison covers name, number and colour, so a resource that was only renamed or
// recoloured also counts as a difference and gets the order rewritten.
struct Reihe {
    QString name;
    qint64 nr = 0;
    qint64 farbe = 0;
    bool operator==(const Reihe&) const = default;
};

// The reminder of a series (first occurrence at clock `erster`): that of its first occurrence whose
// reminder is at or after `jetzt` (clock reading `jetztUhr`); invalid when the series has no such
// occurrence (it ended).
scheduler::ClockTime serienErinnerung(const scheduler::RecurrenceRule& regel, scheduler::Clock erster,
                                      scheduler::Clock dauer, int minuten, const QDateTime& jetzt,
                                      scheduler::Clock jetztUhr) {
    using namespace scheduler;
    // Clock counts seconds, so a lead of 15 minutes becomes 900; widening before the
    // multiplication keeps large leads from overflowing int.
    const Clock vorlauf = qint64(minuten) * 60;
    // A reminder's clock time lies within an hour of the occurrence's less the lead (a change of
    // clocks between them); hours away from now the clock readings decide without conversions.
    const Clock zweifel = 3 * 3600;
    // Occurrences starting about a lead after now; two days' margin.
    const Clock ab = jetztUhr + vorlauf - 2 * kDay;
    // The window grows only while nothing is found, so a daily series is settled within 40 days,
    // while a yearly one that is next due in 200 days needs the second pass. Each pass starts
    // again at `ab`; after about 109 years the search gives up.
    for (const int tage : {40, 400, 4000, 40000}) {
        ClockTime gefunden;
        // The callback cannot stop the expansion, it only ignores what follows the first hit. That
        // hit is the next reminder only as long as occurrences arrive in ascending order.
        expand(regel, erster, dauer, ab, ab + tage * kDay, [&](Clock c) {
            if (gefunden.isValid()) return;
            const Clock ungefaehr = c - vorlauf;
            if (ungefaehr < jetztUhr - zweifel) return;
            const ClockTime r = reminderFor(ClockTime::of(c), minuten);
            // With a lead of 15 minutes and now at 10:00, an occurrence at 10:10 gives 09:55,
            // which is near enough to be compared as a moment and is refused. The next day's 09:55
            // lies more than three hours ahead and is taken without that comparison.
            if (ungefaehr > jetztUhr + zweifel || r.moment() >= jetzt) gefunden = r;
        });
        if (gefunden.isValid()) return gefunden;
        // A series that has ended has no later occurrence either.
        if (regel.until.isValid() && toClock(regel.until.addDays(1)) < ab + tage * kDay) break;
    }
    return {};
}

// A clock reading `sekunden` after that of `jetzt`, as stored text: for the comparisons of stored
// texts that need no conversion (the hour a clock change shifts lies well inside).
QString uhrText(const QDateTime& jetzt, qint64 sekunden) {
    // `sekunden` may be negative: the rebuild asks for the texts three hours before and three
    // hours after now.
    return scheduler::ClockTime::atMoment(jetzt).addSecs(sekunden).text();
}

void meldeFehlendeReihenfolge() {
    MeldungsText = QStringLiteral("...die Benutzerreihenfolge wurde noch nicht festgelegt...\n\n") +
                   QStringLiteral("klicken Sie im Menü Diverses auf den Punkt\n\n") +
                   QStringLiteral(" Terminverwaltung - Benutzer\n\n") +
                   QStringLiteral("um dort die Benutzerreihenfolge festzulegen");
    ShowHinweis(MeldungsText);
}

} // namespace

// Merges two lists: resources already in the order keep their place, the rest follow by
// ResourceID. An order of 3, 1, 7 with the resources 1, 2, 3 becomes 3, 1, 2.
int folgeRessourcen(db::Database& reihenfolge, db::Database& termine) {
    // The inner block ends the reading stream before the same table is rewritten below.
    QList<Reihe> alt;
    {
        db::RowStream r(reihenfolge,
                        QStringLiteral("SELECT ResName, ResNr, ResFarbe FROM a1termorder ORDER BY rowid"));
        while (r.next())
            alt << Reihe{r.asString(0), r.asLargeInt(1), r.asLargeInt(2)};
    }
    QList<Reihe> ressourcen;
    QHash<qint64, int> nachNummer;
    {
        db::RowStream r(termine, QStringLiteral("SELECT ResourceName, ResourceID, ResourceColor FROM "
                                                "ResourcesDev1 ORDER BY ResourceID"));
        while (r.next()) {
            const Reihe z{r.asString(0), r.asLargeInt(1), r.asLargeInt(2)};
            // Of several rows with the same ResourceID the first one read counts, so `nachNummer`
            // leads to exactly one entry of `ressourcen`.
            if (nachNummer.contains(z.nr)) continue;
            nachNummer.insert(z.nr, int(ressourcen.size()));
            ressourcen << z;
        }
    }
    QList<Reihe> neu;
    QSet<qint64> genommen;
    for (const Reihe& a : alt) {
        const auto it = nachNummer.constFind(a.nr);
        // Drops order rows whose resource is gone, and repeated numbers after their first place.
        if (it == nachNummer.cend() || genommen.contains(a.nr)) continue;
        // Takes the resource's own record, not the old order row, so that a changed name or colour
        // is carried over.
        neu << ressourcen[*it];
        genommen.insert(a.nr);
    }
    for (const Reihe& z : ressourcen)
        if (!genommen.contains(z.nr)) neu << z;
    // Equal lists, two empty ones included, end here without a write transaction.
    if (neu == alt) return int(neu.size());

    // Deleting and refilling belong together: without the common transaction a failed insert would
    // leave the order empty or cut short.
    db::Database::Transaction tx(reihenfolge, true);
    reihenfolge.exec(QStringLiteral("DELETE FROM a1termorder"));
    const db::Database::InsertRest rest =
        reihenfolge.insertRest(QStringLiteral("a1termorder"), {"ResName", "ResNr", "ResFarbe"});
    db::WriteStatement einfuegen(
        reihenfolge,
        QStringLiteral("INSERT INTO a1termorder (ResName, ResNr, ResFarbe%1) VALUES (:n, :nr, :f%2)")
            .arg(rest.columns, rest.nulls));
    // The position is stored in no column. It is the insertion sequence, which the SELECT above
    // reads back through rowid, so this loop must run in list order.
    for (const Reihe& z : neu) {
        einfuegen.bind(QStringLiteral(":n"), z.name);
        einfuegen.bind(QStringLiteral(":nr"), z.nr);
        einfuegen.bind(QStringLiteral(":f"), z.farbe);
        einfuegen.run();
    }
    tx.commit();
    return int(neu.size());
}

bool folgeRessourcen() {
    try {
        folgeRessourcen(OffeneDatenbank("A1DAT"), OffeneDatenbank("ADRDAT"));
        return true;
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("Die Benutzerreihenfolge (a1termorder) konnte den Ressourcen nicht folgen."));
        return false;
    }
}

bool CheckTerminReihenfolge(db::Database& reihenfolge, db::Database& termine) {
    qint64 anzahl = 0;
    try {
        anzahl = reihenfolge.rowCount(QStringLiteral("a1termorder"));
        // Only an empty order is filled here; one that holds rows is accepted without comparing it
        // with the resources. The count stays 0 when there are no resources either, and the notice
        // follows.
        if (anzahl == 0) anzahl = folgeRessourcen(reihenfolge, termine);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Benutzerreihenfolge (a1termorder) kann nicht gelesen werden."));
        return false;
    }
    if (anzahl > 0) return true;
    meldeFehlendeReihenfolge();
    return false;
}

bool CheckTerminReihenfolge(QWidget*) {
    try {
        // The called overload reports its own database errors, so the catch here concerns only
        // fetching the two databases and no error is shown twice.
        return CheckTerminReihenfolge(OffeneDatenbank("A1DAT"), OffeneDatenbank("ADRDAT"));
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        return false;
    }
}

qint64 erinnerungenNeuAufbauen(db::Database& termine, const QDateTime& jetzt) {
    // Stored reminders a few hours either side of now are compared as moments; those further off
    // by their text alone.
    const QString grenze = uhrText(jetzt, -3 * 3600);
    const QString sicher = uhrText(jetzt, 3 * 3600);
    db::Database::Transaction tx(termine, true);
    termine.exec(QStringLiteral("DELETE FROM a1wterm WHERE COALESCE(TermA, '') = ''"));
    // Series are exempt from the lower limit because their stored ReminderDate may be long past
    // while a later occurrence still has a reminder to come. An empty or NULL ReminderDate
    // excludes both kinds.
    db::RowStream r(
        termine,
        QStringLiteral("SELECT ID, EventType, Start, Finish, ReminderDate, ReminderMinutesBeforeStart, "
                       "RecurrenceInfo FROM TerminDev1 WHERE ReminderDate > '' AND "
                       "(EventType = 1 OR ReminderDate >= :grenze)"));
    r.bind(QStringLiteral(":grenze"), grenze);
    const db::Database::InsertRest rest = termine.insertRest(QStringLiteral("a1wterm"), {"TLfdnr", "ADatum"});
    db::WriteStatement einfuegen(
        termine, QStringLiteral("INSERT INTO a1wterm (TLfdnr, ADatum%1) VALUES (:id, :datum%2)")
                     .arg(rest.columns, rest.nulls));
    qint64 zeilen = 0;
    // Series share few rules: each text is read once.
    QHash<QString, scheduler::RecurrenceRule> regeln;
    const scheduler::Clock jetztUhr = scheduler::ClockTime::atMoment(jetzt).clock();
    const auto schreibe = [&](qint64 id, const QString& datum) {
        einfuegen.bind(QStringLiteral(":id"), id);
        einfuegen.bind(QStringLiteral(":datum"), datum);
        einfuegen.run();
        ++zeilen;
    };
    while (r.next()) {
        const qint64 id = r.asLargeInt(0);
        // The query selects series by the literal 1, so kTypSerie has to stand for the same
        // number.
        if (r.asLargeInt(1) == kTypSerie) {
            const QString text = r.asString(6);
            auto it = regeln.find(text);
            if (it == regeln.end()) it = regeln.insert(text, scheduler::RecurrenceRule::parse(text));
            const scheduler::ClockTime start = scheduler::ClockTime::fromText(r.utf8(2));
            // A series with an unreadable rule or start falls through and is treated like a single
            // event, by its stored ReminderDate.
            if (it->isValid() && start.isValid()) {
                const scheduler::ClockTime ende = scheduler::ClockTime::fromText(r.utf8(3));
                const scheduler::Clock erster = start.clock();
                // An end that is missing or lies before the start counts as a duration of 0.
                const scheduler::Clock dauer =
                    ende.isValid() ? std::max<scheduler::Clock>(0, ende.clock() - erster) : 0;
                const scheduler::ClockTime e =
                    serienErinnerung(*it, erster, dauer, int(r.asLargeInt(5)), jetzt, jetztUhr);
                // A series without a further reminder gets no row; the `continue` keeps its old
                // ReminderDate from being considered instead.
                if (e.isValid()) schreibe(id, zeitText(e));
                continue;
            }
        }
        const QString datum = r.asString(4);
        // With now at 12:00, texts from 15:00 on are written as they are, those from 09:00 up to
        // 15:00 only if their moment is not past, and earlier ones not at all.
        if (datum >= sicher) {
            schreibe(id, datum);
        } else if (datum >= grenze) {
            const QDateTime m = scheduler::ClockTime::fromText(QStringView(datum)).moment();
            if (m.isValid() && m >= jetzt) schreibe(id, datum);
        }
    }
    tx.commit();
    return zeilen;
}

void LoadTerminErinnerungen(QWidget*) {
    db::Database* termine = db::Database::byAlias(QStringLiteral("ADRDAT"));
    if (!termine || !termine->isOpen()) return;
    if (!termine->tableExists(QStringLiteral("TerminDev1"))) {
        ShowHinweis(QStringLiteral("Datei TerminDev1 nicht gefunden"));
        return;
    }
    const db::ConnectionTarget ziel(*termine);
    // Read once before the work starts, so that every event is measured against the same moment.
    const QDateTime jetzt = zeitregeln::jetzt();
    ui::HourglassGuard sanduhr;
    try {
        // A connection of its own on a worker: the window keeps painting over a large table.
        db::onWorker(nullptr, [&](db::Progress*) {
            erinnerungenNeuAufbauen(*ziel.open(), jetzt);
            return db::WalkResult{};
        });
    } catch (const db::Error& e) {
        // Ends the hourglass before the message waits for the user.
        sanduhr.release();
        zeigeDbFehler(e, QStringLiteral("Die Erinnerungen der Termine konnten nicht neu aufgebaut werden."));
    }
}

void registriereTerminhaken() {
    terminhaken::setzeReihenfolgePruefung([](QWidget* owner) { return CheckTerminReihenfolge(owner); });
    terminhaken::setzeErinnerungsAufbau([](QWidget* owner) { LoadTerminErinnerungen(owner); });
}

} // namespace kalender
