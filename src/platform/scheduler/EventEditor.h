#pragma once
// The appointment editor "Termin": subject, place, start and end, all day, show time as, label,
// resource, reminder, series and message. Closing with changes asks whether to save them.
#include "platform/scheduler/Recurrence.h"
#include "platform/scheduler/Store.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
namespace ui {
class DateField;
class TimeField;
} // namespace ui

namespace scheduler {

class ColorBox;

class EventEditor : public QDialog {
    Q_OBJECT
public:
    // The dialog's results besides Accepted (save) and Rejected.
    static constexpr int DeleteResult = 2;

    EventEditor(const Event& e, const QList<Resource>& resources, bool isNew, QWidget* parent = nullptr);
    // The event as the fields hold it.
    Event event() const;
    bool isModified() const { return !(event() == m_initial); }

    void accept() override; // checks, saves through the save step when one is set, then closes with Accepted
    // Saves the event before the dialog closes, so the window behind gets the keyboard back on the saved
    // state; the dialog closes whether or not it succeeded (a failure has said so).
    void setSaveStep(std::function<bool(const Event&)> save) { m_save = std::move(save); }
    void reject() override; // asks "Änderung(en) speichern?" when something changed

    // The lead times of the reminder list, in minutes.
    static const QList<int>& leads();

private:
    std::function<bool(const Event&)> m_save;
    void load(const Event& e);
    void updateEnabled();
    void startChanged();
    RecurrenceRule ruleFromFields() const;
    // A start or end the clocks skip: says so and offers the time after the gap; true to save `e`
    // (then moved there), false to stay in the editor.
    bool offerTimeAfterGap(Event& e);

    Event m_initial;
    RecurrenceRule m_loadedRule;
    QString m_loadedText;
    ClockTime m_lastStart;
    bool m_loading = false;

    QLineEdit* m_subject;
    QLineEdit* m_location;
    ColorBox* m_label;
    ui::DateField* m_startDate;
    ui::TimeField* m_startTime;
    ui::DateField* m_endDate;
    ui::TimeField* m_endTime;
    QCheckBox* m_allDay;
    QComboBox* m_state;
    QComboBox* m_resource;
    QCheckBox* m_reminder;
    QComboBox* m_lead;
    QCheckBox* m_recurrence;
    QGroupBox* m_pattern;
    QRadioButton* m_freq[4];
    QSpinBox* m_interval;
    QCheckBox* m_weekday[7];
    QSpinBox* m_monthDay;
    QRadioButton* m_noEnd;
    QRadioButton* m_endAfter;
    QSpinBox* m_count;
    QRadioButton* m_endBy;
    ui::DateField* m_until;
    QPlainTextEdit* m_message;
    QLabel* m_unit;
};

} // namespace scheduler
