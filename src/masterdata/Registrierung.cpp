#include "masterdata/Registrierung.h"

#include "core/Fensterregister.h"

void registriereMasterdata(Fensterregister&) {}
