// The day overview's builder on real files: one small fixture (three events, one of them weekly, three
// tasks, addresses with supplement and contact-person rows in two files) and (kinds, rules, chosen day)
// -> the rows of the work table in their order.
#include "ZweiZonen.h"
#include "printing/DruckFixture.h"

#include "Zeitzone.h"

#include "calendar/Tagesuebersicht.h"
#include "calendar/Zeitregeln.h"
#include "platform/db/Query.h"
#include "platform/db/RowStream.h"
#include "platform/ui/MessageDlg.h"

using ui::testing::MessageScript;
using namespace tagesuebersicht;

namespace {

// Second address file, named beside kDatei, which the expected rows show as "Kunden-Nord". The
// expected rows and the message "Datei Kunden-Westzu nicht gefunden" spell this name out, so a
// change here has to be repeated there.
const QString kSued = QStringLiteral("Kunden-West");

// Today is Monday 31 March 2025, the day after the change to summer time.
const QDate kHeute(2025, 3, 31);

// Sets the clock and fills the tables in its constructor, so it has to exist before a test runs
// baue() or lauf(). Each test slot builds its own and adds or drops what it needs afterwards.
struct Fixture : DruckFixture {
    Fixture() {
        // lauf() is not given today's date, yet runFromSettings expects kHeute from it; that value
        // comes from this clock.
        zeitregeln::setzeUhr(QDateTime(kHeute, QTime(10, 0)));
        CreateAdressDatei(kSued);
        db::Database& e = datenbank("ADRDAT");
        // Resource 9, used by "Nacht" below, gets no name here, which is why its expected row
        // reads plain "Terminverwaltung" with nothing after a comma.
        e.exec("INSERT INTO ResourcesDev1 (ResourceID, ResourceName) VALUES (2, 'Raum 2')");
        // Both events cross midnight, one on each side of the chosen day: "Spät" starts in the
        // last minute of 31 March, "Nacht" ends at 01:00 on it. Under rule 1 the start decides, so
        // 31 March gets "Spät" and 30 March gets "Nacht".
        e.exec("INSERT INTO TerminDev1 (Start, Finish, Caption, Location, Message, ResourceID) VALUES "
               "('2025-03-31T23:59:00', '2025-04-01T00:30:00', 'Spät', 'Büro', 'Notiz spät', 2), "
               "('2025-03-30T23:00:00', '2025-03-31T01:00:00', 'Nacht', '', '', 9)");
        // Every Monday at 09:00 from the Monday before the change of time.
        e.exec(
            "INSERT INTO TerminDev1 (EventType, Start, Finish, Caption, ResourceID, RecurrenceInfo) VALUES "
            "(1, '2025-03-24T09:00:00', '2025-03-24T10:00:00', 'Jour fixe', 1, 'FREQ=WEEKLY;BYDAY=MO')");
        // "Erledigt" and "Rechnung" differ in the case of their status: only the lower-case
        // "fertig" counts as done. "Angebot" runs over three days and is over before 2 April, the
        // day the rule 1 case picks.
        e.exec("INSERT INTO Aufgabe1 (Startzeit, Endzeit, Aufgabe, TextM, Prio, Status) VALUES "
               "('2025-03-30T08:00:00', '2025-04-01T17:00:00', 'Angebot', 'Text A', 'hoch', 'offen'), "
               "('2025-03-31T08:00:00', '2025-03-31T17:00:00', 'Erledigt', '', 'mittel', 'fertig'), "
               "('2025-04-02T08:00:00', '2025-04-03T17:00:00', 'Rechnung', 'Text R', 'niedrig', 'Fertig')");
        db::Database& a = datenbank("ADRESSE");
        // The %1 takes the file name, so both address files are filled with the same columns in
        // the same order. Adr1Lfdnr is the number by which the "zu" and "as" rows below refer to
        // their address.
        const QString adr =
            "INSERT INTO \"%1\" (Name, Vorname, Firma1, Abteilung, GebDat, ADKontakt, WVLGrund, "
            "Erledigt, KdNr, Adr1Lfdnr, Bearbeiter) VALUES ";
        // Each address carries one edge: Adler matches everywhere on 31 March, number 2 has no
        // name and belongs to Max, Clausen is due tomorrow and born on 1 February 1910, Dorn is
        // done and born on a leap day, Ernst gets no supplement row.
        a.exec(adr.arg(kDatei) +
               "('Adler', 'Anna', 'A GmbH', 'Vertrieb', '1980-03-31', '2025-03-31', 'Anruf', 0, 'K1', 1, "
               "'Eva'), "
               "('', '', 'Firma Zwei', '', '1990-03-31', '2025-03-30', 'Gestern', 0, 'K2', 2, 'Max'), "
               "('Clausen', 'Carl', '', '', '1910-02-01', '2025-04-01', 'Morgen', 0, 'K3', 3, 'Eva'), "
               "('Dorn', 'Dora', '', '', '1984-02-29', '2025-03-31', 'Erledigt', 1, 'K4', 4, 'Eva'), "
               "('Ernst', 'Emil', '', '', '1970-03-05', '2025-03-31', 'Ohne', 0, 'K5', 5, 'Eva')");
        // Berg has no resubmission date but a birthday on 31 March, so she can only turn up
        // through the birthdays, and only when every file is asked for.
        a.exec(adr.arg(kSued) + "('Berg', 'Bea', '', 'Lager', '1966-03-31', NULL, '', 0, 'S1', 1, 'Eva')");
        db::Database& n = datenbank("NEBENDAT");
        // Number 4 gets a row although its texts are empty: Dorn then stays out of the
        // resubmissions because she is done, not because a supplement is missing. Number 5 gets
        // none. WVlGrund becomes the note of a resubmission, Notiz2 the note of a birthday.
        n.exec("INSERT INTO \"" + kDatei +
               "zu\" (Adr1Lfdnr, WVlGrund, Notiz2) VALUES "
               "(1, 'zu Anruf', 'Notiz Adler'), (2, 'zu Gestern', ''), (3, 'zu Morgen', ''), (4, '', '')");
        // Pohl hangs on Adler, whose Bearbeiter is Eva, and Petra on number 2, which is Max's.
        // Petra's birthday is 12 March, so she appears under the month rule but not under the day
        // rule for 31 March.
        n.exec("INSERT INTO \"" + kDatei +
               "as\" (Name, Vorname, Abteilung, Notiz, GebDat, Adr1Lfdnr) VALUES "
               "('Pohl', 'Paul', 'Einkauf', 'Ansprech', '1975-03-31', 1), ('', 'Petra', '', '', "
               "'1985-03-12', 2)");
        // Number 1 here means Berg, not Adler: the numbers count within one file, so a contact
        // person must be joined to the addresses of the same file.
        n.exec("INSERT INTO \"" + kSued +
               "as\" (Name, Vorname, GebDat, Adr1Lfdnr) VALUES "
               "('Quast', 'Quirin', '2000-03-31', 1)");
        // The other file has no supplement table: its addresses' birthdays come without notes.
        n.exec("DROP TABLE \"" + kSued + "zu\"");
    }
    // Runs also when a failed QCOMPARE leaves the test slot early, so the set clock does not reach
    // the next test.
    ~Fixture() { zeitregeln::echteUhr(); }
};

// The filled columns of each row: kind, texts, note, dates, time, file.
QStringList zeilen() {
    db::Query q;
    q.setDatabase(&DruckFixture::datenbank("A1DAT"));
    // Sorting by rowid gives the rows in the order they were inserted, so the comparisons also
    // check the order in which the builder writes them.
    q.setSql(
        "SELECT Art, Text1, Text2, Notiz, TDatum1, TDatum2, Datum1, Datum2, Zeit, Dateiname FROM TgUeSicht "
        "ORDER BY rowid");
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList z;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant v = q.field(i).value();
            // Dates get a fixed pattern, so the expected texts do not depend on the locale.
            // Seconds are dropped.
            z << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString("dd.MM.yyyy HH:mm")
                                                     : v.toString());
        }
        // Only empty columns at the end are cut; those in the middle keep their bars, so a value
        // in the wrong column still shows. A resubmission fills seven of the ten columns and ends
        // with Datum1. The isEmpty() test guards last() when a row has nothing at all.
        while (!z.isEmpty() && z.last().isEmpty())
            z.removeLast();
        out << z.join('|');
    }
    return out;
}

