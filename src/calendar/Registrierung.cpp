#include "calendar/Registrierung.h"

#include "core/Fensterregister.h"

void registriereCalendar(Fensterregister&) {}
