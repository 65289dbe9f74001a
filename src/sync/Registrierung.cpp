#include "sync/Registrierung.h"

#include "core/Fensterregister.h"

void registriereSync(Fensterregister&) {}
