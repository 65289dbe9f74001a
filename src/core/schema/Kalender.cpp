#include "Catalogue.h"

namespace schema {

namespace {

// Colour of the first resource, in the program's encoding (0x00BBGGRR): light blue.
constexpr int kErsteFarbe = 0xFFE0C0;

// The own appointments, one row per appointment and day.
TableSpec termine() {
    return {"a1term",
            {autoinc("Lfdnr"), text("KeyField", 20), integer("Serie"), datetime("Starttime"),
             datetime("Endtime"), text("Subject", 255), memo("Notes"), integer("Color"), integer("Image"),
             boolean("Caption"), text("User", 40), text("Art", 60), integer("TPrio"),
             // The status index bears the name the list print and the synchronisation read.
             integer("TSta"), integer("TAwoz"), boolean("Alarm"), boolean("AlZei"), integer("AArt"),
             integer("AZeit"), integer("AZEt"), boolean("THe"), boolean("TE"), text("TermA", 5),
             text("KdNr", 20), text("KdDat", 60), integer("ResNr"), text("ResName", 255)},
            // The start for the data list's date range and the slot check.
            {{"a1term-00", {"Lfdnr"}, true, true}, {"a1term-01", {"Starttime"}}, {"a1term-02", {"Serie"}}},
            {}};
}

// Appointments of the contact appointment dialog.
TableSpec kontaktTermine() {
    return {"TerminMain",
            {autoinc("Lfdnr"), datetime("Start"), datetime("Finish"), text("Caption", 255), memo("Message"),
             text("User", 40), text("Art", 60), text("Subject", 255)},
            {{"TerminMain-00", {"Lfdnr"}, true, true}, {"TerminMain-01", {"Start"}}},
            {}};
}

// Pending reminders. AZeit is a date-time the calendar leaves empty.
TableSpec erinnerungen() {
    return {"a1wterm",
            {integer("TLfdnr"), datetime("ADatum"), datetime("AZeit"), integer("Tawoz"), text("AZeigen", 40),
             text("TermA", 5)},
            {{"a1wterm-00", {"TLfdnr", "TermA"}}, {"a1wterm-01", {"ADatum"}}},
            {}};
}

// The tasks.
TableSpec aufgaben() {
    return {"Aufgabe1",
            {autoinc("Lfdnr"), datetime("Startzeit"), datetime("Endzeit"), text("Aufgabe", 255),
             memo("TextM"), text("Bearbeiter", 40), text("Prio", 30), text("Status", 30),
             integer("Fortschritt"), boolean("Alarm"), integer("AZeit"), integer("AZEt"), integer("TAwoz"),
             text("KdNr", 20), text("KdDat", 60)},
            {{"Aufgabe1-00", {"Lfdnr"}, true, true}, {"Aufgabe1-01", {"Startzeit"}}},
            {}};
}

// The scheduler's events, one column per event property.
TableSpec ereignisse() {
    return {"TerminDev1",
            {autoinc("ID"),
             integer("ParentID"),
             integer("GroupID"),
             integer("EventType"),
             datetime("Start"),
             datetime("Finish"),
             datetime("ActualStart"),
             datetime("ActualFinish"),
             text("Caption", 255),
             text("Location", 255),
             memo("Message"),
             integer("Options"),
             integer("LabelColor"),
             integer("State"),
             integer("ResourceID"),
             integer("RecurrenceIndex"),
             memo("RecurrenceInfo"),
             datetime("ReminderDate"),
             integer("ReminderMinutesBeforeStart"),
             memo("ReminderResourcesData"),
             integer("TaskCompleteField"),
             integer("TaskIndexField"),
             memo("TaskLinksField"),
             integer("TaskStatusField")},
            // Range reads: events overlapping a range (by start or by end), the series reaching into
            // it, one resource's events, and the reminders still to come.
            {{"TerminDev1-00", {"ID"}, true, true},
             {"TerminDev1-01", {"Start", "Finish"}},
             {"TerminDev1-02", {"Finish", "Start"}},
             {"TerminDev1-03", {"EventType", "Start"}},
             {"TerminDev1-04", {"ResourceID", "Start"}},
             {"TerminDev1-05", {"ReminderDate"}}},
            {}};
}

// The scheduler's resources.
TableSpec ressourcen() {
    return {"ResourcesDev1",
            {integer("ResourceID"), text("ResourceName", 255), integer("ResourceColor"),
             integer("ResourceImageIndex")},
            {{"ResourcesDev1-00", {"ResourceID"}, true}},
            {{{"ResourceID", 1},
              {"ResourceName", "Allgemein"},
              {"ResourceColor", kErsteFarbe},
              {"ResourceImageIndex", -1}}}};
}

// The last resource number given out.
TableSpec ressourceNr() {
    return {"RessourceNr", {integer("Nummer")}, {}, {{{"Nummer", 1}}}};
}

// The resources offered by the appointment dialogs, in the user's order.
TableSpec reihenfolge() {
    return {"a1termorder",
            {text("ResName", 255), integer("ResNr"), integer("ResFarbe")},
            {},
            {{{"ResName", "Allgemein"}, {"ResNr", 1}, {"ResFarbe", kErsteFarbe}}}};
}

// Work table of the day overview.
TableSpec tagesuebersicht() {
    return {"TgUeSicht",
            {text("Text1", 255), text("Text2", 255), memo("Notiz"), datetime("TDatum1"), datetime("TDatum2"),
             // The kind names an appointment's resource behind "Terminverwaltung, ".
             datetime("Datum1"), datetime("Datum2"), datetime("Zeit"), text("Art", 300),
             text("Dateiname", 255)},
            {},
            {}};
}

void ergaenze(TableSpec& t, const db::FieldDefs& felder, const QVariantMap& werte) {
    t.fields += felder;
    if (t.rows.isEmpty()) t.rows.append(QVariantMap{});
    t.rows.first().insert(werte);
}

} // namespace

QList<TableSpec> kalenderTables3() {
    return {termine(),    kontaktTermine(), erinnerungen(), aufgaben(),
            ereignisse(), ressourcen(),     ressourceNr()};
}

QList<TableSpec> kalenderTables2() {
    return {reihenfolge(), tagesuebersicht()};
}

void kalenderEinstellungen(QList<TableSpec>& database2) {
    for (TableSpec& t : database2) {
        if (t.name == QLatin1String("a1stamm2")) {
            // Window states of the scheduler and the appointment data list; Kalender lets the
            // settings window open the calendar display settings (nothing switches it off).
            ergaenze(t, {integer("TFe"), integer("TiRe"), boolean("WSATe"), boolean("Kalender")},
                     {{"TFe", 0}, {"TiRe", 0}, {"WSATe", true}, {"Kalender", true}});
            // The kinds the day overview gathers and its window state (true: not maximised).
            ergaenze(t,
                     {boolean("Tgt"), boolean("TgA"), boolean("TgW"), boolean("TgG"), boolean("TgGA"),
                      boolean("TgUSicht")},
                     {{"Tgt", true},
                      {"TgA", true},
                      {"TgW", true},
                      {"TgG", true},
                      {"TgGA", true},
                      {"TgUSicht", true}});
        } else if (t.name == QLatin1String("stammtermin")) {
            // The appointment dialogs' last choices (list positions), the lists' window states and
            // the month calendar's display settings.
            ergaenze(t,
                     {integer("TArt"), integer("TPrio"), integer("TSta"), integer("TWoz"), boolean("TBel"),
                      text("ResName", 255), integer("AArt"), boolean("WSTListe"), boolean("TResList"),
                      boolean("KWZeigen"), boolean("VMonat"), boolean("NMonat"), boolean("ZuHeute"),
                      boolean("DreiD"), integer("KWahlFarbe"), integer("KWahlFarbeV"), integer("KHgFarbeA"),
                      integer("KHgFarbeB")},
                     {{"TArt", -1},
                      {"TPrio", 0},
                      {"TSta", 0},
                      {"TWoz", 0},
                      {"TBel", false},
                      {"ResName", "Allgemein"},
                      {"AArt", 0},
                      {"WSTListe", true},
                      {"TResList", true},
                      {"KWZeigen", true},
                      {"VMonat", true},
                      {"NMonat", true},
                      {"ZuHeute", true},
                      {"DreiD", false},
                      {"KWahlFarbe", 0x800000},
                      {"KWahlFarbeV", 0xFFFFFF},
                      {"KHgFarbeA", 0xFFFFFF},
                      {"KHgFarbeB", 0xF0F0F0}});
        }
        // The task list: its window state and the quick search's last field; the task dialogs' defaults.
        if (t.name == QLatin1String("a1stamm2"))
            ergaenze(t, {boolean("AufgState"), integer("SAufgabe")}, {{"AufgState", true}, {"SAufgabe", 0}});
        else if (t.name == QLatin1String("stammtermin"))
            ergaenze(t, {integer("AEr"), integer("APrio"), integer("AStat"), integer("AWoz")},
                     {{"AEr", 0}, {"APrio", 0}, {"AStat", 0}, {"AWoz", 0}});
    }
}

} // namespace schema
