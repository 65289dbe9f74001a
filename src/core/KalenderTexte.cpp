/*
 * Turns numbers for months, weekdays, priorities and statuses into display texts and tests whether
 * an appointment time is free. Month and weekday names come from fields of the appointment
 * settings, the other texts from fixed arrays. SetzeGeburtsMonat opens its table itself and leaves
 * the result in two shared variables.
 */
#include "KalenderTexte.h"
#include "DM1.h"
#include "Shared.h"
#include "platform/db/Table.h"

QString GetMonatsname(db::Table& stammtermin, int monat) {
    stammtermin.first();
    if (monat < 1 || monat > 12) monat = 1;
    return stammtermin.fieldByName(QStringLiteral("M%1").arg(monat)).asString();
}

namespace {

// The field number for a Sunday-first day number: Sunday is the 7th of the Monday-first fields.
int feldNummer(int tag) {
    // Day 1 (Sunday) gives 7, day 2 (Monday) gives 1 and day 7 (Saturday) gives 6.
    return tag == 1 ? 7 : tag - 1;
}

void wochentag(db::Table& t, const char* praefix, int tag, QString& ausgabe) {
    if (tag < 1 || tag > 7) return;
    ausgabe = t.fieldByName(QLatin1String(praefix) + QString::number(feldNummer(tag))).asString();
}

} // namespace

void GetWochentagLang(db::Table& stammtermin, int tag, QString& ausgabe) {
    wochentag(stammtermin, "TL", tag, ausgabe);
}

void GetWochentagKurz(db::Table& stammtermin, int tag, QString& ausgabe) {
    wochentag(stammtermin, "TK", tag, ausgabe);
}

void GetPrioritaetText(int prioritaet, QString& ausgabe) {
    static const char* const texte[] = {"ohne", "sehr niedrig", "niedrig", "mittel", "hoch", "sehr hoch"};
    ausgabe = prioritaet >= 0 && prioritaet <= 5 ? QString::fromUtf8(texte[prioritaet]) : QString();
}

void GetStatusText(int status, QString& ausgabe) {
    static const char* const texte[] = {"ohne", "offen", "in Arbeit", "fertig", "verschoben", "abgebrochen"};
    ausgabe = status >= 0 && status <= 5 ? QString::fromUtf8(texte[status]) : QString();
}

QString GetStandardAlarmton() {
    return QString();
}

bool IsTerminZeitFrei(db::Table& termine, const QDateTime& start) {
    // Stored times are whole seconds.
    const QDateTime gesucht = start.addMSecs(-start.time().msec());
    termine.last();
    const int n = termine.recordCount();
    termine.first();
    for (int i = 0; i < n; ++i) {
        const QDateTime s = termine.fieldByName(QStringLiteral("Start")).asDateTime();
        // A start of 14:30:15.250 is compared as 14:30:15; with its milliseconds it would match no
        // stored time. Rows without a valid start are passed over.
        if (s.isValid() && s.date() == gesucht.date() && s.time() == gesucht.time()) return false;
        termine.next();
    }
    return true;
}

bool SetzeGeburtsMonat(int index) {
    // Reset first, so that a refused index does not leave the month of an earlier choice behind.
    GeburtsMonat = -1;
    GeburtsMonatName.clear();
    if (index < 0 || index > 11) return false;
    db::Table& termin = DM1->tblStTermin1;
    // The table is shared through DM1: it is rebound here and left closed, even if it was open
    // before the call.
    termin.close();
    termin.setDatabaseName(QStringLiteral("A1DAT"));
    termin.open();
    termin.first();
    // Index 0 is stored as 1 and reads field M1; index 11 is stored as 12 and reads M12.
    GeburtsMonat = qint16(index + 1);
    GeburtsMonatName = GetMonatsname(termin, GeburtsMonat);
    termin.close();
    return true;
}
