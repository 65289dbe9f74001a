/*
 * Turns a text identifier into wording, asking a replaceable lookup function first and a fixed
 * English table second. setTextSource keeps the function in one file-wide pointer and text reads
 * that pointer on each call, so a new source counts from the next lookup on, while strings already
 * fetched stay as they are. The table is searched only when no source is set or the source has no
 * answer. An identifier unknown to both comes back unchanged, so a missing entry shows up as its
 * own key instead of as an empty text.
 */
#include "platform/scheduler/Texts.h"

#include <QHash>

namespace scheduler {

namespace {

// Null means that the built-in table alone answers. A plain function pointer carries no captured
// state, so a source has to find its own table, and that table must stay usable for as long as the
// pointer is set. Access is not synchronised: setting it must not overlap with a call of text on
// another thread.
TextSource gSource = nullptr;

// The built-in wording, as a component that knows no language of its own ships it.
const QHash<QString, QString>& builtIn() {
    // Built once, at the first lookup that gets this far, and shared by the later ones. An "&"
    // marks the shortcut letter in Qt menus and labels, which is why some wordings exist twice,
    // such as "Free" and "&Free" for a menu. The places %1 to %4 are returned unfilled, so a
    // source that rewords Event.SkippedStart has to keep the same four with the same meanings.
    static const QHash<QString, QString> t = {
        {"Scheduler.Day", "Day"},
        {"Scheduler.Week", "Week"},
        {"Scheduler.Month", "Month"},
        {"Scheduler.Year", "Year"},
        {"Scheduler.NextAppointment", "Next appointment"},
        {"Scheduler.PrevAppointment", "Previous appointment"},
        {"Navigator.PrevMonth", "Previous month"},
        {"Navigator.NextMonth", "Next month"},
        {"Scheduler.GoToDateDialog", "Go to date"},
        {"Scheduler.PopupGoToDate", "&Go to date"},
        {"Scheduler.PopupToday", "&Today"},
        {"Scheduler.PopupNewEvent", "New &appointment"},
        {"Scheduler.PopupNewAllDayEvent", "New all-day &event"},
        {"Scheduler.NoEvents", "&No appointments"},
        {"Scheduler.NoNextEvent", "No further appointment"},
        {"Scheduler.NoPreviousEvent", "No earlier appointment"},
        {"Scheduler.GroupNone", "Group by none"},
        {"Scheduler.Delete", "&Delete"},
        {"Scheduler.Open", "&Open"},
        {"Scheduler.DeleteConfirm", "Delete this appointment?"},
        {"Scheduler.SaveFailed", "The appointment could not be saved."},
        {"Scheduler.DeleteFailed", "The appointment could not be deleted."},
        {"Scheduler.ReadFailed", "The appointments could not be read."},
        {"Scheduler.Week.Number", "Wk"},
        {"Event.Caption", "Appointment"},
        {"Event.Start", "S&tart time:"},
        {"Event.End", "&End time:"},
        {"Event.Subject", "&Subject:"},
        {"Event.Location", "&Location:"},
        {"Event.ReminderLeadField", "Reminder before start"},
        {"Recurrence.MonthDayField", "Day of month"},
        {"Recurrence.CountField", "Number of occurrences"},
        {"Recurrence.UntilField", "End date of series"},
        {"Event.AllDay", "&All day event"},
        {"Event.ShowTimeAs", "Show ti&me as:"},
        {"Event.Label", "La&bel:"},
        {"Event.Resource", "&Resource:"},
        {"Event.Recurrence", "&Recurrence"},
        {"Event.Cancel", "&Cancel"},
        {"Event.Ok", "OK"},
        {"Event.Delete", "&Delete"},
        {"Event.SaveChanges", "Do you want to save changes?"},
        {"Event.Untitled", "Untitled"},
        {"Event.UntitledEvent", "Untitled - Appointment"},
        {"Event.EndBeforeStart", "The end date you entered occurs before the start date."},
        {"Event.SkippedStart", "The time %1 does not exist on %2: the clocks go forward.\n\n"
                               "Start the appointment at %3 and end it at %4?"},
        {"Event.SkippedEnd",
         "The time %1 does not exist on %2: the clocks go forward.\n\nEnd the appointment at %3?"},
        {"Event.HintEnd", "End:"},
        {"Event.HintLocation", "Location:"},
        {"Event.HintReminder", "Reminder:"},
        {"Event.Reminder", "Reminder"},
        {"Event.Message", "&Notes:"},
        {"ShowTimeAs.Free", "Free"},
        {"ShowTimeAs.Tentative", "Tentative"},
        {"ShowTimeAs.Busy", "Busy"},
        {"ShowTimeAs.OutOfOffice", "Out of office"},
        {"Label.None", "None"},
        {"Label.1", "Important"},
        {"Label.2", "Business"},
        {"Label.3", "Personal"},
        {"Label.4", "Vacation"},
        {"Label.5", "Must attend"},
        {"Label.6", "Travel required"},
        {"Label.7", "Needs preparation"},
        {"Label.8", "Birthday"},
        {"Label.9", "Anniversary"},
        {"Label.10", "Phone call"},
        {"Label.Other", "Other colour..."},
        {"Label.Own", "own colour"},
        {"Recurrence.Daily", "Daily"},
        {"Recurrence.Weekly", "Weekly"},
        {"Recurrence.Monthly", "Monthly"},
        {"Recurrence.Yearly", "Yearly"},
        {"Recurrence.Occurrences", "occurrences"},
        {"Recurrence.EndAfter", "End after:"},
        {"Recurrence.EndBy", "End by:"},
        {"Recurrence.NoEndDate", "No end date"},
        {"Recurrence.Pattern", "Recurrence pattern"},
        {"Recurrence.Every", "Every"},
        {"Recurrence.Days", "day(s)"},
        {"Recurrence.Weeks", "week(s) on:"},
        {"Recurrence.Months", "month(s) on day"},
        {"Recurrence.Years", "year(s)"},
        {"Recurrence.Range", "Range of recurrence"},
        {"Reminder.Minutes", "minutes"},
        {"Scheduler.PopupShowIn", "&Show in:"},
        {"Event.HolidayDate", "Date:"},
        {"Event.ShowTimeAsMenu", "Show &time as"},
        {"ShowTimeAs.FreeMenu", "&Free"},
        {"ShowTimeAs.TentativeMenu", "&Tentative"},
        {"ShowTimeAs.OutOfOfficeMenu", "&Out of office"},
        {"Duration.5Minutes", "5 minutes"},
        {"Duration.10Minutes", "10 minutes"},
        {"Duration.15Minutes", "15 minutes"},
        {"Duration.20Minutes", "20 minutes"},
        {"Duration.30Minutes", "30 minutes"},
        {"Duration.1Hour", "1 hour"},
        {"Duration.2Hours", "2 hours"},
        {"Duration.3Hours", "3 hours"},
        {"Duration.4Hours", "4 hours"},
        {"Duration.5Hours", "5 hours"},
        {"Duration.6Hours", "6 hours"},
        {"Duration.7Hours", "7 hours"},
        {"Duration.8Hours", "8 hours"},
        {"Duration.9Hours", "9 hours"},
        {"Duration.0Minutes", "0 minutes"},
        {"Duration.1Day", "1 day"},
        {"Duration.2Days", "2 days"},
        {"Duration.3Days", "3 days"},
        {"Duration.4Days", "4 days"},
        {"Duration.1Week", "1 week"},
        {"Duration.2Weeks", "2 weeks"},
        {"TimeScale.Menu5", "&5 Minutes"},
        {"TimeScale.Menu6", "&6 Minutes"},
        {"TimeScale.Menu10", "&10 Minutes"},
        {"TimeScale.Menu15", "&15 Minutes"},
        {"TimeScale.Menu30", "30 &Minutes"},
        {"TimeScale.Menu60", "60 &Minutes"},
    };
    return t;
}

} // namespace

// Sources do not chain: the new one replaces the earlier one, and what it lacks comes from the
// built-in table, not from the source set before.
void setTextSource(TextSource source) {
    gSource = source;
}

QString text(const char* id) {
    // Latin-1 turns each byte into one character, which is exact for the plain ASCII identifiers
    // of the table.
    const QString key = QString::fromLatin1(id);
    if (gSource) {
        const QString s = gSource(key);
        // An empty answer and the identifier itself both count as "not found". For "Event.Ok", a
        // source answering "" or "Event.Ok" therefore leads to the built-in "OK". It follows that
        // a source cannot blank a text on purpose.
        if (!s.isEmpty() && s != key) return s;
    }
    // The second argument is the default for a missing key, and the lookup adds nothing to the
    // table. Keys are case-sensitive: "Event.Ok" gives "OK", but "event.ok" comes back as
    // "event.ok".
    return builtIn().value(key, key);
}

} // namespace scheduler
