#include "records/Registrierung.h"

#include "core/Fensterregister.h"

void registriereRecords(Fensterregister&) {}