// Bits, so that one int column of the test data can carry several kinds: G | GA is 24, and rows()
// takes it apart again. Alle is not a kind of its own but asks for the birthdays of every file.
enum Art { T = 1, A = 2, W = 4, G = 8, GA = 16, Alle = 32 };

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus "_data", and once if
// there is none. As the class with Q_OBJECT stands in a .cpp file, its moc output has to be
// included at the end.
class TestTagesuebersicht : public QObject {
    Q_OBJECT
private slots:
    // The values streamed into each row must follow the order and the types of these columns; that
    // is why the single enum values are cast to int.
    void rows_data() {
        QTest::addColumn<int>("arten");
        QTest::addColumn<int>("regel"); // the same rule for every kind
        QTest::addColumn<QDate>("tag");
        // Empty means no restriction to one person's addresses.
        QTest::addColumn<QString>("bearbeiter");
        QTest::addColumn<QStringList>("erwartet");
        const QDate heute = kHeute;
        // Rule 0 does not look at the chosen day. The series appears once with its stored first
        // start of 24 March, not with an occurrence, and the rows keep the order of the table:
        // "Spät" comes before the earlier "Nacht".
        QTest::newRow("appointments, all")
            << int(T) << 0 << heute << ""
            << QStringList{"Terminverwaltung, Raum 2|Spät|Büro|Notiz spät|31.03.2025 23:59|01.04.2025 "
                           "00:30|||31.03.2025 23:59",
                           "Terminverwaltung|Nacht|||30.03.2025 23:00|31.03.2025 01:00|||30.03.2025 23:00",
                           "Terminverwaltung, Allgemein|Jour fixe|||24.03.2025 09:00|24.03.2025 "
                           "10:00|||24.03.2025 09:00"};
        // The weekly event keeps 09:00 after the change of time; the night event began the day before.
        QTest::newRow("appointments of the day")
            << int(T) << 1 << heute << ""
            << QStringList{"Terminverwaltung, Raum 2|Spät|Büro|Notiz spät|31.03.2025 23:59|01.04.2025 "
                           "00:30|||31.03.2025 23:59",
                           "Terminverwaltung, Allgemein|Jour fixe|||31.03.2025 09:00|31.03.2025 "
                           "10:00|||31.03.2025 09:00"};
        // 30 March 2025 is a Sunday, so the Monday series has no occurrence and only the event
        // starting at 23:00 is left.
        QTest::newRow("appointments of the day before")
            << int(T) << 1 << heute.addDays(-1) << ""
            << QStringList{"Terminverwaltung|Nacht|||30.03.2025 23:00|31.03.2025 01:00|||30.03.2025 23:00"};
        // "Fertig" is not "fertig".
        QTest::newRow("tasks, all open")
            << int(A) << 0 << heute << ""
            << QStringList{"Aufgabenverwaltung|hoch|Angebot|Text A|||30.03.2025 08:00|01.04.2025 "
                           "17:00|30.03.2025 08:00",
                           "Aufgabenverwaltung|niedrig|Rechnung|Text R|||02.04.2025 08:00|03.04.2025 "
                           "17:00|02.04.2025 08:00"};
        QTest::newRow("tasks of the chosen day")
            << int(A) << 1 << QDate(2025, 4, 2) << ""
            << QStringList{"Aufgabenverwaltung|niedrig|Rechnung|Text R|||02.04.2025 08:00|03.04.2025 "
                           "17:00|02.04.2025 08:00"};
        // Today and tomorrow; not yesterday's, not the done one, not the one without supplement row.
        QTest::newRow("resubmissions, all open")
            << int(W) << 0 << heute.addDays(-1) << ""
            << QStringList{"Wiedervorlage|Anruf|KdNr.: K1|zu Anruf|31.03.2025 00:00||31.03.2025 00:00",
                           "Wiedervorlage|Morgen|KdNr.: K3|zu Morgen|01.04.2025 00:00||01.04.2025 00:00"};
        // Same chosen day as the case before, only the rule differs. Rule 1 takes the chosen day,
        // so K2 of 30 March appears; rule 0 counted from today and left it out.
        QTest::newRow("resubmissions of yesterday")
            << int(W) << 1 << heute.addDays(-1) << ""
            << QStringList{"Wiedervorlage|Gestern|KdNr.: K2|zu Gestern|30.03.2025 00:00||30.03.2025 00:00"};
        // Contact persons first; the firm when an address has no name; 1 February 1910 never.
        QTest::newRow("birthdays of the day")
            << int(G | GA) << 0 << heute << ""
            << QStringList{
                   "Geburtstag-Ansprechpartner|Pohl, Paul|Einkauf|Ansprech|||31.03.1975 00:00|31.03.1975 "
                   "00:00||Kunden-Nord",
                   "Geburtstag-Adresse|Adler, Anna|Vertrieb|Notiz Adler|||31.03.1980 00:00|31.03.1980 "
                   "00:00||Kunden-Nord",
                   "Geburtstag-Adresse|Firma Zwei|||||31.03.1990 00:00|31.03.1990 00:00||Kunden-Nord"};
        // No firm under the month rule; an address without supplement row comes without note.
        QTest::newRow("birthdays of the month")
            << int(G | GA) << 1 << heute << ""
            << QStringList{
                   "Geburtstag-Ansprechpartner|Pohl, Paul|Einkauf|Ansprech|||31.03.1975 00:00|31.03.1975 "
                   "00:00||Kunden-Nord",
                   "Geburtstag-Ansprechpartner|Petra|||||12.03.1985 00:00|12.03.1985 00:00||Kunden-Nord",
                   "Geburtstag-Adresse|Adler, Anna|Vertrieb|Notiz Adler|||31.03.1980 00:00|31.03.1980 "
                   "00:00||Kunden-Nord",
                   "Geburtstag-Adresse||||||31.03.1990 00:00|31.03.1990 00:00||Kunden-Nord",
                   "Geburtstag-Adresse|Ernst, Emil|||||05.03.1970 00:00|05.03.1970 00:00||Kunden-Nord"};
        // 2028 is a leap year, so Dorn's birthday of 29 February 1984 falls on the day itself.
        QTest::newRow("29 February")
            << int(G) << 0 << QDate(2028, 2, 29) << ""
            << QStringList{
                   "Geburtstag-Adresse|Dorn, Dora|||||29.02.1984 00:00|29.02.1984 00:00||Kunden-Nord"};
        // 2027 has no 29 February, and the birthday is not moved to the 28th: the result is empty.
        QTest::newRow("28 February") << int(G) << 0 << QDate(2027, 2, 28) << "" << QStringList{};
        // Resubmissions still from the open file only.
        QTest::newRow("birthdays of every file")
            << int(W | G | GA | Alle) << 1 << heute << ""
            << QStringList{
                   "Wiedervorlage|Anruf|KdNr.: K1|zu Anruf|31.03.2025 00:00||31.03.2025 00:00",
                   "Geburtstag-Ansprechpartner|Pohl, Paul|Einkauf|Ansprech|||31.03.1975 00:00|31.03.1975 "
                   "00:00||Kunden-Nord",
                   "Geburtstag-Ansprechpartner|Petra|||||12.03.1985 00:00|12.03.1985 00:00||Kunden-Nord",
                   "Geburtstag-Adresse|Adler, Anna|Vertrieb|Notiz Adler|||31.03.1980 00:00|31.03.1980 "
                   "00:00||Kunden-Nord",
                   "Geburtstag-Adresse||||||31.03.1990 00:00|31.03.1990 00:00||Kunden-Nord",
                   "Geburtstag-Adresse|Ernst, Emil|||||05.03.1970 00:00|05.03.1970 00:00||Kunden-Nord",
                   "Geburtstag-Ansprechpartner|Quast, Quirin|||||31.03.2000 00:00|31.03.2000 "
                   "00:00||Kunden-West",
                   "Geburtstag-Adresse|Berg, Bea|Lager||||31.03.1966 00:00|31.03.1966 00:00||Kunden-West"};
        // Eva sees her own addresses and the contact persons hanging on them.
        QTest::newRow("own addresses")
            << int(W | G | GA) << 0 << heute << "Eva"
            << QStringList{"Wiedervorlage|Anruf|KdNr.: K1|zu Anruf|31.03.2025 00:00||31.03.2025 00:00",
                           "Wiedervorlage|Morgen|KdNr.: K3|zu Morgen|01.04.2025 00:00||01.04.2025 00:00",
                           "Geburtstag-Ansprechpartner|Pohl, Paul|Einkauf|Ansprech|||31.03.1975 "
                           "00:00|31.03.1975 00:00||Kunden-Nord",
                           "Geburtstag-Adresse|Adler, Anna|Vertrieb|Notiz Adler|||31.03.1980 "
                           "00:00|31.03.1980 00:00||Kunden-Nord"};
        // All five kinds are switched on, so the empty result comes from the rule alone.
        QTest::newRow("rule 2 gathers nothing")
            << int(T | A | W | G | GA) << 2 << heute << "" << QStringList{};
    }
    void rows() {
        QFETCH(int, arten);
        QFETCH(int, regel);
        QFETCH(QDate, tag);
        QFETCH(QString, bearbeiter);
        QFETCH(QStringList, erwartet);
        Fixture f;
        MessageScript m;
        // What a previous build left is gone.
        DruckFixture::datenbank("A1DAT").exec("INSERT INTO TgUeSicht (Art) VALUES ('alt')");
        Lauf l;
        l.tag = tag;
        l.heute = kHeute;
        l.datei = kDatei;
        l.nurBearbeiter = bearbeiter;
        // The order follows the bits of Art: 60, the case for every file, gives false, false,
        // true, true, true, true. The bool() casts are needed because braces do not accept the
        // narrowing from int.
        l.arten = {bool(arten & T), bool(arten & A),  bool(arten & W),
                   bool(arten & G), bool(arten & GA), bool(arten & Alle)};
        // Four rules for five kinds: addresses and contact persons share the one for birthdays.
        l.regeln = {regel, regel, regel, regel};
        // baue() returns the number of rows it wrote. The row "alt" inserted above must be neither
        // counted here nor found by zeilen() below.
        QCOMPARE(baue(l), int(erwartet.size()));
        QCOMPARE(zeilen(), erwartet);
        // The other file's missing supplement table is said, its birthdays still come.
        QCOMPARE(m.texts(),
                 (arten & Alle) ? QStringList{"Datei Kunden-Westzu nicht gefunden"} : QStringList{});
    }

