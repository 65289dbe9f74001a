/*
 * Gathers appointments, open tasks, resubmissions and birthdays into one work table of A1DAT, from
 * which a day overview can be shown. lauf collects the day, the switches, the rules and the editor
 * limit into one Lauf; baue then lets a function per kind add its INSERT statements to a shared
 * background job and runs them together. The source files are joined under schema names, so most
 * rows move by INSERT ... SELECT; only the appointments of a single day are read here first,
 * because a series has to be expanded. farbe later maps a row's Art back to its colour.
 */
#include "calendar/Tagesuebersicht.h"

#include "calendar/TerminSpeicher.h"
#include "calendar/Zeitregeln.h"
#include "core/Listenabfrage.h"
#include "platform/db/BackgroundWork.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/scheduler/Recurrence.h"
#include "platform/ui/MessageDlg.h"

#include <algorithm>

namespace tagesuebersicht {

namespace {

// Birth dates on or before this day are never listed.
const QString kGeburtGrenze = QStringLiteral("1910-02-01");

// A registered but closed database counts as absent, so callers need only the null test.
db::Database* datenbank(const char* alias) {
    db::Database* d = db::Database::byAlias(QLatin1String(alias));
    return d && d->isOpen() ? d : nullptr;
}

QString q(const QString& name) {
    return db::quoteName(name);
}

// The first row of a settings table of A1DAT as a stream; false when it cannot be read.
bool ersteZeile(const char* tabelle, const QStringList& spalten,
                const std::function<void(db::RowStream&)>& tun) {
    // The return value separates "read" from "kept the defaults"; tun runs only when a row is
    // there.
    db::Database* a1 = datenbank("A1DAT");
    if (!a1) return false;
    try {
        QStringList s;
        for (const QString& n : spalten)
            s << q(n);
        // A column the file lacks makes the statement fail: the defaults stay.
        db::RowStream r(*a1, QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                                 .arg(s.join(QStringLiteral(", ")), q(QLatin1String(tabelle))));
        // An empty table ends like an unreadable one: tun is not called and the caller's preset
        // values survive.
        if (!r.next()) return false;
        tun(r);
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

void meldeFehlend(const QString& tabelle) {
    ui::MessageDlg(QStringLiteral("Datei ") + tabelle + QStringLiteral(" nicht gefunden"),
                   ui::MsgType::Information, ui::mbOk);
}

// A source table that the statements can read: there and not encrypted. Otherwise the message, false.
bool lesbar(db::Database* d, const QString& tabelle, bool melden = true) {
    bool da = false, verschluesselt = false;
    try {
        // isEncrypted is asked only for a table that exists. If either call throws, verschluesselt
        // is still false, so the user gets the message for a missing table.
        da = d && d->tableExists(tabelle);
        verschluesselt = da && d->isEncrypted(tabelle);
    } catch (const db::Error&) {
        da = false;
    }
    if (da && !verschluesselt) return true;
    if (!melden) return false;
    if (verschluesselt)
        ui::MessageDlg(
            QStringLiteral("Tabelle '%1' ist verschlüsselt und kann nicht ausgewertet werden").arg(tabelle),
            ui::MsgType::Information, ui::mbOk);
    else
        meldeFehlend(tabelle);
    return false;
}

// The columns of a work-table row and what a statement puts into them.
struct Spalte {
    // The name is quoted by einfuegen, while wert goes into the statement as an SQL expression.
    // Plain text therefore has to pass through wort or be a bound marker such as :datei.
    const char* name;
    QString wert;
};

// Text cut to the work table's widths, as a posted row stores it.
QString text(const QString& ausdruck, int breite) {
    // The result is an SQL expression, not a value: text("p.Abteilung", 255) gives
    // bvtext(p.Abteilung, 255), which the database evaluates for each row.
    return QStringLiteral("bvtext(%1, %2)").arg(ausdruck).arg(breite);
}
// NULLIF turns an empty result into NULL, so a missing date leaves the column unset instead of
// storing an empty string.
QString datumAlsZeit(const QString& ausdruck) {
    return QStringLiteral("NULLIF(bvdate(%1, 'T00:00:00'), '')").arg(ausdruck);
}
QString wort(const QString& s) {
    // Fixed texts of this file only; a quote in them would be doubled.
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Names and values are collected in one loop, so the nth column always gets the nth expression.
// The text ends after the SELECT list with a blank; the caller appends FROM and the rest.
QString einfuegen(const QList<Spalte>& spalten) {
    QStringList namen, werte;
    for (const Spalte& s : spalten) {
        namen << q(QLatin1String(s.name));
        werte << s.wert;
    }
    // The three-argument arg() replaces in a single pass, so a percent sign followed by a digit
    // inside an expression is not taken for a placeholder.
    return QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 ")
        .arg(q(kTabelle), namen.join(QStringLiteral(", ")), werte.join(QStringLiteral(", ")));
}

// "Name, Vorname"; the first name alone without a name; with `firma` the firm when both are empty.
QString nameText(const QString& a, bool firma) {
    // ifnull makes NULL and empty text alike; without it, || with a NULL first name would turn the
    // whole result into NULL.
    const QString name = QStringLiteral("ifnull(%1.Name, '')").arg(a);
    const QString vorname = QStringLiteral("ifnull(%1.Vorname, '')").arg(a);
    QString s = QStringLiteral("CASE WHEN %1 <> '' THEN %1 || ', ' || %2 ").arg(name, vorname);
    // This branch is reached only when the name is empty, because the WHEN before it has already
    // taken the other rows.
    if (firma) s += QStringLiteral("WHEN %1 = '' THEN ifnull(%2.Firma1, '') ").arg(vorname, a);
    return s + QStringLiteral("ELSE %1 END").arg(vorname);
}

// The birthday condition on `a`.GebDat for the rule; empty for a rule that gathers nothing.
QString geburtstagsBedingung(const QString& a, int regel, const QDate& tag, QVariantMap& werte) {
    // The date is compared as ISO text, so substr picks month and day by position and the year
    // plays no part. For 5 March 2024, rule 0 compares characters 6 to 10 with 03-05, and rule 1
    // compares characters 6 and 7 with 03. A NULL birth date fails the first comparison and is
    // left out.
    const QString geb = a + QStringLiteral(".GebDat");
    QString s = QStringLiteral("%1 > :grenze AND ").arg(geb);
    werte.insert(QStringLiteral(":grenze"), kGeburtGrenze);
    if (regel == 0) {
        s += QStringLiteral("substr(%1, 6, 5) = :monatTag").arg(geb);
        werte.insert(QStringLiteral(":monatTag"), tag.toString(QStringLiteral("MM-dd")));
    } else if (regel == 1) {
        s += QStringLiteral("substr(%1, 6, 2) = :monat").arg(geb);
        werte.insert(QStringLiteral(":monat"), tag.toString(QStringLiteral("MM")));
    } else {
        // Other rule numbers yield no condition; the callers must stop on that, since a bare WHERE
        // would not be valid SQL.
        return {};
    }
    return s;
}

// The statements of one build and the files they read.
struct Arbeit {
    // Held by reference: the job belongs to baue and must outlive this object.
    db::BackgroundWork& work;
    QString adrdat, adresse, neben; // schema names of the joined files; empty when not joined
    int statements = 0;

    // Statements have to be added through here and not on work directly, because baue finds the
    // result of the last one by this counter.
    void add(const QString& sql, const QVariantMap& werte = {}) {
        work.add(sql, werte);
        ++statements;
    }
};

// The schema name comes from work.read and goes in as it is; only the table name is quoted.
QString tabelleIn(const QString& schema, const QString& tabelle) {
    return schema + QLatin1Char('.') + q(tabelle);
}

// --- appointments ---

struct TerminZeile {
    // Used for sorting only; it is not written to the work table.
    qint64 id = 0;
    QString start, ende, titel, ort, text, art;
};

// Rule 1: the events starting on the day, each occurrence of a series with that day's times, in the
// order of the stored rows.
QList<TerminZeile> termineDesTages(db::Database& d, const QDate& tag, bool mitRessourcen) {
    // Midnight as it stands, also where the clocks skip it.
    const QString von = scheduler::ClockTime(tag, QTime(0, 0)).text();
    // The upper limit is exclusive: for 5 March 2024 it is 2024-03-06T00:00:00. ISO text sorts in
    // time order, so comparing strings is enough.
    const QString bis = tag.addDays(1).toString(Qt::ISODate) + QStringLiteral("T00:00:00");
    // The two NULLs hold the places of the resource columns, so the column numbers read below are
    // the same with and without the join.
    const QString spalten = QStringLiteral("e.ID, e.Start, e.Finish, e.Caption, e.Location, e.Message, %1, "
                                           "COALESCE(e.EventType, 0), e.RecurrenceInfo")
                                .arg(mitRessourcen ? QStringLiteral("r.ResourceID, r.ResourceName")
                                                   : QStringLiteral("NULL, NULL"));
    const QString quelle =
        QStringLiteral("FROM TerminDev1 e ") +
        (mitRessourcen ? QStringLiteral("LEFT JOIN ResourcesDev1 r ON r.ResourceID = e.ResourceID ")
                       : QString());
    // The first half takes single events starting within the day. The second takes series that
    // began before the day's end and have not finished by its start; these are only candidates,
    // and expand below decides whether an occurrence falls on the day. EventType separates the
    // halves, so no event comes through both.
    db::RowStream r(d,
                    QStringLiteral("SELECT %1 %2 WHERE e.Start >= :von AND e.Start < :bis AND "
                                   "COALESCE(e.EventType, 0) <> 1 "
                                   "UNION ALL SELECT %1 %2 WHERE e.EventType = 1 AND e.Start < :bis AND "
                                   "(e.ActualFinish IS NULL OR e.ActualFinish = '' OR e.ActualFinish > :von)")
                        .arg(spalten, quelle));
    r.bind(QStringLiteral(":von"), von);
    r.bind(QStringLiteral(":bis"), bis);
    QList<TerminZeile> zeilen;
    while (r.next()) {
        TerminZeile z;
        z.id = r.asLargeInt(0);
        z.titel = r.asString(3);
        z.ort = r.asString(4);
        z.text = r.asString(5);
        z.art = r.isNull(6) ? kTermin : kTermin + QStringLiteral(", ") + r.asString(7);
        // Read as the scheduler reads them, so both show one time.
        const scheduler::ClockTime start = scheduler::ClockTime::fromText(r.utf8(1));
        scheduler::ClockTime ende = scheduler::ClockTime::fromText(r.utf8(2));
        // A missing or unreadable end counts as the start, which gives an occurrence a length of
        // zero.
        if (!ende.isValid()) ende = start;
        const scheduler::RecurrenceRule regel = scheduler::RecurrenceRule::parse(r.asString(9));
        if (r.asLargeInt(8) != 1 || !regel.isValid()) {
            // A series row without a rule is the one event it describes.
            if (!start.isValid() || start.date() != tag) continue;
            z.start = kalender::zeitText(start);
            // A single event without a stored end keeps it empty here and does not show the start
            // put in its place above.
            z.ende = r.asString(2).isEmpty() ? QString() : kalender::zeitText(ende);
            zeilen << z;
            continue;
        }
        const scheduler::Clock erster = start.clock();
        // An end before the start is raised to length zero, so no occurrence can end before it
        // begins.
        const scheduler::Clock dauer = std::max<scheduler::Clock>(0, ende.clock() - erster);
        scheduler::expand(regel, erster, dauer, scheduler::toClock(tag), scheduler::toClock(tag.addDays(1)),
                          [&](scheduler::Clock c) {
                              // Only the start decides: an occurrence running past midnight is
                              // listed on the day it begins and not again on the next.
                              if (scheduler::clockDate(c) != tag) return;
                              TerminZeile o = z;
                              // One the clocks skip starts after the gap and keeps its length.
                              o.start = kalender::zeitText(scheduler::ClockTime::of(c));
                              o.ende = kalender::zeitText(scheduler::ClockTime::of(c + dauer));
                              zeilen << o;
                          });
    }
    // The query delivers single events before series, so the rows need sorting: singles 4 and 9
    // and series 7 become 4, 7, 9. The stable sort keeps occurrences of one series, which share an
    // id, in the order in which they were added.
    std::stable_sort(zeilen.begin(), zeilen.end(),
                     [](const TerminZeile& a, const TerminZeile& b) { return a.id < b.id; });
    return zeilen;
}

void termine(Arbeit& a, const Lauf& l) {
    // Rule 0 takes all stored appointments and rule 1 those of the chosen day; another value
    // gathers nothing.
    if (l.regeln.termine != 0 && l.regeln.termine != 1) return;
    db::Database* d = datenbank("ADRDAT");
    if (!lesbar(d, QStringLiteral("TerminDev1"))) return;
    // Without the resource table the appointments still come, by their kind alone.
    const bool mitRessourcen = lesbar(d, QStringLiteral("ResourcesDev1"));
    // Rule 0 copies the table in one statement without a day limit. A series appears once, with
    // the times of its stored row, and is not expanded.
    if (l.regeln.termine == 0) {
        const QString art = mitRessourcen
                                ? QStringLiteral("CASE WHEN r.ResourceID IS NULL THEN %1 ELSE %2 || "
                                                 "ifnull(r.ResourceName, '') END")
                                      .arg(wort(kTermin), wort(kTermin + QStringLiteral(", ")))
                                : wort(kTermin);
        QString sql = einfuegen({{"Text1", text(QStringLiteral("e.Caption"), 255)},
                                 {"Text2", text(QStringLiteral("e.Location"), 255)},
                                 {"Notiz", text(QStringLiteral("e.Message"), 0)},
                                 {"TDatum1", QStringLiteral("NULLIF(e.Start, '')")},
                                 {"TDatum2", QStringLiteral("NULLIF(e.Finish, '')")},
                                 {"Zeit", QStringLiteral("NULLIF(e.Start, '')")},
                                 {"Art", text(art, 300)}}) +
                      QStringLiteral("FROM ") + tabelleIn(a.adrdat, QStringLiteral("TerminDev1")) +
                      QStringLiteral(" e ");
        if (mitRessourcen)
            sql += QStringLiteral("LEFT JOIN ") + tabelleIn(a.adrdat, QStringLiteral("ResourcesDev1")) +
                   QStringLiteral(" r ON r.ResourceID = e.ResourceID ");
        // The order of insertion follows the id, the same order that rule 1 gets from its sort.
        a.add(sql + QStringLiteral("ORDER BY e.ID"));
        return;
    }
    // The day's rows are few: read here, each written with its values bound.
    const QString sql =
        QStringLiteral("INSERT INTO main.%1 (Text1, Text2, Notiz, TDatum1, TDatum2, Zeit, Art) "
                       "VALUES (bvtext(:t1, 255), bvtext(:t2, 255), :notiz, :start, :ende, "
                       ":start, bvtext(:art, 300))")
            .arg(q(kTabelle));
    // One INSERT per occurrence. An empty start or end is bound as NULL, in line with the NULLIF
    // used for rule 0. Zeit and TDatum1 share the marker :start and so always agree.
    for (const TerminZeile& z : termineDesTages(*d, l.tag, mitRessourcen))
        a.add(sql, {{QStringLiteral(":t1"), z.titel},
                    {QStringLiteral(":t2"), z.ort},
                    {QStringLiteral(":notiz"), z.text},
                    {QStringLiteral(":start"), z.start.isEmpty() ? QVariant() : QVariant(z.start)},
                    {QStringLiteral(":ende"), z.ende.isEmpty() ? QVariant() : QVariant(z.ende)},
                    {QStringLiteral(":art"), z.art}});
}

// --- tasks ---

void aufgaben(Arbeit& a, const Lauf& l) {
    // Rule 0 takes all open tasks and rule 1 only those whose span covers the chosen day.
    if (l.regeln.aufgaben != 0 && l.regeln.aufgaben != 1) return;
    if (!lesbar(datenbank("ADRDAT"), QStringLiteral("Aufgabe1"))) return;
    QVariantMap werte;
    // "fertig" exactly: another spelling is still open.
    QString bedingung = QStringLiteral("ifnull(Status, '') COLLATE BINARY <> 'fertig'");
    if (l.regeln.aufgaben == 1) {
        // Both ends count: a task from 4 to 6 March is found on the 4th, 5th and 6th. substr drops
        // the time, so a task ending at 08:00 still belongs to that day. One without an Endzeit
        // fails the second test and shows up under rule 0 only.
        bedingung +=
            QStringLiteral(" AND substr(Startzeit, 1, 10) <= :tag AND substr(Endzeit, 1, 10) >= :tag");
        werte.insert(QStringLiteral(":tag"), l.tag.toString(Qt::ISODate));
    }
    // Start and end go into Datum1 and Datum2, whereas appointments fill TDatum1 and TDatum2; Art
    // tells a reader of the work table which kind a row is.
    a.add(einfuegen({{"Text1", text(QStringLiteral("Prio"), 255)},
                     {"Text2", text(QStringLiteral("Aufgabe"), 255)},
                     {"Notiz", text(QStringLiteral("TextM"), 0)},
                     {"Datum1", QStringLiteral("NULLIF(Startzeit, '')")},
                     {"Datum2", QStringLiteral("NULLIF(Endzeit, '')")},
                     {"Zeit", QStringLiteral("NULLIF(Startzeit, '')")},
                     {"Art", wort(kAufgabe)}}) +
              QStringLiteral("FROM ") + tabelleIn(a.adrdat, QStringLiteral("Aufgabe1")) +
              QStringLiteral(" WHERE ") + bedingung + QStringLiteral(" ORDER BY Lfdnr"),
          werte);
}

// --- resubmissions ---

void wiedervorlagen(Arbeit& a, const Lauf& l) {
    if (l.regeln.wiedervorlagen != 0 && l.regeln.wiedervorlagen != 1) return;
    if (l.datei.isEmpty()) return;
    // The supplement table is named after the address file with "zu" appended: kunden has
    // kundenzu.
    const QString zu = l.datei + QStringLiteral("zu");
    if (!lesbar(datenbank("NEBENDAT"), zu)) return;
    if (!lesbar(datenbank("ADRESSE"), l.datei)) return;
    QVariantMap werte;
    QString bedingung = db::emptyAsNo(QStringLiteral("a.Erledigt")) + QStringLiteral(" = 0 AND ");
    // Rule 0: every one from today on; rule 1: those of the chosen day.
    if (l.regeln.wiedervorlagen == 0) {
        // No cut to ten characters is needed here: a value with a time, such as
        // 2024-03-05T08:00:00, sorts after the bare 2024-03-05, so today's entries are included.
        bedingung += QStringLiteral("a.ADKontakt >= :heute");
        werte.insert(QStringLiteral(":heute"), l.heute.toString(Qt::ISODate));
    } else {
        bedingung += QStringLiteral("substr(a.ADKontakt, 1, 10) = :tag");
        werte.insert(QStringLiteral(":tag"), l.tag.toString(Qt::ISODate));
    }
    // An empty nurBearbeiter means no limit; otherwise only that editor's addresses are listed.
    if (!l.nurBearbeiter.isEmpty()) {
        bedingung += QStringLiteral(" AND a.Bearbeiter = :bearbeiter");
        werte.insert(QStringLiteral(":bearbeiter"), l.nurBearbeiter);
    }
    // The name is needed twice, for the join and for the subselect that picks one rowid. Joining
    // on that rowid keeps an address with three supplement rows at one line instead of three.
    const QString zuTabelle = tabelleIn(a.neben, zu);
    // Only an address with a supplement row is listed, with that address's first one.
    a.add(einfuegen({{"Text1", text(QStringLiteral("a.WVLGrund"), 255)},
                     {"Text2", text(QStringLiteral("'KdNr.: ' || ifnull(a.KdNr, '')"), 255)},
                     {"Notiz", text(QStringLiteral("z.WVLGrund"), 0)},
                     {"TDatum1", datumAlsZeit(QStringLiteral("a.ADKontakt"))},
                     {"Datum1", datumAlsZeit(QStringLiteral("a.ADKontakt"))},
                     {"Art", wort(kWiedervorlage)}}) +
              QStringLiteral("FROM ") + tabelleIn(a.adresse, l.datei) + QStringLiteral(" a JOIN ") +
              zuTabelle + QStringLiteral(" z ON z.rowid = (SELECT z2.rowid FROM ") + zuTabelle +
              QStringLiteral(" z2 WHERE z2.Adr1Lfdnr = a.Adr1Lfdnr ORDER BY z2.rowid LIMIT 1) WHERE ") +
              bedingung + QStringLiteral(" ORDER BY a.rowid"),
          werte);
}

// --- birthdays ---

void ansprechGeburtstage(Arbeit& a, const Lauf& l, const QString& datei) {
    // Contact persons are kept in a table named after the address file with "as" appended.
    const QString as = datei + QStringLiteral("as");
    if (!lesbar(datenbank("NEBENDAT"), as)) return;
    QVariantMap werte;
    QString bedingung = geburtstagsBedingung(QStringLiteral("p"), l.regeln.geburtstage, l.tag, werte);
    // A rule that gathers nothing ends here, before a statement with an empty WHERE could be
    // built.
    if (bedingung.isEmpty()) return;
    // If the address table cannot be read, the owner of a contact cannot be told, so the file is
    // skipped without a message instead of being listed unfiltered.
    if (!l.nurBearbeiter.isEmpty()) {
        // A contact person belongs to the editor whose address it hangs on.
        if (!lesbar(datenbank("ADRESSE"), datei, false)) return;
        bedingung +=
            QStringLiteral(" AND p.Adr1Lfdnr IN (SELECT Adr1Lfdnr FROM %1 WHERE Bearbeiter = :bearbeiter)")
                .arg(tabelleIn(a.adresse, datei));
        werte.insert(QStringLiteral(":bearbeiter"), l.nurBearbeiter);
    }
    // Each birthday row carries the name of its file, because with all files switched on, rows
    // from several of them stand in one work table.
    werte.insert(QStringLiteral(":datei"), datei);
    a.add(einfuegen({{"Text1", text(nameText(QStringLiteral("p"), false), 255)},
                     {"Text2", text(QStringLiteral("p.Abteilung"), 255)},
                     {"Notiz", text(QStringLiteral("p.Notiz"), 0)},
                     {"Datum1", datumAlsZeit(QStringLiteral("p.GebDat"))},
                     {"Datum2", datumAlsZeit(QStringLiteral("p.GebDat"))},
                     {"Art", wort(kGebAnsprech)},
                     {"Dateiname", text(QStringLiteral(":datei"), 255)}}) +
              QStringLiteral("FROM ") + tabelleIn(a.neben, as) + QStringLiteral(" p WHERE ") + bedingung +
              QStringLiteral(" ORDER BY p.rowid"),
          werte);
}

void adressGeburtstage(Arbeit& a, const Lauf& l, const QString& datei) {
    // The caller can switch address birthdays off for a run; those of contact persons do not
    // depend on this flag.
    if (!l.adressListe) return;
    if (!lesbar(datenbank("ADRESSE"), datei)) return;
    QVariantMap werte;
    QString bedingung = geburtstagsBedingung(QStringLiteral("a"), l.regeln.geburtstage, l.tag, werte);
    if (bedingung.isEmpty()) return;
    if (!l.nurBearbeiter.isEmpty()) {
        bedingung += QStringLiteral(" AND a.Bearbeiter = :bearbeiter");
        werte.insert(QStringLiteral(":bearbeiter"), l.nurBearbeiter);
    }
    // Without a supplement table the birthdays come without notes.
    const QString zu = datei + QStringLiteral("zu");
    // A subselect and not a join, so an address without a supplement row is still listed, with a
    // NULL note; wiedervorlagen drops such addresses.
    const QString notiz = lesbar(datenbank("NEBENDAT"), zu)
                              ? QStringLiteral("(SELECT z.Notiz2 FROM %1 z WHERE z.Adr1Lfdnr = a.Adr1Lfdnr "
                                               "ORDER BY z.rowid LIMIT 1)")
                                    .arg(tabelleIn(a.neben, zu))
                              : QStringLiteral("NULL");
    werte.insert(QStringLiteral(":datei"), datei);
    // The firm stands in for a missing name only under rule 0, the exact day. Under the month
    // rule, an address with neither name nor first name gets an empty Text1.
    a.add(einfuegen({{"Text1", text(nameText(QStringLiteral("a"), l.regeln.geburtstage == 0), 255)},
                     {"Text2", text(QStringLiteral("a.Abteilung"), 255)},
                     {"Notiz", text(notiz, 0)},
                     {"Datum1", datumAlsZeit(QStringLiteral("a.GebDat"))},
                     {"Datum2", datumAlsZeit(QStringLiteral("a.GebDat"))},
                     {"Art", wort(kGebAdresse)},
                     {"Dateiname", text(QStringLiteral(":datei"), 255)}}) +
              QStringLiteral("FROM ") + tabelleIn(a.adresse, datei) + QStringLiteral(" a WHERE ") +
              bedingung + QStringLiteral(" ORDER BY a.rowid"),
          werte);
}

} // namespace

// The column list and the numbers in the lambda belong together: a column added in the middle
// shifts the ones after it. When the row cannot be read, the initial values of Arten are returned.
Arten leseArten() {
    Arten a;
    ersteZeile("a1stamm2", {"Tgt", "TgA", "TgW", "TgG", "TgGA", "STgMD"}, [&](db::RowStream& r) {
        a.termine = r.asLargeInt(0) != 0;
        a.aufgaben = r.asLargeInt(1) != 0;
        a.wiedervorlagen = r.asLargeInt(2) != 0;
        a.adressGeb = r.asLargeInt(3) != 0;
        a.ansprechGeb = r.asLargeInt(4) != 0;
        a.alleDateien = r.asLargeInt(5) != 0;
    });
    return a;
}

// The numbers are taken over unchecked; the gathering functions ignore a rule other than 0 or 1.
Regeln leseRegeln() {
    Regeln g;
    ersteZeile("stammtermin", {"TAZAOT", "AAZAOT", "WAZAOT", "TGebA"}, [&](db::RowStream& r) {
        g.termine = int(r.asLargeInt(0));
        g.aufgaben = int(r.asLargeInt(1));
        g.wiedervorlagen = int(r.asLargeInt(2));
        g.geburtstage = int(r.asLargeInt(3));
    });
    return g;
}

Farben leseFarben() {
    Farben f;
    ersteZeile("stammtermin", {"TeC", "AuC", "WiC", "GC"}, [&](db::RowStream& r) {
        f.termine = int(r.asLargeInt(0));
        f.aufgaben = int(r.asLargeInt(1));
        f.wiedervorlagen = int(r.asLargeInt(2));
        f.geburtstage = int(r.asLargeInt(3));
    });
    return f;
}

// Reads the settings once, so a build works from one fixed set of values. tag is the chosen day,
// while heute is the current one, which resubmissions under rule 0 start from.
Lauf lauf(const QDate& tag, const QString& datei, bool adressListe) {
    Lauf l;
    l.tag = tag;
    l.heute = zeitregeln::heute();
    l.datei = datei;
    l.adressListe = adressListe;
    l.arten = leseArten();
    l.regeln = leseRegeln();
    const liste::Anmeldung anm = liste::anmeldung();
    // Otherwise the name stays empty, which the gathering functions take as "all editors".
    if (anm.nurEigene()) l.nurBearbeiter = anm.name;
    return l;
}

// Every table in ADRESSE counts as an address file. A closed database or a failed read gives an
// empty list, so no birthdays are gathered.
QStringList adressDateien() {
    db::Database* d = datenbank("ADRESSE");
    if (!d) return {};
    try {
        return d->tableNames();
    } catch (const db::Error&) {
        return {};
    }
}

// Returns the number of rows written, 0 with a message when the work table is missing, or -1 when
// the job did not run through. A caller has to keep -1 apart from 0, which is also the result of a
// day with nothing to list.
int baue(const Lauf& l, db::Progress* fortschritt) {
    db::Database* a1 = datenbank("A1DAT");
    if (!a1 || !a1->tableExists(kTabelle)) {
        meldeFehlend(kTabelle);
        return 0;
    }
    db::BackgroundWork work(*a1);
    Arbeit a{work, {}, {}, {}};
    // A database that is not open leaves its schema name empty; the checks below then skip the
    // kinds that need it, and the others still come.
    if (db::Database* d = datenbank("ADRDAT")) a.adrdat = work.read(*d);
    if (db::Database* d = datenbank("ADRESSE")) a.adresse = work.read(*d);
    if (db::Database* d = datenbank("NEBENDAT")) a.neben = work.read(*d);
    work.writes(kTabelle);
    // Added before the INSERTs, so the table holds this build's rows alone and the count at the
    // end matches them.
    a.add(QStringLiteral("DELETE FROM main.") + q(kTabelle));
    if (l.arten.termine && !a.adrdat.isEmpty()) termine(a, l);
    if (l.arten.aufgaben && !a.adrdat.isEmpty()) aufgaben(a, l);
    // Resubmissions need both files, since each address is joined with its supplement row.
    if (l.arten.wiedervorlagen && !a.adresse.isEmpty() && !a.neben.isEmpty()) wiedervorlagen(a, l);
    const QStringList dateien =
        l.arten.alleDateien ? adressDateien() : (l.datei.isEmpty() ? QStringList() : QStringList{l.datei});
    // Only birthdays are gathered across several files; resubmissions stay with the one file of
    // the run, even when all files are switched on.
    for (const QString& datei : dateien) {
        if (l.arten.ansprechGeb && !a.neben.isEmpty()) ansprechGeburtstage(a, l, datei);
        if (l.arten.adressGeb && !a.adresse.isEmpty()) adressGeburtstage(a, l, datei);
    }
    // The last statement counts what was written.
    a.add(QStringLiteral("SELECT COUNT(*) FROM main.") + q(kTabelle));
    if (!work.run(fortschritt)) return -1;
    // Results are counted from 0: with DELETE, one INSERT and the count, statements is 3 and the
    // number sits at index 2.
    return work.value(a.statements - 1).toInt();
}

// Red sits in the lowest byte, then green, then blue, as in a Windows COLORREF: 255 is pure red,
// and 0xFF8000 gives red 0, green 128, blue 255. Higher bits are ignored.
QColor ausFarbwert(int wert) {
    return QColor(wert & 0xFF, (wert >> 8) & 0xFF, (wert >> 16) & 0xFF);
}

QColor farbe(const QString& art, const Farben& f) {
    // An appointment with a resource has the Art "kind, resource name", so the beginning is
    // compared too. The comma belongs to the test: another kind that merely starts with the same
    // word must not match.
    if (art == kTermin || art.startsWith(kTermin + QStringLiteral(", "))) return ausFarbwert(f.termine);
    if (art == kAufgabe) return ausFarbwert(f.aufgaben);
    if (art == kGebAdresse || art == kGebAnsprech) return ausFarbwert(f.geburtstage);
    if (art == kWiedervorlage) return ausFarbwert(f.wiedervorlagen);
    // An unknown Art gives an invalid QColor, which a caller can test with isValid().
    return {};
}

} // namespace tagesuebersicht
