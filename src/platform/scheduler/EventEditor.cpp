/*
 * Fills a dialog from an event and reads the fields back into a new one. The constructor builds
 * and connects the fields, loads the event and keeps what event() then returns as the state
 * isModified compares with. Check boxes and radio buttons lead to updateEnabled, a changed start
 * leads to startChanged, and m_loading holds the latter off while code writes the fields. OK runs
 * accept, which commits typed text, checks the times, offers a way out of a clock gap and saves;
 * Cancel runs reject, which may hand over to accept.
 */
#include "platform/scheduler/EventEditor.h"
#include "platform/scheduler/ColorBox.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/TimeField.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace scheduler {

namespace {

struct Lead {
    int minutes;
    const char* id;
};
// The order here is the order in the combo box and in leads(). An event with a lead that is
// missing here keeps it, because load adds an entry for it.
const Lead kLeads[] = {
    {0, "Duration.0Minutes"},   {5, "Duration.5Minutes"},   {10, "Duration.10Minutes"},
    {15, "Duration.15Minutes"}, {20, "Duration.20Minutes"}, {30, "Duration.30Minutes"},
    {60, "Duration.1Hour"},     {120, "Duration.2Hours"},   {180, "Duration.3Hours"},
    {240, "Duration.4Hours"},   {300, "Duration.5Hours"},   {360, "Duration.6Hours"},
    {420, "Duration.7Hours"},   {480, "Duration.8Hours"},   {540, "Duration.9Hours"},
    {1440, "Duration.1Day"},    {2880, "Duration.2Days"},   {4320, "Duration.3Days"},
    {5760, "Duration.4Days"},   {10080, "Duration.1Week"},  {20160, "Duration.2Weeks"},
};

// With a buddy, the shortcut letter in the label's text moves the focus to that field, and a
// screen reader can name the field by its label.
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

const QList<int>& EventEditor::leads() {
    // Built from kLeads on the first call and kept, so callers may hold on to the reference.
    static const QList<int> out = [] {
        QList<int> l;
        for (const Lead& x : kLeads)
            l << x.minutes;
        return l;
    }();
    return out;
}

// The fields must all exist before load runs: it checks boxes whose signals are already connected,
// and updateEnabled touches fields from all over the dialog. `isNew` only hides the Delete button.
EventEditor::EventEditor(const Event& e, const QList<Resource>& resources, bool isNew, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("EventEditor"));
    auto* top = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    top->addLayout(g);

    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("Subject"));
    m_location = new QLineEdit(this);
    m_location->setObjectName(QStringLiteral("Location"));
    m_label = new ColorBox(this);
    m_label->setObjectName(QStringLiteral("Label"));
    g->addWidget(label(text("Event.Subject"), m_subject, this), 0, 0);
    g->addWidget(m_subject, 0, 1, 1, 5);
    g->addWidget(label(text("Event.Location"), m_location, this), 1, 0);
    g->addWidget(m_location, 1, 1, 1, 2);
    g->addWidget(label(text("Event.Label"), m_label, this), 1, 3);
    g->addWidget(m_label, 1, 4, 1, 2);

    m_startDate = ui::newDateField(this, QStringLiteral("StartDate"));
    m_startTime = ui::newTimeField(this, "StartTime", QStringLiteral("HH:mm"));
    m_endDate = ui::newDateField(this, QStringLiteral("EndDate"));
    m_endTime = ui::newTimeField(this, "EndTime", QStringLiteral("HH:mm"));
    // The time fields stand beside the date fields' labels; a screen reader hears which they are.
    auto timeName = [](const char* id) {
        // The label's text may hold a shortcut mark and a colon that should not be read out:
        // "&Start:" becomes "Start Uhrzeit".
        return text(id).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed() +
               QStringLiteral(" Uhrzeit");
    };
    m_startTime->setAccessibleName(timeName("Event.Start"));
    m_endTime->setAccessibleName(timeName("Event.End"));
    m_allDay = new QCheckBox(text("Event.AllDay"), this);
    m_allDay->setObjectName(QStringLiteral("AllDay"));
    g->addWidget(label(text("Event.Start"), m_startDate, this), 2, 0);
    g->addWidget(m_startDate, 2, 1);
    g->addWidget(m_startTime, 2, 2);
    g->addWidget(m_allDay, 2, 3, 1, 3);
    g->addWidget(label(text("Event.End"), m_endDate, this), 3, 0);
    g->addWidget(m_endDate, 3, 1);
    g->addWidget(m_endTime, 3, 2);

    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("ShowTimeAs"));
    // The position in this list is the stored state: load selects by index and event() writes the
    // index back, so the order must not change.
    for (const char* id :
         {"ShowTimeAs.Free", "ShowTimeAs.Tentative", "ShowTimeAs.Busy", "ShowTimeAs.OutOfOffice"})
        m_state->addItem(text(id));
    m_resource = new QComboBox(this);
    m_resource->setObjectName(QStringLiteral("Resource"));
    // The id goes along as item data; event() reads that and not the name, so two resources may
    // share a name.
    for (const Resource& r : resources)
        m_resource->addItem(r.name, r.id);
    g->addWidget(label(text("Event.ShowTimeAs"), m_state, this), 4, 0);
    g->addWidget(m_state, 4, 1, 1, 2);
    g->addWidget(label(text("Event.Resource"), m_resource, this), 4, 3);
    g->addWidget(m_resource, 4, 4, 1, 2);

    m_reminder = new QCheckBox(text("Event.Reminder"), this);
    m_reminder->setObjectName(QStringLiteral("Reminder"));
    m_lead = new QComboBox(this);
    m_lead->setObjectName(QStringLiteral("ReminderLead"));
    for (const Lead& l : kLeads)
        m_lead->addItem(text(l.id), l.minutes);
    // The lead, the day of the month, the count and the series' end stand beside no label of their own.
    m_lead->setAccessibleName(text("Event.ReminderLeadField"));
    g->addWidget(m_reminder, 5, 0);
    g->addWidget(m_lead, 5, 1, 1, 2);
    m_recurrence = new QCheckBox(text("Event.Recurrence"), this);
    m_recurrence->setObjectName(QStringLiteral("Recurrence"));
    g->addWidget(m_recurrence, 5, 3, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);

    // The series
    m_pattern = new QGroupBox(text("Recurrence.Pattern"), this);
    m_pattern->setObjectName(QStringLiteral("RecurrenceGroup"));
    auto* pg = new QGridLayout(m_pattern);
    // Index i stands for Freq(i + 1) in load and ruleFromFields, and updateEnabled takes 1 for
    // weekly and 2 for monthly. A new frequency in the middle would shift all of these.
    static const char* const freqIds[] = {"Recurrence.Daily", "Recurrence.Weekly", "Recurrence.Monthly",
                                          "Recurrence.Yearly"};
    static const char* const freqNames[] = {"Daily", "Weekly", "Monthly", "Yearly"};
    auto* freqRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_freq[i] = new QRadioButton(text(freqIds[i]).trimmed(), m_pattern);
        m_freq[i]->setObjectName(QLatin1String(freqNames[i]));
        freqRow->addWidget(m_freq[i]);
    }
    freqRow->addStretch();
    pg->addLayout(freqRow, 0, 0, 1, 4);
    auto* every = new QHBoxLayout;
    m_interval = new QSpinBox(m_pattern);
    m_interval->setObjectName(QStringLiteral("Interval"));
    m_interval->setRange(1, 999);
    m_unit = new QLabel(m_pattern);
    m_monthDay = new QSpinBox(m_pattern);
    m_monthDay->setObjectName(QStringLiteral("MonthDay"));
    m_monthDay->setRange(1, 31);
    m_monthDay->setAccessibleName(text("Recurrence.MonthDayField"));
    every->addWidget(label(text("Recurrence.Every"), m_interval, m_pattern));
    every->addWidget(m_interval);
    every->addWidget(m_unit);
    every->addWidget(m_monthDay);
    every->addStretch();
    pg->addLayout(every, 1, 0, 1, 4);
    auto* days = new QHBoxLayout;
    const QLocale loc;
    // Qt counts weekdays from 1 for Monday to 7 for Sunday, so box i stands for day i + 1.
    for (int i = 0; i < 7; ++i) {
        m_weekday[i] = new QCheckBox(loc.dayName(i + 1, QLocale::ShortFormat), m_pattern);
        m_weekday[i]->setObjectName(QStringLiteral("Weekday%1").arg(i + 1));
        days->addWidget(m_weekday[i]);
    }
    days->addStretch();
    pg->addLayout(days, 2, 0, 1, 4);
    m_noEnd = new QRadioButton(text("Recurrence.NoEndDate"), m_pattern);
    m_noEnd->setObjectName(QStringLiteral("NoEnd"));
    m_endAfter = new QRadioButton(text("Recurrence.EndAfter"), m_pattern);
    m_endAfter->setObjectName(QStringLiteral("EndAfter"));
    m_count = new QSpinBox(m_pattern);
    m_count->setObjectName(QStringLiteral("Count"));
    m_count->setRange(1, 999);
    m_count->setAccessibleName(text("Recurrence.CountField"));
    m_endBy = new QRadioButton(text("Recurrence.EndBy"), m_pattern);
    m_endBy->setObjectName(QStringLiteral("EndBy"));
    m_until = ui::newDateField(m_pattern, QStringLiteral("Until"));
    m_until->setAccessibleName(text("Recurrence.UntilField"));
    // Frequency and end are two choices in one box.
    auto* freqGroup = new QButtonGroup(m_pattern);
    for (QRadioButton* b : m_freq)
        freqGroup->addButton(b);
    auto* endGroup = new QButtonGroup(m_pattern);
    for (QRadioButton* b : {m_noEnd, m_endAfter, m_endBy})
        endGroup->addButton(b);
    pg->addWidget(m_noEnd, 3, 0);
    pg->addWidget(m_endAfter, 4, 0);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_count);
    countRow->addWidget(new QLabel(text("Recurrence.Occurrences"), m_pattern));
    countRow->addStretch();
    pg->addLayout(countRow, 4, 1);
    pg->addWidget(m_endBy, 5, 0);
    pg->addWidget(m_until, 5, 1, Qt::AlignLeft);
    pg->setColumnStretch(3, 1);
    top->addWidget(m_pattern);

    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setMinimumHeight(60);
    top->addWidget(label(text("Event.Message"), m_message, this));
    top->addWidget(m_message, 1);

    auto* buttons = new QHBoxLayout;
    auto* del = new QPushButton(text("Event.Delete"), this);
    del->setObjectName(QStringLiteral("BtnDelete"));
    del->setVisible(!isNew);
    auto* ok = new QPushButton(text("Event.Ok"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(text("Event.Cancel"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    ui::markCancel(cancel);
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // Tab reads the editor as it stands: "ganztägiger Termin" right after the start, before the end.
    ui::tabOrderAsLaidOut(this);
    connect(ok, &QPushButton::clicked, this, &EventEditor::accept);
    connect(cancel, &QPushButton::clicked, this, &EventEditor::reject);
    // Ends with a result of its own and passes by accept and reject, so nothing is checked, saved
    // or asked. The deleting itself is left to the caller.
    connect(del, &QPushButton::clicked, this, [this] { done(DeleteResult); });

    // A change of radio button sends toggled twice, from the one going off and the one going on.
    // updateEnabled works from the current state alone, so the repeat does no harm.
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{m_allDay, m_reminder, m_recurrence, m_freq[0], m_freq[1],
                                                 m_freq[2], m_freq[3], m_noEnd, m_endAfter, m_endBy})
        connect(b, &QAbstractButton::toggled, this, &EventEditor::updateEnabled);
    connect(m_startDate, &QDateEdit::dateChanged, this, &EventEditor::startChanged);
    connect(m_startTime, &QTimeEdit::timeChanged, this, &EventEditor::startChanged);
    connect(m_subject, &QLineEdit::textChanged, this, [this](const QString& s) {
        setWindowTitle(s.isEmpty() ? text("Event.UntitledEvent")
                                   : s + QStringLiteral(" - ") + text("Event.Caption"));
        // The window is named by its title: a reader that keeps the name hears the new one.
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        ui::tellReader(renamed);
    });

    // Set twice on purpose. event() starts from a copy of m_initial, so that must hold `e` first.
    // Reading the event back then makes what the fields adjust part of the starting state: a state
    // of 7, which load limits to 3, would otherwise count as a change at once.
    m_initial = e;
    load(e);
    m_initial = event();
    resize(600, sizeHint().height());
}

void EventEditor::load(const Event& e) {
    // Without the flag, setting the start date and time would run startChanged, which shifts the
    // end by the difference from m_lastStart.
    m_loading = true;
    m_subject->setText(e.caption);
    // Setting an empty caption on an empty field sends no textChanged, so the title cannot be left
    // to that signal.
    setWindowTitle(e.caption.isEmpty() ? text("Event.UntitledEvent")
                                       : e.caption + QStringLiteral(" - ") + text("Event.Caption"));
    m_location->setText(e.location);
    m_label->setColor(e.labelColor);
    m_allDay->setChecked(e.allDay);
    m_startDate->setValue(e.start.date());
    m_startTime->setTime(e.start.time());
    const Clock finish = e.finish.clock();
    if (e.allDay) {
        // The finish of an all-day event is the midnight after its last day, while the field shows
        // the last day itself: 3 May to 5 May 0:00 shows 4 May as the end. The max keeps an event
        // whose finish equals its start from ending a day before it.
        m_endDate->setValue(clockDate(std::max(e.start.clock(), finish - kDay)));
        m_endTime->setTime(QTime(0, 0));
    } else {
        m_endDate->setValue(e.finish.date());
        m_endTime->setTime(e.finish.time());
    }
    m_state->setCurrentIndex(std::clamp(e.state, 0, 3));
    int r = m_resource->findData(e.resourceId);
    // A resource missing from the list gets an entry named by its number; otherwise the first one
    // would be selected and saving would move the event there. Id 0 gets no entry and falls to the
    // first.
    if (r < 0 && e.resourceId != 0) {
        m_resource->addItem(QString::number(e.resourceId), e.resourceId);
        r = m_resource->count() - 1;
    }
    m_resource->setCurrentIndex(std::max(0, r));
    // Whether there is a reminder hangs on the date alone; the lead is loaded either way, so it is
    // at hand when the box gets ticked.
    m_reminder->setChecked(e.reminderDate.isValid());
    int lead = m_lead->findData(e.reminderMinutesBeforeStart);
    // A lead outside the list, say 45 minutes, is added at the end so that it survives saving.
    if (lead < 0) {
        m_lead->addItem(
            QStringLiteral("%1 %2").arg(e.reminderMinutesBeforeStart).arg(text("Reminder.Minutes")),
            e.reminderMinutesBeforeStart);
        lead = m_lead->count() - 1;
    }
    m_lead->setCurrentIndex(lead);

    const RecurrenceRule rule = RecurrenceRule::parse(e.recurrence);
    m_recurrence->setChecked(rule.isValid());
    const QDate start = e.start.date();
    // freq counts from 1, the buttons from 0. Without a rule the group still needs a choice, so
    // weekly is prepared for the moment the series box is ticked.
    const int f = rule.isValid() ? int(rule.freq) - 1 : 1;
    m_freq[f]->setChecked(true);
    m_interval->setValue(rule.interval);
    // The rule's own days count only for a weekly rule that names some. In the other cases the
    // start's weekday is ticked, so a start on a Wednesday ticks box 2 and switching to weekly has
    // a day to begin with.
    for (int i = 0; i < 7; ++i)
        m_weekday[i]->setChecked(rule.freq == RecurrenceRule::Weekly && !rule.weekdays.isEmpty()
                                     ? rule.weekdays.contains(i + 1)
                                     : start.dayOfWeek() == i + 1);
    m_monthDay->setValue(rule.monthDay > 0 ? rule.monthDay : start.day());
    // Ten times and one month after the start are mere suggestions: ruleFromFields reads each of
    // these two fields only when its radio button is chosen.
    m_count->setValue(rule.count > 0 ? rule.count : 10);
    m_until->setValue(rule.until.isValid() ? rule.until : start.addMonths(1));
    (rule.count > 0 ? m_endAfter : rule.until.isValid() ? m_endBy : m_noEnd)->setChecked(true);
    m_message->setPlainText(e.message);
    m_loadedText = e.recurrence;
    // The base from which startChanged measures the first move of the start.
    m_lastStart = ClockTime(m_startDate->value(), m_startTime->time());
    m_loading = false;
    // Taken from the fields and not from parse, since ruleFromFields can add or drop values: a
    // weekly rule without days comes back with the start's weekday. Compared with the parsed rule,
    // an untouched series would then look changed.
    m_loadedRule = ruleFromFields();
    updateEnabled();
}

// Works out what is enabled and visible from the boxes as they stand and remembers nothing, so it
// may run at any time and in any order once the fields exist.
void EventEditor::updateEnabled() {
    const bool timed = !m_allDay->isChecked();
    m_startTime->setEnabled(timed);
    m_endTime->setEnabled(timed);
    m_lead->setEnabled(m_reminder->isChecked());
    m_pattern->setVisible(m_recurrence->isChecked());
    const bool weekly = m_freq[1]->isChecked();
    const bool monthly = m_freq[2]->isChecked();
    for (QCheckBox* b : m_weekday)
        b->setVisible(weekly);
    m_monthDay->setVisible(monthly);
    static const char* const units[] = {"Recurrence.Days", "Recurrence.Weeks", "Recurrence.Months",
                                        "Recurrence.Years"};
    for (int i = 0; i < 4; ++i)
        if (m_freq[i]->isChecked()) m_unit->setText(text(units[i]));
    m_count->setEnabled(m_endAfter->isChecked());
    m_until->setEnabled(m_endBy->isChecked());
    // Showing or hiding the series box changes the height needed. Before the dialog is shown, the
    // constructor's resize sets the size instead.
    if (isVisible()) adjustSize();
}

void EventEditor::startChanged() {
    if (m_loading) return;
    const ClockTime now(m_startDate->value(), m_startTime->time());
    // With an invalid start on either side there is no shift to measure, and the end stays where
    // it is.
    if (m_lastStart.isValid() && now.isValid()) {
        // The end keeps the span, as people expect when they move the start.
        const Clock shift = now.clock() - m_lastStart.clock();
        // A start moved from 10:00 to 14:00 is a shift of 14400 seconds and takes an end at 11:30
        // to 15:30. The sum is split into date and time again, so an end at 23:00 moved by two
        // hours lands at 1:00 on the next day.
        const Clock end = toClock(m_endDate->value(), m_endTime->time()) + shift;
        m_loading = true;
        m_endDate->setValue(clockDate(end));
        m_endTime->setTime(clockTime(end));
        m_loading = false;
    }
    m_lastStart = now;
}

// Reads only what the chosen frequency and end use. Hidden or disabled fields still hold values,
// and these must not get into the rule.
RecurrenceRule EventEditor::ruleFromFields() const {
    RecurrenceRule r;
    for (int i = 0; i < 4; ++i)
        if (m_freq[i]->isChecked()) r.freq = RecurrenceRule::Freq(i + 1);
    r.interval = m_interval->value();
    const QDate start = m_startDate->value();
    if (r.freq == RecurrenceRule::Weekly) {
        for (int i = 0; i < 7; ++i)
            if (m_weekday[i]->isChecked()) r.weekdays << i + 1;
        // With no box ticked, the series repeats on the weekday it starts on.
        if (r.weekdays.isEmpty() && start.isValid()) r.weekdays << start.dayOfWeek();
    }
    // The day is stored only when it differs from the start's: with a start on the 15th, 15 leaves
    // monthDay unset and 20 stores 20. load shows an unset day as the start's day again.
    if (r.freq == RecurrenceRule::Monthly && start.isValid() && m_monthDay->value() != start.day())
        r.monthDay = m_monthDay->value();
    // At most one of count and until is set; without an end, neither is.
    if (m_endAfter->isChecked())
        r.count = m_count->value();
    else if (m_endBy->isChecked())
        r.until = m_until->value();
    return r;
}

Event EventEditor::event() const {
    // Beginning with the loaded event carries along whatever has no field in this dialog.
    Event e = m_initial;
    e.caption = m_subject->text();
    e.location = m_location->text();
    e.labelColor = m_label->color();
    e.allDay = m_allDay->isChecked();
    const QDate sd = m_startDate->value(), ed = m_endDate->value();
    // As typed: a time the clocks skip is asked about before it is saved (accept). An all-day event's
    // midnights stand for its days and are kept as the store reads them back.
    if (e.allDay) {
        e.start = ClockTime(sd, QTime(0, 0)).resolved();
        // Undoes the step in load: a last day of 4 May is stored as 5 May 0:00.
        e.finish = ClockTime(ed.addDays(1), QTime(0, 0)).resolved();
    } else {
        e.start = ClockTime(sd, m_startTime->time());
        e.finish = ClockTime(ed, m_endTime->time());
    }
    e.state = m_state->currentIndex();
    // With no entry selected the data is an invalid QVariant, which gives 0.
    e.resourceId = m_resource->currentData().toInt();
    e.reminderMinutesBeforeStart = m_lead->currentData().toInt();
    // Worked out anew from the start, so the reminder moves with it. An unticked box leaves an
    // invalid date, which load reads as no reminder, while the lead is kept.
    e.reminderDate =
        m_reminder->isChecked() ? reminderFor(e.start, e.reminderMinutesBeforeStart) : ClockTime();
    if (m_recurrence->isChecked()) {
        const RecurrenceRule r = ruleFromFields();
        // A rule that still equals the loaded one goes back in its original wording, so saving
        // another field does not rewrite the series, and isModified does not take a different
        // spelling for a change.
        e.recurrence = r == m_loadedRule && !m_loadedText.isEmpty() ? m_loadedText : r.toString();
        e.type = EventType::Pattern;
    } else {
        // The copy may come from a series, so unticking the box has to clear both the text and the
        // type.
        e.recurrence.clear();
        e.type = EventType::Single;
    }
    e.message = m_message->toPlainText();
    return e;
}

void EventEditor::accept() {
    // Text still being typed may not be in the value yet, and event() would read the old one. If a
    // text cannot be committed, the dialog stays open.
    for (ui::DateField* f : {m_startDate, m_endDate, m_until})
        if (f->isTyping() && !f->commitTyped()) return;
    for (ui::TimeField* f : {m_startTime, m_endTime})
        if (!f->commitTyped()) return;
    Event e = event();
    // An end equal to the start passes, so an appointment may have no length.
    if (!m_startDate->value().isValid() || !m_endDate->value().isValid() ||
        e.finish.clock() < e.start.clock()) {
        ui::MessageDlg(text("Event.EndBeforeStart"), ui::MsgType::Error, ui::mbOk);
        m_endDate->setFocus();
        return;
    }
    // Comes after the order check and before saving, because it may replace `e` with the moved
    // times.
    if (!offerTimeAfterGap(e)) return;
    if (m_save) m_save(e);
    QDialog::accept();
}

bool EventEditor::offerTimeAfterGap(Event& e) {
    // All-day events are let through, as event() has already resolved their midnights.
    if (e.allDay || (!e.start.isSkipped() && !e.finish.isSkipped())) return true;
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto hhmm = [](ClockTime t) { return t.time().toString(QStringLiteral("HH:mm")); };
    const auto day = [&](ClockTime t) { return german.toString(t.date(), QStringLiteral("dd.MM.yyyy")); };
    // The time after the gap; a start moves with the end, so the appointment keeps its length.
    ClockTime start = e.start, finish = e.finish;
    QString question;
    // The start goes first when both times are skipped, since moving it takes the end along: a
    // start moved on by 3600 seconds moves the end by 3600 too.
    if (e.start.isSkipped()) {
        start = e.start.resolved();
        finish = e.finish.addSecs(start.clock() - e.start.clock());
        question = text("Event.SkippedStart").arg(hhmm(e.start), day(e.start), hhmm(start), hhmm(finish));
    } else {
        // Here only the end is skipped; the start stays, so the appointment's length changes.
        finish = e.finish.resolved();
        question = text("Event.SkippedEnd").arg(hhmm(e.finish), day(e.finish), hhmm(finish));
    }
    ui::TimeField* field = e.start.isSkipped() ? m_startTime : m_endTime;
    if (ui::MessageDlg(question, ui::MsgType::Confirmation, ui::mbYes | ui::mbNo, ui::mbYes) != ui::mrYes) {
        field->setFocus();
        return false;
    }
    // The start's new value would otherwise run startChanged, and the end would be shifted a
    // second time.
    m_loading = true;
    m_startDate->setValue(start.date());
    m_startTime->setTime(start.time());
    m_endDate->setValue(finish.date());
    m_endTime->setTime(finish.time());
    m_loading = false;
    // startChanged was held off, so its base has to be set by hand.
    m_lastStart = start;
    // Read again from the fields instead of patched, so the reminder date follows the new start.
    e = event();
    return true;
}

// Escape comes here as well as the Cancel button, since QDialog calls this method for it.
void EventEditor::reject() {
    // Typed times are committed first so that isModified can see them.
    for (ui::TimeField* f : {m_startTime, m_endTime})
        if (!f->commitTyped()) return;
    if (isModified()) {
        const int a = ui::MessageDlg(text("Event.SaveChanges"), ui::MsgType::Confirmation,
                                     ui::mbYes | ui::mbNo | ui::mbCancel);
        // Saving from here passes all the checks in accept; if one of them fails, the dialog stays
        // open.
        if (a == ui::mrYes) {
            accept();
            return;
        }
        if (a != ui::mrNo) return;
    }
    QDialog::reject();
}

} // namespace scheduler
