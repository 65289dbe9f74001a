// The scheduler's store on real database files: every event property in its column and back, the
// range read (single events, series reaching into the range, through indexes), the resources in
// the user's order, and the reminder rebuild with the order that follows the resources.
#include "Zeitzone.h"
#include "ZweiZonen.h"
#include "basis/Installation.h"
#include "calendar/TerminSpeicher.h"
#include "calendar/Terminhaken.h"
#include "calendar/Zeitregeln.h"
#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/scheduler/Loader.h"
#include "platform/ui/MessageDlg.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace kalender;
using scheduler::Event;
using scheduler::EventType;

namespace {

QDateTime dt(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

Event ereignis(const QDateTime& start, const QDateTime& ende, const QString& titel, int ressource = 1,
               const QString& regel = QString()) {
    Event e;
    e.start = start;
    e.finish = ende;
    e.caption = titel;
    e.resourceId = ressource;
    e.state = 2;
    e.recurrence = regel;
    e.type = regel.isEmpty() ? EventType::Single : EventType::Pattern;
    return e;
}

// Every field of an event as text, so that a difference shows where it is.
QString alles(const Event& e) {
    return QStringList{QString::number(int(e.type)),
                       e.start.toDateTime().toString(Qt::ISODate),
                       e.finish.toDateTime().toString(Qt::ISODate),
                       e.allDay ? "ganztägig" : "",
                       e.caption,
                       e.location,
                       e.message,
                       QString::number(e.labelColor, 16),
                       QString::number(e.state),
                       QString::number(e.resourceId),
                       e.recurrence,
                       e.reminderDate.toDateTime().toString(Qt::ISODate),
                       QString::number(e.reminderMinutesBeforeStart)}
        .join(" | ");
}

QStringList titelVon(const QList<Event>& liste) {
    QStringList t;
    for (const Event& e : liste)
        t << e.caption;
    t.sort();
    return t;
}

// The rows of a statement, one text per row, its `spalten` columns joined by "|".
QStringList zeilen(db::Database& d, const QString& sql, int spalten) {
    QStringList out;
    db::RowStream r(d, sql);
    while (r.next()) {
        QStringList z;
        for (int i = 0; i < spalten; ++i)
            z << r.asString(i);
        out << z.join('|');
    }
    return out;
}

// What the day, week and month views show of `tag`, read through the store's own reader: per
// occurrence overlapping the day its caption and clock times.
QStringList ansichtenZeigen(TerminSpeicher& s, const QDate& tag) {
    const std::unique_ptr<scheduler::RangeReader> leser = s.rangeReader();
    const scheduler::Clock a = scheduler::toClock(tag), b = scheduler::toClock(tag.addDays(1));
    QStringList alle;
    const QDate montag = tag.addDays(1 - tag.dayOfWeek());
    for (const auto& [art, erster, tage] :
         {std::tuple{scheduler::ViewKind::Day, tag, 1}, std::tuple{scheduler::ViewKind::Week, montag, 7},
          std::tuple{scheduler::ViewKind::Month, montag.addDays(-14), 42}}) {
        scheduler::RangeContent c;
        c.kind = art;
        c.first = erster;
        c.days = tage;
        if (!scheduler::readRange(*leser, c, [] { return false; })) return {"abgebrochen"};
        QStringList z;
        for (const scheduler::Occurrence& o : c.occurrences)
            if (o.start < b && std::max(o.finish, o.start + 1) > a)
                z << c.events[o.event].caption + ' ' + scheduler::ClockTime::of(o.start).text() + '-' +
                         scheduler::ClockTime::of(o.finish).text();
        z.sort();
        alle << QString::number(int(art)) + ": " + z.join(", ");
    }
    return alle;
}

} // namespace

class TestTerminspeicher : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    std::unique_ptr<db::Database> termine, lokal;
    int lauf = 0;

private slots:
    void initTestCase() {
        QDir(tmp.path()).mkpath("prog");
        installation::setProgramDir(tmp.filePath("prog"));
    }
    // Fresh files for every test.
    void init() {
        ++lauf;
        termine = std::make_unique<db::Database>(QString("T3_%1").arg(lauf));
        termine->setLocation(tmp.filePath(QString("drei%1.tdbd").arg(lauf)));
        termine->open();
        schema::ensure(*termine, 3);
        lokal = std::make_unique<db::Database>(QString("T2_%1").arg(lauf));
        lokal->setLocation(tmp.filePath(QString("zwei%1.tdbd").arg(lauf)));
        lokal->open();
        schema::ensure(*lokal, 2);
    }
    void cleanup() {
        zeitregeln::echteUhr();
        termine.reset();
        lokal.reset();
    }