    // On a day the clocks skip an hour the appointments read as the scheduler reads them: a series
    // occurrence in the gap starts after it and keeps its length; where the clocks jump at midnight
    // an appointment stored in the gap still belongs to the day.
    void zeitumstellung_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("tag");
        QTest::addColumn<QString>("termin");
        QTest::addColumn<QStringList>("erwartet");
        // On 29 March 2026 the clocks go from 02:00 to 03:00, so 02:30 does not exist. The
        // occurrence starts at 03:30, and its end moves along to 04:30 to keep the one hour.
        QTest::newRow("Berlin, weekly in the gap")
            << QByteArray("Europe/Berlin") << QDate(2026, 3, 29)
            << "(1, '2026-03-22T02:30:00', '2026-03-22T03:30:00', 'Serie', 1, 'FREQ=WEEKLY;BYDAY=SU')"
            << QStringList{"Serie|2026-03-29T03:30:00|2026-03-29T04:30:00"};
        // Here the clocks go from 00:00 to 01:00, so the start of 00:30 reads as 01:30. The stored
        // end of 02:00 exists and stays, which leaves half an hour: unlike a series occurrence, a
        // single appointment does not keep its length.
        QTest::newRow("Sao Paulo, stored in the midnight gap")
            << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4)
            << "(0, '2018-11-04T00:30:00', '2018-11-04T02:00:00', 'Früh', 1, NULL)"
            << QStringList{"Früh|2018-11-04T01:30:00|2018-11-04T02:00:00"};
    }
    void zeitumstellung() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, tag);
        QFETCH(QString, termin);
        QFETCH(QStringList, erwartet);
        // Stands before the Fixture because that sets its clock from a local date and time; being
        // destroyed in reverse order, it also outlives the Fixture.
        Zeitzone z(zone);
        Fixture f;
        MessageScript m;
        // The fixture's own events cannot interfere: both chosen days are Sundays outside 2025,
        // while the series runs on Mondays and the two single events lie in March 2025.
        DruckFixture::datenbank("ADRDAT").exec(
            "INSERT INTO TerminDev1 (EventType, Start, Finish, Caption, ResourceID, RecurrenceInfo) VALUES " +
            termin);
        Lauf l;
        l.tag = tag;
        l.heute = kHeute;
        l.datei = kDatei;
        l.arten = {true, false, false, false, false, false};
        l.regeln = {1, 0, 0, 0};
        baue(l);
        QStringList ist;
        // Reads the times as the text in the table, seconds included, instead of through zeilen(),
        // so the comparison sees the local time exactly as the builder wrote it.
        db::RowStream r(DruckFixture::datenbank("A1DAT"), "SELECT Text1, TDatum1, TDatum2 FROM TgUeSicht");
        while (r.next())
            ist << r.asString(0) + '|' + r.asString(1) + '|' + r.asString(2);
        QCOMPARE(ist, erwartet);
    }

    // A missing source says so and adds nothing of its kind; the rest is built. The resource table
    // missing leaves the appointments by their kind alone.
    void missingSources() {
        Fixture f;
        MessageScript m;
        DruckFixture::datenbank("ADRDAT").exec("DROP TABLE Aufgabe1");
        DruckFixture::datenbank("ADRDAT").exec("DROP TABLE ResourcesDev1");
        Lauf l;
        l.tag = kHeute;
        l.heute = kHeute;
        l.datei = kDatei;
        l.arten = {true, true, false, false, false, false};
        l.regeln = {1, 0, 0, 0};
        // The two are "Spät" and the series occurrence of 31 March; "Nacht" began the day before,
        // and the tasks add nothing without their table.
        QCOMPARE(baue(l), 2);
        // The order is part of the check: the resources are missed while the appointments are
        // built, which happens before the tasks.
        QCOMPARE(m.texts(),
                 (QStringList{"Datei ResourcesDev1 nicht gefunden", "Datei Aufgabe1 nicht gefunden"}));
        // Cuts each row at its first bar and keeps the kind. A resource name would still show,
        // since it stands before that bar, as in "Terminverwaltung, Raum 2".
        QCOMPARE(zeilen().replaceInStrings(QRegularExpression("\\|.*"), ""),
                 (QStringList{"Terminverwaltung", "Terminverwaltung"}));
    }

    // The settings and the log-in come from the workstation's records.
    void runFromSettings() {
        Fixture f;
        // Appointments off and tasks on, so that the check below would notice if the two settings
        // were swapped.
        f.setStamm2("Tgt", false);
        f.setStamm2("TgA", true);
        f.setStamm2("STgMD", true);
        // Sets two rules to 1 and leaves the one for appointments alone, which is expected as 0
        // below.
        DruckFixture::datenbank("A1DAT").exec("UPDATE stammtermin SET AAZAOT = 1, TGebA = 1");
        DruckFixture::anmelden({});
        DM1->tblPro1.first();
        DM1->tblPro1.edit();
        DM1->tblPro1.fieldByName("WD").setAsBoolean(true);
        DM1->tblPro1.post();
        // The chosen day differs from today on purpose: l.heute must come from the set clock and
        // not from the day passed in.
        const Lauf l = lauf(QDate(2025, 4, 2), kDatei, false);
        QCOMPARE(l.heute, kHeute);
        QVERIFY(!l.arten.termine && l.arten.aufgaben && l.arten.alleDateien);
        QCOMPARE(l.regeln.aufgaben, 1);
        QCOMPARE(l.regeln.geburtstage, 1);
        QCOMPARE(l.regeln.termine, 0);
        // The name is not handed to lauf(), so it has to come from the records. It is the same
        // value the case "own addresses" sets by hand.
        QCOMPARE(l.nurBearbeiter, QString("Eva"));
        QVERIFY(!l.adressListe);
    }
};

ZWEI_ZONEN_MAIN(TestTagesuebersicht)
#include "test_tagesuebersicht.moc"
