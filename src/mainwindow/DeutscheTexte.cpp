#include "mainwindow/DeutscheTexte.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Final wording of the built-in elements; grids, filters, date edits, folder dialogs and the
// scheduler take their texts from here.
const QHash<QString, QString>& texte() {
    static const QHash<QString, QString> t = {
        // grid
        {"Grid.CustomizeHint", "Klicken Sie hier, um Spalten zu verschieben oder anzuzeigen"},
        {"Grid.SortAscending", "aufsteigend"},
        {"Grid.SortDescending", "absteigend"},
        {"Grid.RemoveColumn", "Spalte entfernen"},
        {"Grid.Alignment", "Ausrichtung"},
        {"Grid.AlignLeft", "linksbündig"},
        {"Grid.AlignRight", "rechtsbündig"},
        {"Grid.AlignCenter", "Blocksatz"},
        {"Grid.Today", "Heute"},
        // find panel
        {"FindPanel.Find", "Suchen"},
        {"FindPanel.Clear", "Löschen"},
        // filter box and filter row
        {"Filter.Custom", "Filter anwenden"},
        {"Filter.All", "Alle Daten zeigen"},
        {"Filter.Blanks", "Leerzeichen"},
        {"Filter.Today", "Heute"},
        {"Filter.And", "und"},
        {"Filter.Or", "oder"},
        {"Filter.Not", "nicht"},
        {"Filter.Equal", "gleich"},
        {"Filter.NotEqual", "ungleich"},
        {"Filter.Less", "kleiner"},
        {"Filter.LessEqual", "kleiner gleich"},
        {"Filter.Greater", "größer"},
        {"Filter.GreaterEqual", "größer gleich"},
        // filter dialog
        {"FilterDialog.Caption", "Filter"},
        {"FilterDialog.Rows", "Filtern im Feld"},
        {"FilterDialog.AnyChar", "für einzelnes Zeichen"},
        {"FilterDialog.AnyChars", "für beliebige Zeichenfolge"},
        // date editor
        {"DateEdit.Today", "Heute"},
        {"DateEdit.Clear", "Zurück"},
        {"DateEdit.Now", "aktuell"},
        // folder browser
        {"FolderBrowser.Caption", "Verzeichnisbrowser"},
        {"FolderBrowser.Current", "aktuelles Verzeichnis"},
        // scheduler views and navigation
        {"Scheduler.Day", "Tageskalender"},
        {"Scheduler.Week", "Wochenkalender"},
        {"Scheduler.Month", "Monatskalender"},
        {"Scheduler.WorkWeek", "Arbeitswochenkalender"},
        {"Scheduler.Agenda", "Agendakalender"},
        {"Scheduler.NextAppointment", "nächster Termin"},
        {"Scheduler.PrevAppointment", "vorheriger Termin"},
        {"Scheduler.GoToDateDialog", "gehe zu Datum"},
        {"Scheduler.PopupGoToDate", "gehe zu &Datum"},
        {"Scheduler.PopupToday", "&Heute"},
        {"Scheduler.PopupNewEvent", "neuer &Termin"},
        {"Scheduler.PopupNewAllDayEvent", "neuer &Ganztagesterim"},
        {"Scheduler.PopupShowIn", "&wo anzeigen"},
        {"Scheduler.FirstResource", "erste Resource"},
        {"Scheduler.LastResource", "letzte Resource"},
        {"Scheduler.ResourceLayoutEditor", "Ressourcen Layout Editor"},
        {"Scheduler.PopupResourceLayout", "Ressourcen Layout Editor..."},
        {"Scheduler.NoEvents", "&keine Termine"},
        {"Scheduler.GroupNone", "Gruppe ohne"},
        {"Scheduler.SelectNone", "keine Auswahl"},
        {"Scheduler.SelectAll", "&alle wählen"},
        {"Scheduler.MoveUp", "nach &oben"},
        {"Scheduler.MoveDown", "nach &unten"},
        {"Scheduler.Close", "&schliessen"},
        {"Scheduler.ActionClose", "schliessen"},
        // scheduler appointment editor
        {"Event.Caption", "Termin"},
        {"Event.Event", "Termin"},
        {"Event.Start", "Startzeit"},
        {"Event.EndTime", "&Endzeit: "},
        {"Event.End", "&Ende"},
        {"Event.Subject", "&Grund: "},
        {"Event.SubjectField", "Grund"},
        {"Event.Location", "&Ort: "},
        {"Event.AllDay", "&ganztägiger Termin"},
        {"Event.AllDayField", "ganztägiger Termin"},
        {"Event.ShowTimeAs", "&Zeit anzeigen als:"},
        {"Event.ShowTimeAsMenu", "&Zeit anzeigen als"},
        {"Event.ShowTimeAsField", "Zeit anzeigen als"},
        {"Event.Recurrence", "&Wiederholung"},
        {"Event.RecurrenceLabel", "&Wiederholung:"},
        {"Event.Hours", "&Stunden"},
        {"Event.Minutes", "&Minuten"},
        {"Event.Cancel", "&Zurück"},
        {"Event.SaveChanges", "Änderung(en) speichern?"},
        {"Event.Untitled", "ohne Titel"},
        {"Event.UntitledEvent", "Termin ohne Titel"},
        {"Event.HolidayDate", "Datum: "},
        {"Event.From", "von:"},
        {"Event.To", "bis"},
        {"Event.ContinueTo", "bis"},
        {"Event.HintEnd", "Ende:"},
        {"Event.HintLocation", "Ort:"},
        {"Event.HintReminder", "Erinnerung:"},
        {"Event.Reminder", "Erinnerung"},
        // show time as
        {"ShowTimeAs.Free", "frei"},
        {"ShowTimeAs.FreeMenu", "&frei"},
        {"ShowTimeAs.Tentative", "vorläufig"},
        {"ShowTimeAs.TentativeMenu", "&vorläufig"},
        {"ShowTimeAs.Busy", "beschäftigt"},
        {"ShowTimeAs.OutOfOffice", "ausserhaus"},
        {"ShowTimeAs.OutOfOfficeMenu", "&ausserhaus"},
        {"ShowTimeAs.NoFreeTime", "keie freie Zeit verfügbar"},
        // labels
        {"Label.None", "ohne"},
        {"Label.1", "wichtig"},
        {"Label.2", "geschäftlich"},
        {"Label.3", "privat"},
        {"Label.4", "Urlaub"},
        {"Label.5", "Teilnahme notwendig"},
        {"Label.6", "Reise notwendig"},
        {"Label.7", "braucht Vorbereitung"},
        {"Label.8", "Geburtstag"},
        {"Label.9", "Jahrestag"},
        {"Label.10", "Telefonanruf"},
        {"Label.Plain", "einfacher Termin"},
        {"Label.ImportAction", "&wichtig"},
        {"Label.ImportHint", "wichtig"},
        // recurrence
        {"Recurrence.Daily", "täglich "},
        {"Recurrence.Weekly", "wöchentlich "},
        {"Recurrence.Monthly", "monatlich "},
        {"Recurrence.Yearly", "jährlich "},
        {"Recurrence.Occurrences", "Wiederholungen"},
        {"Recurrence.EndAfter", "Ende nach"},
        {"Recurrence.EndBy", "Ende am"},
        {"Recurrence.NoEndDate", "ohne Enddatum"},
        {"Recurrence.Pattern", "Wiederholungsmuster"},
        // reminders
        {"Reminder.Caption", "%d Erinnerung(en)"},
        {"Reminder.Reminder", "Erinnerung"},
        {"Reminder.StartTime", "Startzeit: %s"},
        {"Reminder.DueIn", "fällig in"},
        {"Reminder.Subject", "Grund"},
        {"Reminder.Dismiss", "verwerfen"},
        {"Reminder.DismissAll", "alle verwerfen"},
        {"Reminder.None", "ohne"},
        {"Reminder.0Hours", "0 Stunden vorm Start"},
        {"Reminder.5Minutes", "5 Minuten vorm Start"},
        {"Reminder.10Minutes", "10 Minuten vorm Start"},
        {"Reminder.15Minutes", "15 Minuten vorm Start"},
        {"Reminder.Field", "Erinnerung Minuten vorm Start"},
        {"Reminder.Minute", "Minute"},
        {"Reminder.Minutes", "Minuten"},
        // durations
        {"Duration.0Minutes", "0 Minuten"},
        {"Duration.5Minutes", "5 Minuten"},
        {"Duration.10Minutes", "10 Minuten"},
        {"Duration.15Minutes", "15 Minuten"},
        {"Duration.20Minutes", "20 Minuten"},
        {"Duration.30Minutes", "30 Minuten"},
        {"Duration.1Hour", "1 Stunde"},
        {"Duration.2Hours", "2 Stunde"},
        {"Duration.3Hours", "3 Stunde"},
        {"Duration.4Hours", "4 Stunde"},
        {"Duration.5Hours", "5 Stunde"},
        {"Duration.6Hours", "6 Stunde"},
        {"Duration.7Hours", "7 Stunde"},
        {"Duration.8Hours", "8 Stunde"},
        {"Duration.9Hours", "9 Stunde"},
        {"Duration.1Day", "1 Tag"},
        {"Duration.2Days", "2 Tage"},
        {"Duration.3Days", "3 Tage"},
        {"Duration.4Days", "4 Tage"},
        {"Duration.1Week", "1 Woche"},
        {"Duration.2Weeks", "2 Wochen"},
        // time scale of the day view
        {"TimeScale.5", "5 Minuten"},
        {"TimeScale.6", "6 Minuten"},
        {"TimeScale.10", "10 Minuten"},
        {"TimeScale.15", "15 Minuten"},
        {"TimeScale.30", "30 Minuten"},
        {"TimeScale.60", "60 Minuten"},
        {"TimeScale.Menu5", "&5 Minuten"},
        {"TimeScale.Menu6", "&6 Minuten"},
        {"TimeScale.Menu10", "&10 Minuten"},
        {"TimeScale.Menu15", "&15 Minuten"},
        {"TimeScale.Menu30", "30 &Minuten"},
        {"TimeScale.Menu60", "60 &Minuten"},
    };
    return t;
}

} // namespace

bool SetzeDeutscheTexte() {
    static int geladen = -1;
    if (geladen >= 0) return geladen == 1;
    geladen = 0;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (!QCoreApplication::instance()) return false;
    auto* qt = new QTranslator(QCoreApplication::instance());
    const QStringList orte = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QStringLiteral("/usr/share/qt6/translations")};
    for (const QString& ort : orte) {
        if (qt->load(QStringLiteral("qtbase_de"), ort)) {
            QCoreApplication::installTranslator(qt);
            geladen = 1;
            break;
        }
    }
    if (geladen == 0) delete qt;
    return geladen == 1;
}

QString DeutscherText(const QString& id) {
    return texte().value(id, id);
}