    // Each property goes into the column of its name and comes back unchanged.
    void rundreise() {
        TerminSpeicher s(*termine);
        Event a = ereignis(dt(2025, 3, 30, 9, 15), dt(2025, 3, 30, 10, 45), "Kunde Meier", 2);
        a.location = "Büro Köln";
        a.message = "Unterlagen\nmitbringen";
        a.labelColor = 0x8FB4F0;
        a.state = 3;
        a.reminderMinutesBeforeStart = 120;
        a.reminderDate = a.start.addRealSecs(-120 * 60);
        Event b = ereignis(dt(2025, 4, 1), dt(2025, 4, 3), "Messe", 1);
        b.allDay = true;
        Event c = ereignis(dt(2025, 3, 4, 8, 0), dt(2025, 3, 4, 8, 30), "Jour fixe", 3,
                           "FREQ=WEEKLY;BYDAY=TU,TH;COUNT=10");
        c.reminderMinutesBeforeStart = 1440;
        c.reminderDate = dt(2025, 3, 3, 8, 0);
        for (Event* e : {&a, &b, &c}) {
            e->id = s.insert(*e);
            QVERIFY2(e->id > 0, qPrintable(s.lastError()));
        }
        for (Event* e : {&a, &b, &c})
            QCOMPARE(alles(s.event(e->id)), alles(*e));

        QCOMPARE(zeilen(*termine,
                        QString("SELECT Start, Finish, Caption, Location, LabelColor, State, ResourceID, "
                                "ReminderDate, ReminderMinutesBeforeStart FROM TerminDev1 WHERE ID = %1")
                            .arg(a.id),
                        9),
                 QStringList{"2025-03-30T09:15:00|2025-03-30T10:45:00|Kunde Meier|Büro Köln|9417968|3|2|"
                             "2025-03-30T07:15:00|120"});
        QCOMPARE(
            zeilen(*termine, QString("SELECT Options, EventType FROM TerminDev1 WHERE ID = %1").arg(b.id), 2),
            QStringList{"1|0"});
        // A series: its rule, and where its last occurrence ends (the tenth: Thursday 3 April 08:30).
        QCOMPARE(zeilen(*termine,
                        QString("SELECT EventType, RecurrenceInfo, ActualStart, ActualFinish FROM "
                                "TerminDev1 WHERE ID = %1")
                            .arg(c.id),
                        4),
                 QStringList{"1|FREQ=WEEKLY;BYDAY=TU,TH;COUNT=10|2025-03-04T08:00:00|2025-04-03T08:30:00"});

        // Changed as a whole, and deleted.
        c.caption = "Jour fixe (neu)";
        c.recurrence.clear();
        c.type = EventType::Single;
        QVERIFY(s.update(c));
        QCOMPARE(alles(s.event(c.id)), alles(c));
        QCOMPARE(zeilen(*termine,
                        QString("SELECT EventType, COALESCE(RecurrenceInfo, 'leer') FROM TerminDev1 "
                                "WHERE ID = %1")
                            .arg(c.id),
                        2),
                 QStringList{"0|leer"});
        QVERIFY(s.remove(b.id));
        QCOMPARE(s.event(b.id).id, 0);
        // A row another workstation deleted cannot be changed: said, with the reason in the details.
        QVERIFY(!s.update(b));
        QVERIFY(!s.lastError().isEmpty());
    }

