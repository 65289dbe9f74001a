#include "platform/scheduler/DateNavigator.h"
#include "platform/scheduler/Loader.h"
#include "platform/scheduler/SchedulerArea.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace scheduler {

// Where the view stands: its kind and date, the reading of the shown range, the steps between
// appointments.

void SchedulerView::setView(ViewKind kind) {
    if (kind == m_view) return;
    // The new view shows the cursor's day: the selected appointment's, else the view's date.
    const QDate before = m_date;
    const int sel = selectedOccurrence();
    if (sel >= 0) {
        m_date = clockDate(m_occ[sel].start);
    } else {
        if (!m_rangePending) m_selectedId = 0;
        if (m_selectedId == 0 && clockDate(m_selectedStart) != m_date)
            m_selectedStart = toClock(m_date, QTime(9, 0));
    }
    m_view = kind;
    m_cursorToSight = true;
    readShown();
    emit viewChanged(kind);
    if (m_date != before) emit dateChanged(m_date);
}

void SchedulerView::setDate(const QDate& d) {
    if (!d.isValid()) return;
    const QDate before = Geometry::firstDay(m_view, m_date);
    const bool yearChange = m_view == ViewKind::Year && d.year() != m_date.year();
    m_date = d;
    if (m_selectedId == 0 && (m_selectedStart == 0 || clockDate(m_selectedStart) != d))
        m_selectedStart = toClock(d, QTime(9, 0));
    if (Geometry::firstDay(m_view, d) != before || yearChange)
        readShown();
    else
        relayout();
    emit dateChanged(d);
}

void SchedulerView::setGrouped(bool on) {
    if (on == m_grouped) return;
    m_grouped = on;
    relayout();
}

void SchedulerView::setTimeScale(int minutes) {
    const int s = std::clamp(minutes, 5, 60);
    if (s == m_scale) return;
    // The same time stays at the top.
    if (m_scrollY >= 0 && m_geo.isTimeGrid()) {
        const Clock top = m_geo.secondsAt(m_geo.gridRect().top());
        m_scrollY = int(top * m_geo.params().slotHeight / (s * 60));
    }
    m_scale = s;
    relayout();
}

void SchedulerView::refresh() {
    m_resources = m_store->resources();
    m_resourcesRead = true;
    readShown();
}

void SchedulerView::readShown() {
    // A step reads the range alone: the resources come with the view's first reading and refresh().
    if (!m_resourcesRead) {
        m_resources = m_store->resources();
        m_resourcesRead = true;
    }
    RangeContent c;
    c.kind = m_view;
    c.first = Geometry::firstDay(m_view, m_date);
    c.days = Geometry::dayCount(m_view, m_date);
    if (m_area->drag.pressed) {
        // What is dragged is read again; the drag ends here.
        if (m_area->drag.active) m_occ[m_area->drag.occurrence] = m_area->drag.orig;
        m_area->drag = SchedulerArea::Drag{};
    }
    m_deferred.reset();
    if (m_loader->inBackground() &&
        (c.kind != m_shownKind || c.first != m_shownFirst || c.days != m_shownDays)) {
        // Another range: its frame at once, its appointments once they are read.
        m_events.clear();
        m_occ.clear();
        m_geo.setBusyDays({});
        m_shownKind = c.kind;
        m_shownFirst = c.first;
        m_shownDays = c.days;
    }
    m_rangePending = true;
    m_loader->run([this, c](RangeReader& reader, const std::function<bool()>& stop) -> Loader::Finish {
        // On the loading thread: nothing of the view is touched here.
        auto read = std::make_shared<RangeContent>(c);
        if (!readRange(reader, *read, stop)) return {};
        return [this, read] { apply(std::move(*read)); };
    });
    if (m_loader->busy()) relayout();
}

bool SchedulerView::isLoading() const {
    return m_loader->busy();
}

