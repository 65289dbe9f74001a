#pragma once
// The scheduler command of the main window runs in a library that may not use the calendar: the
// calendar puts the check before the window and the reminder rebuild after it here when it registers,
// and the command calls them. Unset, the command falls back to its own check and rebuilds nothing.
#include <functional>

class QWidget;

namespace terminhaken {

// True when the scheduler may open (the user order of the resources is there); otherwise it has told
// the user why.
using Pruefung = std::function<bool(QWidget* owner)>;
// Rebuilds the pending reminders of the scheduler's events after the window has closed.
using Aufbau = std::function<void(QWidget* owner)>;

void setzeReihenfolgePruefung(Pruefung p);
void setzeErinnerungsAufbau(Aufbau a);
const Pruefung& reihenfolgePruefung();
const Aufbau& erinnerungsAufbau();

} // namespace terminhaken