    // A clock time written in the hour skipped in spring comes back as the time it means.
    void uebersprungeneStunde() {
        Zeitzone berlin("Europe/Berlin");
        TerminSpeicher s(*termine);
        termine->exec("INSERT INTO TerminDev1 (EventType, Start, Finish, Caption, ResourceID) VALUES "
                      "(0, '2025-03-30T02:30:00', '2025-03-30T04:00:00', 'Nacht', 1)");
        const QList<Event> l = s.events(dt(2025, 3, 30), dt(2025, 3, 31));
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].start.time(), QTime(3, 30));
        QCOMPARE(l[0].finish, dt(2025, 3, 30, 4, 0));
    }

    // A stored time reads the same however it is written, the first time and from the reader's
    // memory of times already read, through the store and through the view's own reading.
    void gespeicherteZeiten() {
        const QStringList texte = {"2025-05-13T09:15:00", "2025-03-30T02:30:00", "2025-05-13T09:15",
                                   "2025-05-13",          "2025-05-13 09:15:00", "2025-05-13T25:99:00",
                                   "2025-02-30T10:00:00", "2025-5-13T09:15:00",  "",
                                   "kein Datum",          "2025-05-13T09:15:00Z"};
        for (int i = 0; i < texte.size(); ++i)
            termine->exec(
                "INSERT INTO TerminDev1 (EventType, Start, Finish, Caption, ResourceID, ReminderDate) "
                "VALUES (0, '2025-05-13T08:00:00', '2025-05-13T09:00:00', ?, 1, ?)",
                {}, {QString::number(i), texte[i]});
        termine->exec("INSERT INTO TerminDev1 (EventType, Start, Finish, Caption, ResourceID) VALUES "
                      "(0, '2025-05-13T08:00:00', '2025-05-13T09:00:00', 'ohne', 1)");
        TerminSpeicher s(*termine);
        const std::unique_ptr<scheduler::RangeReader> leser = s.rangeReader();
        QString fehler;
        for (int runde = 0; runde < 2; ++runde) {
            const QList<Event> ueberSpeicher = s.events(dt(2025, 5, 13), dt(2025, 5, 14));
            const QList<Event> ueberLeser = leser->events(
                dt(2025, 5, 13), dt(2025, 5, 14), false, [] { return false; }, &fehler);
            QCOMPARE(fehler, QString());
            for (const QList<Event>& liste : {ueberSpeicher, ueberLeser}) {
                QCOMPARE(liste.size(), texte.size() + 1);
                for (const Event& e : liste) {
                    QCOMPARE(e.start, dt(2025, 5, 13, 8));
                    if (e.caption == "ohne") {
                        QVERIFY(!e.reminderDate.isValid());
                        continue;
                    }
                    const QString& text = texte[e.caption.toInt()];
                    QVERIFY2(e.reminderDate == scheduler::ClockTime::fromText(QStringView(text)),
                             qPrintable(text));
                }
            }
        }
        {
            Zeitzone berlin("Europe/Berlin");
            QCOMPARE(scheduler::ClockTime::fromText(u"2025-03-30T02:30:00").time(), QTime(3, 30));
        }
        QCOMPARE(scheduler::ClockTime::fromText(u"2025-05-13T25:99:00"),
                 scheduler::ClockTime(dt(2025, 5, 13)));
        QVERIFY(!scheduler::ClockTime::fromText(u"2025-02-30T10:00:00").isValid());
    }

    // Places and rules that rows share are read as they stand in each row, however the rows follow.
    void geteilteTexte() {
        const QList<QPair<QVariant, QVariant>> zeilen = {{"Büro", QVariant()},
                                                         {"Büro", "FREQ=DAILY;COUNT=2"},
                                                         {"", "FREQ=DAILY;COUNT=2"},
                                                         {QVariant(), "FREQ=WEEKLY;COUNT=3"},
                                                         {"Lager", QVariant()},
                                                         {"Büro", "FREQ=DAILY;COUNT=2"},
                                                         {"Bür", ""}};
        for (int i = 0; i < zeilen.size(); ++i)
            termine->exec(
                "INSERT INTO TerminDev1 (EventType, Start, Finish, Caption, ResourceID, Location, "
                "RecurrenceInfo) VALUES (1, '2025-05-13T08:00:00', '2025-05-13T09:00:00', ?, 1, ?, ?)",
                {}, {QString::number(i), zeilen[i].first, zeilen[i].second});
        TerminSpeicher s(*termine);
        const std::unique_ptr<scheduler::RangeReader> leser = s.rangeReader();
        QString fehler;
        for (int runde = 0; runde < 2; ++runde) {
            const QList<Event> gelesen = leser->events(
                dt(2025, 5, 13), dt(2025, 5, 14), false, [] { return false; }, &fehler);
            QCOMPARE(fehler, QString());
            QCOMPARE(gelesen.size(), zeilen.size());
            for (const Event& e : gelesen) {
                const auto& z = zeilen[e.caption.toInt()];
                QCOMPARE(e.location, z.first.toString());
                QCOMPARE(e.recurrence, z.second.toString());
                QCOMPARE(e.type, z.second.toString().isEmpty() ? EventType::Single : EventType::Pattern);
            }
        }
    }

    // What a range read takes: every event that may show in the range, nothing else.
    void bereich_data() {
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<QStringList>("titel");
        QTest::newRow("Tag mit Nacht davor")
            << QDate(2025, 5, 13) << QDate(2025, 5, 14)
            << QStringList{"Dienstag", "Nachtschicht",         "bis Mitternacht", "Urlaub",
                           "endlos",   "wöchentlich bis Juni", "zehnmal"};
        QTest::newRow("Tag ohne Einzeltermine")
            << QDate(2025, 5, 20) << QDate(2025, 5, 21)
            << QStringList{"Urlaub", "endlos", "wöchentlich bis Juni", "zehnmal"};
        QTest::newRow("nach Serienende") << QDate(2025, 7, 5) << QDate(2025, 7, 6) << QStringList{"endlos"};
        QTest::newRow("vor allem") << QDate(2025, 1, 1) << QDate(2025, 1, 2) << QStringList{};
        QTest::newRow("Ende genau am Anfang")
            << QDate(2025, 5, 14) << QDate(2025, 5, 15)
            << QStringList{"Mittwoch früh", "Urlaub", "endlos", "wöchentlich bis Juni", "zehnmal"};
    }
    void bereich() {
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(QStringList, titel);
        TerminSpeicher s(*termine);
        for (const Event& e :
             {ereignis(dt(2025, 5, 13, 9), dt(2025, 5, 13, 10), "Dienstag"),
              ereignis(dt(2025, 5, 12, 22), dt(2025, 5, 13, 6), "Nachtschicht"),
              ereignis(dt(2025, 5, 13, 23), dt(2025, 5, 14), "bis Mitternacht"),
              ereignis(dt(2025, 5, 14, 0), dt(2025, 5, 14, 0), "Mittwoch früh"),
              ereignis(dt(2025, 5, 1), dt(2025, 5, 31), "Urlaub"),
              ereignis(dt(2025, 3, 4, 8), dt(2025, 3, 4, 9), "endlos", 1, "FREQ=DAILY"),
              ereignis(dt(2025, 5, 6, 8), dt(2025, 5, 6, 9), "wöchentlich bis Juni", 1,
                       "FREQ=WEEKLY;UNTIL=20250610T235959"),
              ereignis(dt(2025, 5, 1, 8), dt(2025, 5, 1, 9), "zehnmal", 1, "FREQ=WEEKLY;COUNT=10"),
              ereignis(dt(2025, 8, 1, 8), dt(2025, 8, 1, 9), "später", 1, "FREQ=DAILY")})
            QVERIFY(s.insert(e) > 0);
        QStringList erwartet = titel;
        erwartet.sort();
        const QList<Event> gelesen = s.events(von.startOfDay(), bis.startOfDay());
        QCOMPARE(titelVon(gelesen), erwartet);

        // The scheduler's reading on a connection of its own gives the same; the lean one of the
        // year view the same times and series without the texts.
        const std::unique_ptr<scheduler::RangeReader> leser = s.rangeReader();
        QVERIFY(leser);
        const auto nie = [] { return false; };
        QString fehler;
        const QList<Event> voll = leser->events(von.startOfDay(), bis.startOfDay(), false, nie, &fehler);
        const QList<Event> knapp = leser->events(von.startOfDay(), bis.startOfDay(), true, nie, &fehler);
        QCOMPARE(fehler, QString());
        QCOMPARE(voll.size(), gelesen.size());
        QCOMPARE(knapp.size(), gelesen.size());
        for (int i = 0; i < gelesen.size(); ++i) {
            QCOMPARE(alles(voll[i]), alles(gelesen[i]));
            Event ohneTexte = gelesen[i];
            ohneTexte.caption.clear();
            ohneTexte.state = 0;
            QCOMPARE(alles(knapp[i]), alles(ohneTexte));
        }
    }

    // A range read searches its indexes; no part of it walks the whole table.
    void bereichUeberIndex() {
        QStringList plan;
        db::RowStream r(*termine, "EXPLAIN QUERY PLAN " + TerminSpeicher::bereichsAbfrage());
        r.bind(":von", "2025-05-01T00:00:00");
        r.bind(":bis", "2025-06-01T00:00:00");
        while (r.next())
            plan << r.asString(3);
        QVERIFY(!plan.isEmpty());
        for (const QString& schritt : plan)
            if (schritt.contains("TerminDev1"))
                QVERIFY2(schritt.startsWith("SEARCH"), qPrintable(plan.join('\n')));
    }

    // The columns stand in the user's order; resources it does not name follow by number.
    void ressourcenReihenfolge() {
        termine->exec("INSERT INTO ResourcesDev1 (ResourceID, ResourceName, ResourceColor) VALUES "
                      "(7, 'Auto', 255), (2, 'Raum 1', 0), (3, 'Raum 2', 0)");
        lokal->exec("DELETE FROM a1termorder");
        lokal->exec("INSERT INTO a1termorder (ResName, ResNr) VALUES ('Auto', 7), ('Allgemein', 1)");
        TerminSpeicher s(*termine, lokal.get());
        QStringList namen;
        for (const scheduler::Resource& r : s.resources())
            namen << QString("%1 %2").arg(r.id).arg(r.name);
        QCOMPARE(namen, (QStringList{"7 Auto", "1 Allgemein", "2 Raum 1", "3 Raum 2"}));
        TerminSpeicher ohne(*termine);
        QCOMPARE(ohne.resources().first().id, 1);
        QCOMPARE(ohne.resources().last().id, 7);
    }

    // The order follows the resources: rows keep their place, deleted ones go, new ones follow.
    void reihenfolgeFolgt() {
        termine->exec("INSERT INTO ResourcesDev1 (ResourceID, ResourceName, ResourceColor) VALUES "
                      "(4, 'Raum', 10), (2, 'Auto', 20)");
        lokal->exec("DELETE FROM a1termorder");
        QCOMPARE(folgeRessourcen(*lokal, *termine), 3);
        const QString sql = "SELECT ResName, ResNr, ResFarbe FROM a1termorder ORDER BY rowid";
        QCOMPARE(zeilen(*lokal, sql, 3), (QStringList{"Allgemein|1|16769216", "Auto|2|20", "Raum|4|10"}));

        lokal->exec("DELETE FROM a1termorder");
        lokal->exec("INSERT INTO a1termorder (ResName, ResNr, ResFarbe) VALUES ('Raum', 4, 10), "
                    "('Allgemein', 1, 0), ('Auto', 2, 20)");
        termine->exec("DELETE FROM ResourcesDev1 WHERE ResourceID = 1");
        termine->exec("UPDATE ResourcesDev1 SET ResourceName = 'Wagen' WHERE ResourceID = 2");
        termine->exec(
            "INSERT INTO ResourcesDev1 (ResourceID, ResourceName, ResourceColor) VALUES (9, 'Neu', 5)");
        QCOMPARE(folgeRessourcen(*lokal, *termine), 3);
        QCOMPARE(zeilen(*lokal, sql, 3), (QStringList{"Raum|4|10", "Wagen|2|20", "Neu|9|5"}));
    }

    // The check lets an empty order follow the resources; with none at all it says where to set it.
    void pruefung() {
        lokal->exec("DELETE FROM a1termorder");
        {
            ui::testing::MessageScript m;
            QVERIFY(CheckTerminReihenfolge(*lokal, *termine));
            QVERIFY(m.texts().isEmpty());
        }
        QCOMPARE(lokal->rowCount("a1termorder"), 1);
        lokal->exec("DELETE FROM a1termorder");
        termine->exec("DELETE FROM ResourcesDev1");
        ui::testing::MessageScript m;
        QVERIFY(!CheckTerminReihenfolge(*lokal, *termine));
        QCOMPARE(m.texts(), QStringList{"...die Benutzerreihenfolge wurde noch nicht festgelegt...\n\n"
                                        "klicken Sie im Menü Diverses auf den Punkt\n\n"
                                        " Terminverwaltung - Benutzer\n\n"
                                        "um dort die Benutzerreihenfolge festzulegen"});
    }

    // The rebuild replaces only its own rows; a reminder equal to now is listed, a second earlier
    // not; a series gets the reminder of its next occurrence.
    void erinnerungen() {
        const QDateTime jetzt = dt(2025, 6, 10, 12, 0);
        termine->exec("INSERT INTO a1wterm (TLfdnr, ADatum, TermA) VALUES (5, '2025-01-01T09:00:00', 'W'), "
                      "(5, '2025-01-01T09:00:00', 'A'), (99, '2025-01-01T09:00:00', ''), (98, "
                      "'2025-01-01T09:00:00', NULL)");
        TerminSpeicher s(*termine);
        QHash<QString, qint64> id;
        const auto mit = [&](const QString& titel, Event e, const QDateTime& erinnerung, int minuten) {
            e.caption = titel;
            e.reminderDate = erinnerung;
            e.reminderMinutesBeforeStart = minuten;
            id[titel] = s.insert(e);
        };
        mit("jetzt", ereignis(dt(2025, 6, 10, 12, 15), dt(2025, 6, 10, 13), ""), jetzt, 15);
        mit("Sekunde davor", ereignis(dt(2025, 6, 10, 12, 15), dt(2025, 6, 10, 13), ""), jetzt.addSecs(-1),
            15);
        mit("ohne", ereignis(dt(2025, 6, 11, 9), dt(2025, 6, 11, 10), ""), QDateTime(), 0);
        mit("morgen", ereignis(dt(2025, 6, 11, 9), dt(2025, 6, 11, 10), ""), dt(2025, 6, 11, 8, 30), 30);
        // Tuesdays at 09:00, a quarter of an hour before: today's reminder has passed, next week's comes.
        mit("wöchentlich", ereignis(dt(2025, 5, 6, 9), dt(2025, 5, 6, 10), "", 1, "FREQ=WEEKLY;BYDAY=TU"),
            dt(2025, 5, 6, 8, 45), 15);
        // A day before, at the clock time of the start: tomorrow's 13:00 is reminded today at 13:00.
        mit("täglich", ereignis(dt(2025, 6, 1, 13), dt(2025, 6, 1, 14), "", 1, "FREQ=DAILY"),
            dt(2025, 5, 31, 13), 1440);
        mit("vorbei", ereignis(dt(2025, 5, 1, 9), dt(2025, 5, 1, 10), "", 1, "FREQ=WEEKLY;COUNT=2"),
            dt(2025, 5, 1, 8), 60);

        QCOMPARE(erinnerungenNeuAufbauen(*termine, scheduler::ClockTime(jetzt).moment()), 4);
        QCOMPARE(zeilen(*termine,
                        "SELECT TLfdnr, ADatum, COALESCE(TermA, '') FROM a1wterm ORDER BY TermA DESC, "
                        "TLfdnr",
                        3),
                 (QStringList{"5|2025-01-01T09:00:00|W", "5|2025-01-01T09:00:00|A",
                              QString("%1|2025-06-10T12:00:00|").arg(id["jetzt"]),
                              QString("%1|2025-06-11T08:30:00|").arg(id["morgen"]),
                              QString("%1|2025-06-17T08:45:00|").arg(id["wöchentlich"]),
                              QString("%1|2025-06-10T13:00:00|").arg(id["täglich"])}));
    }

    // In the hour repeated in October a clock time means its first (summer) pass: at 02:15 of the
    // second pass a reminder for 02:45 has passed already, though its text is later.
    void erinnerungZeitumstellung() {
        Zeitzone berlin("Europe/Berlin");
        TerminSpeicher s(*termine);
        Event e = ereignis(dt(2025, 10, 26, 3), dt(2025, 10, 26, 4), "Oktober");
        e.reminderDate = dt(2025, 10, 26, 2, 45);
        e.reminderMinutesBeforeStart = 75;
        const qint64 a = s.insert(e);
        e.reminderDate = dt(2025, 10, 26, 3, 0);
        const qint64 b = s.insert(e);
        const QDateTime zweiterDurchgang(QDate(2025, 10, 26), QTime(1, 15), Qt::UTC); // 02:15 winter time
        QCOMPARE(erinnerungenNeuAufbauen(*termine, zweiterDurchgang), 1);
        QCOMPARE(zeilen(*termine, "SELECT TLfdnr FROM a1wterm", 1), QStringList{QString::number(b)});
        Q_UNUSED(a);
    }

    // Where the clocks jump at midnight a stored time in the gap reads the same through the store, its
    // reader, one event and the stored-text reading; every view of the day shows what overlaps it.
    void mitternachtsSprung() {
        Zeitzone zone("America/Sao_Paulo");
        termine->exec("INSERT INTO TerminDev1 (EventType, Start, Finish, Caption, ResourceID) VALUES "
                      "(0, '2018-11-04T00:30:00', '2018-11-04T02:00:00', 'Früh', 1), "
                      "(0, '2018-11-03T23:00:00', '2018-11-04T01:00:00', 'Nacht', 1)");
        TerminSpeicher s(*termine);
        const QDate tag(2018, 11, 4);
        const std::unique_ptr<scheduler::RangeReader> leser = s.rangeReader();
        QString fehler;
        const QList<Event> ueberSpeicher = s.events(scheduler::ClockTime(tag, {}), {tag.addDays(1), {}});
        const QList<Event> ueberLeser = leser->events(
            {tag, {}}, {tag.addDays(1), {}}, false, [] { return false; }, &fehler);
        QCOMPARE(fehler, QString());
        for (const QList<Event>& l : {ueberSpeicher, ueberLeser}) {
            QCOMPARE(titelVon(l), (QStringList{"Früh", "Nacht"}));
            for (const Event& e : l)
                if (e.caption == "Früh") {
                    QCOMPARE(e.start.text(), QStringLiteral("2018-11-04T01:30:00"));
                    QCOMPARE(s.event(e.id).start, e.start);
                }
        }
        QCOMPARE(scheduler::ClockTime::fromText(u"2018-11-04T00:30:00").text(),
                 QStringLiteral("2018-11-04T01:30:00"));
        const QString frueh = "Früh 2018-11-04T01:30:00-2018-11-04T02:00:00";
        const QString nacht = "Nacht 2018-11-03T23:00:00-2018-11-04T01:00:00";
        QCOMPARE(ansichtenZeigen(s, tag),
                 (QStringList{"0: " + frueh + ", " + nacht, "1: " + frueh + ", " + nacht,
                              "2: " + frueh + ", " + nacht}));
    }

    // A weekly or monthly series landing on the day the clocks skip 02:30 shows the time after the gap
    // with its length in every view, and its reminder keeps its lead before that time.
    void serieInDerLuecke_data() {
        QTest::addColumn<QDateTime>("erster");
        QTest::addColumn<QString>("regel");
        QTest::newRow("wöchentlich") << dt(2026, 3, 22, 2, 30) << "FREQ=WEEKLY;BYDAY=SU";
        QTest::newRow("monatlich") << dt(2026, 1, 29, 2, 30) << "FREQ=MONTHLY";
    }
    void serieInDerLuecke() {
        QFETCH(QDateTime, erster);
        QFETCH(QString, regel);
        Zeitzone zone("Europe/Berlin");
        TerminSpeicher s(*termine);
        Event e = ereignis(erster, erster.addSecs(3600), "Serie", 1, regel);
        e.reminderMinutesBeforeStart = 15;
        e.reminderDate = scheduler::reminderFor(e.start, 15);
        const qint64 id = s.insert(e);
        QVERIFY(id > 0);
        const QDate tag(2026, 3, 29);
        const QString gezeigt = "Serie 2026-03-29T03:30:00-2026-03-29T04:30:00";
        QCOMPARE(ansichtenZeigen(s, tag), (QStringList{"0: " + gezeigt, "1: " + gezeigt, "2: " + gezeigt}));

        const scheduler::ClockTime nachtsUmEins(tag, QTime(1, 0));
        QCOMPARE(erinnerungenNeuAufbauen(*termine, nachtsUmEins.moment()), 1);
        const QStringList zeile = zeilen(*termine, "SELECT ADatum FROM a1wterm", 1);
        QCOMPARE(zeile, QStringList{"2026-03-29T03:15:00"});
        const scheduler::ClockTime faellig = scheduler::ClockTime::fromText(QStringView(zeile.first()));
        QCOMPARE(faellig.moment().secsTo(scheduler::ClockTime(tag, QTime(3, 30)).moment()), 15 * 60);
    }

    // Without any event the rebuild still removes its own old rows; the others stay.
    void erinnerungenLeererSpeicher() {
        termine->exec("INSERT INTO a1wterm (TLfdnr, ADatum, TermA) VALUES (5, '2025-01-01T09:00:00', 'W'), "
                      "(6, '2025-01-01T09:00:00', 'A'), (99, '2025-01-01T09:00:00', '')");
        QCOMPARE(erinnerungenNeuAufbauen(*termine, scheduler::ClockTime(dt(2025, 6, 10, 12)).moment()), 0);
        QCOMPARE(zeilen(*termine, "SELECT TLfdnr FROM a1wterm ORDER BY TLfdnr", 1), (QStringList{"5", "6"}));
    }
};

ZWEI_ZONEN_MAIN(TestTerminspeicher)
#include "test_terminspeicher.moc"