void SchedulerView::apply(RangeContent c) {
    m_rangePending = false;
    if (m_area->drag.pressed) {
        // The drag works on the occurrences as they are; the reading waits for its end.
        m_deferred = std::make_unique<RangeContent>(std::move(c));
        return;
    }
    m_shownKind = c.kind;
    m_shownFirst = c.first;
    m_shownDays = c.days;
    m_events = std::move(c.events);
    m_occ = std::move(c.occurrences);
    m_geo.setBusyDays(c.busyDays);
    relayout();
    if (m_selectAfterFind != 0) {
        for (int i = 0; i < m_occ.size(); ++i)
            if (m_occ[i].start == m_selectAfterFind) {
                m_selectAfterFind = 0;
                selectOccurrence(i);
                break;
            }
    }
    if (m_cursorToSight) {
        // After a change of view the cursor's appointment is in sight.
        m_cursorToSight = false;
        if (m_geo.isTimeGrid() && selectedOccurrence() >= 0) scrollToCursor();
    }
    // What the cursor stands on is known now: the reader hears it again when it changed.
    if (m_area->hasFocus() && m_area->accessibleName() != cursorText()) announceCursor();
    if (c.error.isEmpty())
        emit loaded();
    else
        emit readFailed(c.error);
}

void SchedulerView::applyDeferred() {
    if (!m_deferred) return;
    std::unique_ptr<RangeContent> c = std::move(m_deferred);
    apply(std::move(*c));
}

void SchedulerView::goToday() {
    setDate(today());
}

bool SchedulerView::goToDate() {
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("GoToDate"));
    dlg.setWindowTitle(text("Scheduler.GoToDateDialog"));
    auto* form = new QFormLayout(&dlg);
    ui::DateField* date = ui::newDateField(&dlg, QStringLiteral("Date"));
    date->setValue(m_date);
    auto* show = new QComboBox(&dlg);
    show->setObjectName(QStringLiteral("ShowIn"));
    for (const char* id : {"Scheduler.Day", "Scheduler.Week", "Scheduler.Month", "Scheduler.Year"})
        show->addItem(text(id));
    show->setCurrentIndex(int(m_view));
    auto* dateLabel = new QLabel(text("Event.HolidayDate"), &dlg);
    dateLabel->setBuddy(date);
    form->addRow(dateLabel, date);
    auto* showLabel = new QLabel(text("Scheduler.PopupShowIn"), &dlg);
    showLabel->setBuddy(show);
    form->addRow(showLabel, show);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(text("Event.Ok"), &dlg);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(text("Event.Cancel"), &dlg);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, &dlg, [&] {
        if (date->isTyping() && !date->commitTyped()) return;
        if (date->value().isValid()) dlg.accept();
    });
    connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    if (ui::execModal(&dlg) != QDialog::Accepted) return false;
    const ViewKind kind = ViewKind(show->currentIndex());
    const QDate d = date->value();
    m_view = kind; // one read for view and date together
    m_date = d;
    m_selectedStart = toClock(d, QTime(9, 0));
    readShown();
    emit viewChanged(kind);
    emit dateChanged(d);
    return true;
}

void SchedulerView::find(Clock from, bool forward) {
    m_loader->run(
        [this, from, forward](RangeReader& reader, const std::function<bool()>& stop) -> Loader::Finish {
            Clock found = 0;
            QString error;
            const bool any = findOccurrence(reader, from, forward, stop, &found, &error);
            if (stop()) return {};
            return [this, any, found, forward, error] {
                if (!error.isEmpty()) emit readFailed(error);
                if (!any) {
                    if (error.isEmpty()) announceNoFurther(forward);
                    // The search took the place of a reading of the range.
                    if (m_rangePending) readShown();
                    return;
                }
                // The appointment found is selected as soon as its range is shown.
                m_selectAfterFind = found;
                setDate(clockDate(found));
                if (forward && m_geo.isTimeGrid()) {
                    m_scrollY = -1;
                    relayout();
                }
                if (m_selectAfterFind != 0)
                    for (int i = 0; i < m_occ.size(); ++i)
                        if (m_occ[i].start == found) {
                            m_selectAfterFind = 0;
                            selectOccurrence(i);
                            break;
                        }
                if (m_rangePending && !m_loader->busy()) readShown();
            };
        });
}

void SchedulerView::goToNextEvent() {
    // The next one after the cursor in the shown range, else the first after the range.
    if (!stepEvent(true)) find(m_geo.rangeEnd(), true);
}

void SchedulerView::goToPreviousEvent() {
    if (!stepEvent(false)) find(m_geo.rangeStart(), false);
}

} // namespace scheduler
