#pragma once
// The scheduler: day, week, month and year views over a Store, with a date navigator, resource
// columns, the editor, drag and resize. It reads only the shown range, once for each change of
// range or data; painting reads nothing. With a store that offers a reader for another thread, the
// range is read there: a step shows the new range's frame at once and its appointments when read.
#include "platform/scheduler/Geometry.h"
#include "platform/scheduler/Store.h"

#include <QWidget>

#include <memory>

class QMenu;
class QScrollBar;
class QLabel;

namespace scheduler {

class DateNavigator;
class SchedulerArea;
class NavButton;
class Loader;
struct RangeContent;

class SchedulerView : public QWidget {
    Q_OBJECT
public:
    explicit SchedulerView(Store* store, QWidget* parent = nullptr);
    ~SchedulerView() override;

    ViewKind view() const { return m_view; }
    void setView(ViewKind v);
    QDate date() const { return m_date; }
    void setDate(const QDate& d);
    bool grouped() const { return m_grouped; }
    void setGrouped(bool on); // false: "Gruppe ohne"
    int timeScale() const { return m_scale; }
    void setTimeScale(int minutes); // 5 .. 60

    // Reads the resources and the shown range again. A step to another range or view reads only the
    // range (the resources once, with the view's first reading).
    void refresh();
    // True until the shown range has been read (only a store with a reader of its own reads later).
    bool isLoading() const;
    void goToday();
    bool goToDate(); // the dialog "gehe zu Datum"
    void goToNextEvent();
    void goToPreviousEvent();
    // A new appointment at the selected slot (all day: on the selected day), through the editor.
    bool newEvent(bool allDay);
    // The editor for a stored event (a series opens as a whole); true when something was saved.
    bool editEvent(qint64 id);
    // Deletes the selected appointment after "Termin wirklich löschen?".
    bool deleteSelected();

    qint64 selectedEvent() const { return m_selectedId; }
    void selectEvent(qint64 id);
    // What is shown: the events read, their occurrences in the range, the layout.
    const QList<Event>& events() const { return m_events; }
    const QList<Occurrence>& occurrences() const { return m_occ; }
    const Geometry& geometry() const { return m_geo; }
    QWidget* area() const;
    DateNavigator* navigator() const { return m_navigator; }
    // The menu the area shows at a point (tests look at it, the area pops it up).
    QMenu* contextMenu(const QPoint& areaPos);

    // The keyboard cursor of the area: a time slot of a column (day and resource), or the selected
    // appointment. Arrows move it by slot and column, Ctrl+Up/Ctrl+Down step between appointments.
    QRect cursorRect() const;
    // What the cursor stands on, as a screen reader says it.
    QString cursorText() const;
    // The appointment after (before) the cursor in the shown range; false when there is none there.
    bool stepEvent(bool forward);
    // The shown occurrence of the selected appointment, -1 when none.
    int selectedOccurrence() const;
    // The text of a shown occurrence: day, time, subject, place and resource.
    QString occurrenceText(int occurrence, bool withDay = true) const;

signals:
    void viewChanged(scheduler::ViewKind v);
    void dateChanged(const QDate& d);
    void eventsChanged(); // after a save, move, resize or delete
    void loaded();        // the shown range was read and laid out without a failure
    // Reading the shown range or searching the next appointment failed; `details` is the store's text.
    void readFailed(const QString& details);

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    friend class SchedulerArea;
    void relayout();
    void readShown();
    void apply(RangeContent c);
    void applyDeferred();
    void find(Clock from, bool forward);
    void updateTitle();
    bool save(Event e, bool isNew);
    bool commitDrag(int occurrence, Clock start, Clock finish, int resource);
    const Event* eventById(qint64 id) const;
    void showError(const char* id, const QString& details);
    // Keyboard cursor
    void ensureCursor();
    int cursorColumn() const;
    int occurrenceUnderCursor() const;
    void moveCursor(int steps);
    void moveColumn(int step);
    void moveDay(int days);
    void selectOccurrence(int occurrence);
    void scrollToCursor();
    // Names the cursor at once; the reader hears it once, at the end of the turn, with the text then.
    void announceCursor();
    void sayCursor();
    void showSavedAtOnce(const Event& e);
    void announceNoFurther(bool forward); // "Kein weiterer Termin" before the cursor's text
    QString resourceName(int id) const;

    Store* m_store;
    ViewKind m_view = ViewKind::Day;
    QDate m_date;
    bool m_grouped = true;
    int m_scale = 5;
    QList<Resource> m_resources;
    bool m_resourcesRead = false;
    QList<Event> m_events;
    QList<Occurrence> m_occ;
    Geometry m_geo;
    qint64 m_selectedId = 0;
    Clock m_selectedStart = 0; // the chosen slot for new events
    int m_selectedResource = 0;
    int m_scrollY = -1;
    Clock m_selectAfterFind = 0;  // the appointment "nächster Termin" found, selected once shown
    bool m_cursorToSight = false; // a new view scrolls to the cursor once read
    QString m_notice;             // said before the cursor once: no further appointment
    bool m_sayPending = false;    // an announcement waits for the end of the turn
    QString m_heardOnFocus;       // what the reader heard as the area took the focus in this turn
    // The range the events belong to, and a reading that came during a drag.
    ViewKind m_shownKind = ViewKind::Day;
    QDate m_shownFirst;
    int m_shownDays = 0;
    bool m_rangePending = false;
    std::unique_ptr<RangeContent> m_deferred;
    std::unique_ptr<Loader> m_loader;

    DateNavigator* m_navigator;
    QLabel* m_title;
    NavButton* m_prev;
    NavButton* m_next;
    SchedulerArea* m_area;
    QScrollBar* m_scroll;
};

} // namespace scheduler
