/*
 * Checks what was typed for a task, builds the SQL for Aufgabe1 and its reminder rows in a1wterm,
 * and runs it on the connection the caller passes in. pruefe turns dates and times into the
 * ordered pair that speichere expects as start and end. Saving and both ways of deleting pick the
 * reminder row through the same statement, so they agree on which one belongs to a task. No state
 * is kept between calls; the tie between the two tables is the task's Lfdnr, held in TLfdnr.
 */
#include "calendar/Aufgaben.h"

#include "calendar/TerminSpeichern.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/scheduler/Recurrence.h"

#include <QVariantList>

#include <algorithm>
#include <utility>

namespace aufgaben {

namespace {

// Batch size that loescheAlle hands to db::inBatches; both DELETEs of a batch are built from the
// same keys.
constexpr int kStapel = 2000;
const QString kErinnerungen = QStringLiteral("a1wterm");

// The first "A" row of each task among `keys`, in table order.
QString ersteErinnerungen(std::span<const qint64> keys) {
    // GROUP BY with MIN(rowid) yields one row per task: with "A" rows 5 and 9 for the same TLfdnr,
    // only 5 is deleted. The origin test sits inside the subquery, so a row of another origin with
    // a lower rowid is not chosen in its place. A task without an "A" row forms no group and loses
    // nothing.
    return QStringLiteral("DELETE FROM a1wterm WHERE rowid IN (SELECT MIN(rowid) FROM a1wterm WHERE "
                          "TermA = 'A' AND ") +
           db::inKeys(QStringLiteral("TLfdnr"), keys) + QStringLiteral(" GROUP BY TLfdnr)");
}

} // namespace

Vorschlag vorschlag(const QDate& tag, const QTime& jetzt) {
    // 09:47 gives a start of 09:30 and an end of 10:00. An invalid time has hour -1, which makes
    // the start invalid too.
    const QTime start(jetzt.hour(), jetzt.minute() >= 30 ? 30 : 0);
    // Clock time, not real time: the proposal is what the user reads on the clock.
    const scheduler::ClockTime ende = scheduler::ClockTime(tag, start).addSecs(30 * 60);
    // Positional, following the members of Vorschlag: both dates first, then both times.
    return {tag, ende.date(), start, ende.time()};
}

// Either output pointer may be null when only the verdict is wanted. On any result but Ok the
// targets are left untouched.
Pruefung pruefe(const QString& text, const Zeiten& e, scheduler::ClockTime* start,
                scheduler::ClockTime* ende) {
    if (text.isEmpty()) return Pruefung::TextLeer;
    if (!e.anfangsdatum.isValid()) return Pruefung::AnfangsdatumUngueltig;
    if (!e.enddatum.isValid()) return Pruefung::EnddatumUngueltig;
    // An invalid time counts as midnight and is no error. Resolving comes before the comparison,
    // so order and equality are judged on the times that get stored.
    scheduler::ClockTime s =
        scheduler::ClockTime(e.anfangsdatum, e.anfangszeit.isValid() ? e.anfangszeit : QTime(0, 0))
            .resolved();
    scheduler::ClockTime z =
        scheduler::ClockTime(e.enddatum, e.endzeit.isValid() ? e.endzeit : QTime(0, 0)).resolved();
    // Start and end are ordered as a whole: a task over midnight keeps its times.
    if (s.moment() > z.moment()) std::swap(s, z);
    // After the exchange this is the only case left to refuse; two different entries that resolve
    // to the same moment end here as well.
    if (s.moment() == z.moment()) return Pruefung::Gleich;
    // The exchanged values go out: a start of 10 March 18:00 with an end of 9 March 08:00 comes
    // back as 9 March 08:00 to 10 March 18:00.
    if (start) *start = s;
    if (ende) *ende = z;
    return Pruefung::Ok;
}

// `neu` changes the wording for an empty text only. Ok has no message and gives a null string.
QString meldung(Pruefung p, bool neu) {
    switch (p) {
    case Pruefung::TextLeer:
        return neu ? QStringLiteral("...eine Aufgabe muß eingetragen werden...")
                   : QStringLiteral("Eine Aufgabe muß eingetragen werden.");
    case Pruefung::AnfangsdatumUngueltig:
        return QStringLiteral("Anfangsdatum ist ungültig.");
    case Pruefung::EnddatumUngueltig:
        return QStringLiteral("Enddatum ist ungültig.");
    case Pruefung::Gleich:
        return QStringLiteral("Terminanfang und Terminende sind gleich\nund wird aus diesem Grund nicht "
                              "gespeichert!");
    case Pruefung::Ok:
        break;
    }
    return QString();
}

// " 45 " gives 45, "-3" gives 0 and "45%" gives 0, because the whole trimmed text must be a
// number. Clamping happens in 64 bits before the cast to int, so 5000000000 becomes 100 instead of
// wrapping.
int fortschritt(const QString& text, bool fertig) {
    if (fertig) return 100;
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? int(std::clamp<qlonglong>(v, 0, 100)) : 0;
}

QStringList prioritaeten() {
    return {QStringLiteral("ohne"),   QStringLiteral("sehr niedrig"), QStringLiteral("niedrig"),
            QStringLiteral("mittel"), QStringLiteral("hoch"),         QStringLiteral("sehr hoch")};
}

// The text itself is stored in Status, not its position; "fertig" must stay the same word that
// erledigt writes.
QStringList stati() {
    return {QStringLiteral("ohne"),   QStringLiteral("offen"),      QStringLiteral("in Arbeit"),
            QStringLiteral("fertig"), QStringLiteral("verschoben"), QStringLiteral("abgebrochen")};
}

qint64 speichere(db::Database& adrdat, const Aufgabe& a, qint64 lfdnr) {
    db::Database::Transaction tx(adrdat, true);
    // One set of values serves both the INSERT and the UPDATE; :lfdnr is added only for the
    // latter. An invalid start or end is stored as NULL.
    QVariantMap w{{QStringLiteral(":start"), a.start.isValid() ? QVariant(a.start.text()) : QVariant()},
                  {QStringLiteral(":ende"), a.ende.isValid() ? QVariant(a.ende.text()) : QVariant()},
                  {QStringLiteral(":text"), a.text},
                  {QStringLiteral(":notiz"), a.notiz},
                  {QStringLiteral(":bearbeiter"), a.bearbeiter},
                  {QStringLiteral(":alarm"), a.alarm},
                  {QStringLiteral(":prio"), a.prio},
                  {QStringLiteral(":status"), a.status},
                  {QStringLiteral(":woz"), a.woZeigen},
                  {QStringLiteral(":kdnr"), a.kdNr},
                  {QStringLiteral(":kddat"), a.kdDat},
                  {QStringLiteral(":fortschritt"), a.fortschritt},
                  {QStringLiteral(":azeit"), a.alarm ? a.vorlaufBetrag : 0},
                  {QStringLiteral(":azet"), a.alarm ? a.vorlaufEinheit : 0}};
    if (lfdnr == 0) {
        // These names repeat the column list of the INSERT below, and the rest's columns and nulls
        // are appended to it. A new column has to be added in both places, with its value in the
        // map and in the UPDATE.
        const db::Database::InsertRest rest =
            adrdat.insertRest(QStringLiteral("Aufgabe1"),
                              {"Startzeit", "Endzeit", "Aufgabe", "TextM", "Bearbeiter", "Alarm", "Prio",
                               "Status", "TAwoz", "KdNr", "KdDat", "Fortschritt", "AZeit", "AZEt"});
        adrdat.exec(
            QStringLiteral("INSERT INTO Aufgabe1 (Startzeit, Endzeit, Aufgabe, TextM, Bearbeiter, Alarm, "
                           "Prio, Status, TAwoz, KdNr, KdDat, Fortschritt, AZeit, AZEt%1) VALUES (:start, "
                           ":ende, :text, :notiz, :bearbeiter, :alarm, :prio, :status, :woz, :kdnr, "
                           ":kddat, :fortschritt, :azeit, :azet%2)")
                .arg(rest.columns, rest.nulls),
            w);
        // Must be read before the reminder is inserted, since that INSERT sets a new last id; the
        // reminder needs the task's number for TLfdnr.
        lfdnr = adrdat.lastInsertId();
    } else {
        w.insert(QStringLiteral(":lfdnr"), lfdnr);
        const int n = adrdat.exec(
            QStringLiteral(
                "UPDATE Aufgabe1 SET Startzeit = :start, Endzeit = :ende, Aufgabe = :text, TextM = "
                ":notiz, Bearbeiter = :bearbeiter, Alarm = :alarm, Prio = :prio, Status = :status, "
                "TAwoz = :woz, KdNr = :kdnr, KdDat = :kddat, Fortschritt = :fortschritt, AZeit = "
                ":azeit, AZEt = :azet WHERE Lfdnr = :lfdnr"),
            w);
        // Another workstation deleted the task meanwhile: nothing is written, no other task changes.
        if (n == 0) return 0;
        // The old reminder goes before the new one is written, so repeated changes do not pile up
        // rows. The answer is ignored: a task that had none simply gets its first.
        if (a.alarm) loescheErinnerung(adrdat, lfdnr);
    }
    if (a.alarm) {
        const db::Database::InsertRest rest =
            adrdat.insertRest(QStringLiteral("a1wterm"), {"TLfdnr", "ADatum", "Tawoz", "AZeigen", "TermA"});
        // 'A' is the mark ersteErinnerungen looks for; a row written without it would not be found
        // by a later change or delete. The due time is worked out from the task's start and the
        // lead.
        adrdat.exec(
            QStringLiteral("INSERT INTO a1wterm (TLfdnr, ADatum, Tawoz, AZeigen, TermA%1) VALUES (:t, :d, "
                           ":w, :z, 'A'%2)")
                .arg(rest.columns, rest.nulls),
            {{QStringLiteral(":t"), lfdnr},
             {QStringLiteral(":d"),
              terminspeichern::faelligAm(a.start, a.vorlaufBetrag, a.vorlaufEinheit).text()},
             {QStringLiteral(":w"), a.woZeigen},
             {QStringLiteral(":z"), terminspeichern::anzeigeFuer(a.woZeigen, a.bearbeiter)}});
    }
    tx.commit();
    return lfdnr;
}

bool loescheErinnerung(db::Database& adrdat, qint64 lfdnr) {
    const qint64 k[] = {lfdnr};
    return adrdat.exec(ersteErinnerungen(k)) > 0;
}

void loesche(db::Database& adrdat, qint64 lfdnr) {
    db::Database::Transaction tx(adrdat, true);
    // The answer does not matter here: a task without a reminder is deleted all the same.
    loescheErinnerung(adrdat, lfdnr);
    adrdat.exec(QStringLiteral("DELETE FROM Aufgabe1 WHERE Lfdnr = :n"), {{QStringLiteral(":n"), lfdnr}});
    tx.commit();
}

db::WalkResult loescheAlle(db::Database& adrdat, const std::vector<qint64>& lfdnrs,
                           db::Progress* fortschritt) {
    return db::inBatches(lfdnrs, kStapel, fortschritt, &adrdat, [&](db::Batch& b) {
        // This count is dropped; the batch reports deleted tasks only. Three keys of which one
        // task is already gone give 2, however many reminders went.
        adrdat.exec(ersteErinnerungen(b.keys));
        // Tasks another workstation deleted meanwhile count as skipped.
        return qint64(adrdat.exec(QStringLiteral("DELETE FROM Aufgabe1 WHERE ") +
                                  db::inKeys(QStringLiteral("Lfdnr"), b.keys)));
    });
}

// When the row no longer exists the WHERE matches nothing and the call ends silently.
void erledigt(db::Database& adrdat, qint64 lfdnr) {
    adrdat.exec(QStringLiteral("UPDATE Aufgabe1 SET Status = 'fertig', Fortschritt = 100 WHERE Lfdnr = :n"),
                {{QStringLiteral(":n"), lfdnr}});
}

QStringList suchFelder() {
    return {QStringLiteral("Priorität"), QStringLiteral("Status"), QStringLiteral("Aufgabe"),
            QStringLiteral("Kundennr."), QStringLiteral("Bearbeiter")};
}

// The positions must match suchFelder, and the bound 5 must follow the length of the array.
QString suchSpalte(int index) {
    static const char* const kSpalten[] = {"Prio", "Status", "Aufgabe", "KdNr", "Bearbeiter"};
    return index >= 0 && index < 5 ? QLatin1String(kSpalten[index]) : QString();
}

// An unknown field or empty value ends before any query. The column name comes from the fixed list
// and is quoted into the statement, while the value is bound. Without a matching row the scalar is
// invalid, which becomes 0.
qint64 suche(db::Database& adrdat, int feld, const QString& wert) {
    const QString spalte = suchSpalte(feld);
    if (spalte.isEmpty() || wert.isEmpty()) return 0;
    const QVariant k = adrdat.scalar(QStringLiteral("SELECT Lfdnr FROM Aufgabe1 WHERE ") +
                                         db::likeCondition(db::quoteName(spalte), QStringLiteral(":w")) +
                                         QStringLiteral(" ORDER BY rowid LIMIT 1"),
                                     {{QStringLiteral(":w"), db::likeStartsWith(wert)}});
    return k.isValid() ? k.toLongLong() : 0;
}

// A column name cannot be bound as a parameter, so it is checked against this list, with letter
// case counting. Prio descending gives "Prio DESC, Lfdnr"; an unknown name gives Startzeit
// ascending even when descending was asked for. Lfdnr at the end keeps tasks with equal values in
// a fixed order.
QString druckSql(const QString& feld, bool absteigend) {
    static const QStringList spalten{
        QStringLiteral("Lfdnr"),   QStringLiteral("Startzeit"), QStringLiteral("Endzeit"),
        QStringLiteral("Aufgabe"), QStringLiteral("TextM"),     QStringLiteral("Bearbeiter"),
        QStringLiteral("Prio"),    QStringLiteral("Status"),    QStringLiteral("Fortschritt"),
        QStringLiteral("Alarm"),   QStringLiteral("AZeit"),     QStringLiteral("AZEt"),
        QStringLiteral("TAwoz"),   QStringLiteral("KdNr"),      QStringLiteral("KdDat")};
    const bool bekannt = spalten.contains(feld);
    return QStringLiteral("SELECT * FROM Aufgabe1 ORDER BY ") +
           db::quoteName(bekannt ? feld : QStringLiteral("Startzeit")) +
           (bekannt && absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
           QStringLiteral(", Lfdnr");
}

} // namespace aufgaben
