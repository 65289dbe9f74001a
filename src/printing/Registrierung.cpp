#include "printing/Registrierung.h"

#include "core/Fensterregister.h"

void registrierePrinting(Fensterregister&) {}
