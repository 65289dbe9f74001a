/*
 * Turns the entries of an appointment form into stored rows. pruefe puts dates and times in order
 * and fills a Zeitraum, from which speichere writes one a1term row for each day and, with an
 * alarm, one a1wterm row beside it. speichereKontakttermin writes a single TerminMain row instead.
 * Both make the optional check for a taken start inside their own write transaction and stamp the
 * customer's last visit only after the commit. kunde finds the address number such a stamp needs
 * from a customer number.
 */
#include "calendar/TerminSpeichern.h"

#include "calendar/Zeitregeln.h"
#include "core/Kundennummer.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/text/ValueText.h"

#include <QStringList>
#include <QVariantList>
#include <utility>

namespace terminspeichern {

namespace {

const QString kTermine = QStringLiteral("a1term");
const QString kErinnerungen = QStringLiteral("a1wterm");
const QString kKontakttermine = QStringLiteral("TerminMain");

// A time to the whole second: the stored form, and what the slot check compares.
QTime ganzeSekunde(const QTime& t) {
    // An invalid time counts as midnight, and milliseconds fall away: 08:15:30.500 becomes
    // 08:15:30.
    const QTime z = t.isValid() ? t : QTime(0, 0);
    return QTime(z.hour(), z.minute(), z.second());
}

// Left unresolved on purpose of the day arithmetic in speichere: the entered clock time has to
// survive until each day is resolved by itself.
scheduler::ClockTime uhr(const QDate& tag, const QTime& zeit) {
    return scheduler::ClockTime(tag, ganzeSekunde(zeit));
}

// The text a1term, a1wterm and TerminMain hold: a skipped time becomes the time it means.
QString gespeichert(scheduler::ClockTime u) {
    // startBelegt compares stored texts for equality, so a start has to be searched for in the
    // same resolved form in which it is written.
    return u.resolved().text();
}

// The last visit is stamped only after the appointment is stored; a failing stamp must not hide that.
void stempeln(const LetzterBesuch& b) {
    // An appointment without a linked address is normal and simply gets no stamp.
    if (!b.adressen || b.lfdnr <= 0 || b.datei.isEmpty()) return;
    setzeLetztenBesuch(*b.adressen, b.datei, b.lfdnr);
}

} // namespace

// The first failing check decides the answer: the reason, then the start date, the end date and
// last the equal moments. The Zeitraum is written only on Ok; on any other answer the caller's
// object keeps its old content.
Pruefung pruefe(const QString& grund, const Zeiten& e, Zeitraum* zeitraum) {
    if (grund.isEmpty()) return Pruefung::GrundLeer;
    QDate von = e.anfangsdatum, bis = e.enddatum;
    QTime ab = ganzeSekunde(e.anfangszeit), an = ganzeSekunde(e.endzeit);
    // Start never lies after end: dates and times are put in order each on their own.
    if (von.isValid() && bis.isValid() && von > bis) std::swap(von, bis);
    // From 10 May 14:00 to 12 May 09:00 the dates stay and the times change places, which gives
    // 09:00 to 14:00 on each of the three days.
    if (ab > an) std::swap(ab, an);
    if (!von.isValid()) return Pruefung::AnfangsdatumUngueltig;
    if (!bis.isValid()) return Pruefung::EnddatumUngueltig;
    Zeitraum z;
    z.start = uhr(von, ab);
    z.ende = uhr(bis, an);
    // The end time on the first day. speichere moves this value on day by day, while ende is the
    // end of the last day.
    z.endeErsterTag = uhr(von, an);
    // Both ends count: 10 to 12 May is a distance of 2 and gives 3 days, a single day gives 1.
    z.tage = int(von.daysTo(bis)) + 1;
    // The same moment: 02:30 and 03:30 on the day the clock skips an hour are one.
    if (z.start.moment() == z.ende.moment()) return Pruefung::Gleich;
    if (zeitraum) *zeitraum = z;
    return Pruefung::Ok;
}

QString meldung(Pruefung p) {
    switch (p) {
    case Pruefung::GrundLeer:
        return QStringLiteral("...ein Grund muß eingetragen werden...");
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
    // Ok has nothing to report and gives an empty text.
    return {};
}

QString belegtMeldung(scheduler::ClockTime start) {
    return QStringLiteral("Der Termin ") + text::dateTime(start.toDateTime()) +
           QStringLiteral(" ist schon belegt");
}

// The number is the choice plus one, so that 0 is left for no reminder. A choice outside 0 to 2,
// such as -1, switches both flags off.
Erinnerung erinnerungFuer(int auswahl) {
    switch (auswahl) {
    case 0:
        return {true, true, 1};
    case 1:
        return {true, false, 2};
    case 2:
        return {false, true, 3};
    default:
        return {false, false, 0};
    }
}

// The comparison is exact: "Alle" becomes an empty user, "alle" would be kept as a name.
QString benutzerWert(const QString& bearbeiterText) {
    return bearbeiterText == QLatin1String("Alle") ? QString() : bearbeiterText;
}

// The amount is widened before it is multiplied: 2,000,000 days are 2,880,000,000 minutes, more
// than a 32-bit int holds. An unknown unit gives 0.
qint64 vorlaufMinuten(int betrag, int einheit) {
    switch (einheit) {
    case zeitregeln::Minuten:
        return betrag;
    case zeitregeln::Stunden:
        return qint64(betrag) * 60;
    case zeitregeln::Tage:
        return qint64(betrag) * 24 * 60;
    default:
        return 0;
    }
}

// An unknown unit counts as a lead of 0 minutes, so the reminder falls due at the start itself.
// Seconds are cut off: 15 minutes before 08:15:30 is stored as 08:00:00. An invalid result is
// passed on as an invalid time.
scheduler::ClockTime faelligAm(scheduler::ClockTime start, int betrag, int einheit) {
    const bool bekannt = einheit >= zeitregeln::Minuten && einheit <= zeitregeln::Tage;
    const scheduler::ClockTime f =
        zeitregeln::vorlauf(start, bekannt ? betrag : 0, bekannt ? einheit : zeitregeln::Minuten);
    if (!f.isValid()) return {};
    return scheduler::ClockTime(f.date(), QTime(f.time().hour(), f.time().minute()));
}

QString anzeigeFuer(int woZeigen, const QString& benutzer) {
    // Shown on the current computer only: the standard alarm tone's text, which is empty.
    return woZeigen == 1 ? benutzer : QString();
}

// Only an identical start counts as taken, not an overlap: a row from 09:00 to 10:00 does not
// block 09:30. The query selects a constant, so a valid value means that a row was found.
bool startBelegt(db::Database& d, const QString& tabelle, const QString& spalte, scheduler::ClockTime start) {
    return d
        .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :s LIMIT 1")
                    .arg(db::quoteName(tabelle), db::quoteName(spalte)),
                {{QStringLiteral(":s"), gespeichert(start)}})
        .isValid();
}

Ergebnis speichere(db::Database& adrdat, const Termin& t, const Zeitraum& z, bool startEinmal,
                   const LetzterBesuch& besuch) {
    Ergebnis e;
    {
        // The check and all rows of a span share this transaction, and the commit comes after the
        // last day, so no part of a span is committed alone.
        db::Database::Transaction tx(adrdat, true);
        // Only the first day's start is checked, also for a span.
        if (startEinmal && startBelegt(adrdat, kTermine, QStringLiteral("Starttime"), z.start)) {
            // Nothing has been written yet; the caller gets an empty number list, and the last
            // visit is not stamped.
            e.belegt = true;
            return e;
        }
        // Without an alarm the lead is stored as 0 and no a1wterm row is written, whatever lead
        // the caller passed.
        const bool alarm = t.erinnerung.alarm;
        QStringList felder{QStringLiteral("Starttime"), QStringLiteral("Endtime"), QStringLiteral("Subject"),
                           QStringLiteral("Notes"),     QStringLiteral("Color"),   QStringLiteral("Image"),
                           QStringLiteral("Caption"),   QStringLiteral("User"),    QStringLiteral("Art"),
                           QStringLiteral("Alarm"),     QStringLiteral("TermA"),   QStringLiteral("TPrio"),
                           QStringLiteral("TSta"),      QStringLiteral("TAwoz"),   QStringLiteral("AlZei"),
                           QStringLiteral("THe"),       QStringLiteral("KdNr"),    QStringLiteral("KdDat"),
                           QStringLiteral("AArt"),      QStringLiteral("TE"),      QStringLiteral("AZeit"),
                           QStringLiteral("AZEt"),      QStringLiteral("Serie")};
        // The values that are the same on every day, in the order of felder after Starttime and
        // Endtime. A new column must be added at the same place in both lists. The closing 0 for
        // Serie is replaced once the row number is known.
        QVariantList feste{t.grund,
                           t.notizen,
                           t.farbe,
                           0,
                           true,
                           t.benutzer,
                           t.art,
                           alarm,
                           t.herkunft,
                           t.prioritaet,
                           t.status,
                           t.woZeigen,
                           t.erinnerung.alZei,
                           false,
                           t.kdNr,
                           t.kdDat,
                           t.erinnerung.aArt,
                           t.erledigt,
                           alarm ? t.vorlaufBetrag : 0,
                           alarm ? t.vorlaufEinheit : 0,
                           0};
        // Without a resource both columns are left out of the insert instead of being written
        // empty.
        if (t.ressourceGefunden) {
            felder << QStringLiteral("ResNr") << QStringLiteral("ResName");
            feste << t.resNr << t.resName;
        }
        db::RowAppender termine(adrdat, kTermine, felder);
        db::RowAppender erinnerungen(adrdat, kErinnerungen,
                                     {QStringLiteral("TLfdnr"), QStringLiteral("ADatum"),
                                      QStringLiteral("Tawoz"), QStringLiteral("AZeigen"),
                                      QStringLiteral("TermA")});
        // KeyField repeats the row's own number and Serie the first row's, and both are known only
        // after the insert; hence a second statement for each row.
        db::WriteStatement schluessel(
            adrdat, QStringLiteral("UPDATE %1 SET \"KeyField\" = :k, \"Serie\" = :s WHERE \"Lfdnr\" = :n")
                        .arg(db::quoteName(kTermine)));
        const QString anzeige = anzeigeFuer(t.woZeigen, t.benutzer);
        qint64 serie = 0;
        for (int i = 0; i < z.tage; ++i) {
            // Every day keeps the clock times of the first; a skipped one is stored as what it means.
            const scheduler::ClockTime start = z.start.addSecs(i * scheduler::kDay).resolved();
            // Both times are counted from the first day, not from the day before, so a shift does
            // not carry over: 02:30 may become 03:30 on the day it is skipped and is 02:30 again
            // on the next.
            const scheduler::ClockTime ende = z.endeErsterTag.addSecs(i * scheduler::kDay).resolved();
            QVariantList werte{start.text(), ende.text()};
            werte += feste;
            termine.append(werte);
            // Must be read before the reminder is appended, since that insert changes the last
            // number.
            const qint64 lfdnr = adrdat.lastInsertId();
            // Rows 41, 42 and 43 of one span all get Serie 41, the first included; when z.serie()
            // is false the value stays 0.
            if (i == 0 && z.serie()) serie = lfdnr;
            schluessel.bind(QStringLiteral(":k"), QString::number(lfdnr));
            schluessel.bind(QStringLiteral(":s"), serie);
            schluessel.bind(QStringLiteral(":n"), lfdnr);
            schluessel.run();
            e.lfdnrn << lfdnr;
            if (alarm) {
                // Hours and minutes before the moment the start means, days before its clock time.
                erinnerungen.append({lfdnr, gespeichert(faelligAm(start, t.vorlaufBetrag, t.vorlaufEinheit)),
                                     t.woZeigen, anzeige, t.herkunft});
                ++e.erinnerungen;
            }
        }
        tx.commit();
        termine.done();
        if (e.erinnerungen) erinnerungen.done();
    }
    stempeln(besuch);
    return e;
}

qint64 speichereKontakttermin(db::Database& adrdat, const Kontakttermin& t, bool startEinmal,
                              const LetzterBesuch& besuch) {
    qint64 lfdnr = 0;
    {
        db::Database::Transaction tx(adrdat, true);
        // Here 0 tells the caller that the start is taken; neither a row nor a stamp is written.
        if (startEinmal && startBelegt(adrdat, kKontakttermine, QStringLiteral("Start"), t.start)) return 0;
        db::RowAppender zeile(adrdat, kKontakttermine,
                              {QStringLiteral("Start"), QStringLiteral("Finish"), QStringLiteral("Caption"),
                               QStringLiteral("Message")});
        zeile.append({gespeichert(t.start), gespeichert(t.finish), t.caption, t.message});
        lfdnr = adrdat.lastInsertId();
        tx.commit();
        zeile.done();
    }
    stempeln(besuch);
    return lfdnr;
}

qint64 kunde(db::Database& adressen, const QString& datei, const QString& kdNr) {
    const QString nr = kundennummer::form(kdNr);
    if (nr.isEmpty() || datei.isEmpty()) return 0;
    // The quick way: one query that ignores upper and lower case. If several rows match, the
    // lowest Lfdnr wins, and a hit here is taken before any differently stored number is looked
    // at.
    const db::BoundCondition gleich = db::foldedEquals(QStringLiteral("KdNr"), nr);
    const QVariant k =
        adressen.scalar(QStringLiteral("SELECT \"Lfdnr\" FROM %1 WHERE %2 ORDER BY \"Lfdnr\" LIMIT 1")
                            .arg(db::quoteName(datei), gleich.sql),
                        {}, gleich.values);
    if (k.isValid()) return k.toLongLong();
    // Numbers stored otherwise (blanks around them, decomposed letters) are few; they are compared one
    // by one, as the uniqueness check of the address entry does.
    if (!kundennummer::vorhanden(adressen, datei, nr)) return 0;
    // Both sides pass through form and case folding, otherwise a number stored with blanks would
    // never match.
    const QString gesucht = nr.toCaseFolded();
    db::RowStream andere(adressen,
                         QStringLiteral("SELECT \"Lfdnr\", \"KdNr\" FROM %1 WHERE %2 ORDER BY \"Lfdnr\"")
                             .arg(db::quoteName(datei), kundennummer::andereIndex().condition));
    while (andere.next())
        if (kundennummer::form(andere.asString(1)).toCaseFolded() == gesucht) return andere.asLargeInt(0);
    return 0;
}

void setzeLetztenBesuch(db::Database& adressen, const QString& datei, qint64 lfdnr) {
    if (lfdnr <= 0) return;
    adressen.aboutToWrite(datei, nullptr);
    // The stamp is today's date, not the appointment's: one stored on 3 May for 20 May sets 3 May.
    // An earlier value is overwritten without being compared. The UPDATE has to stay between
    // aboutToWrite and rowPlaced, which announce and report the write.
    adressen.exec(
        QStringLiteral("UPDATE %1 SET \"LBesuch\" = :d WHERE \"Lfdnr\" = :n").arg(db::quoteName(datei)),
        // A date column: the day alone, as the address form writes it.
        {{QStringLiteral(":d"), zeitregeln::heute().toString(Qt::ISODate)}, {QStringLiteral(":n"), lfdnr}});
    adressen.rowPlaced(datei, nullptr, lfdnr);
}

} // namespace terminspeichern
