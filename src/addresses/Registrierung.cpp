#include "addresses/Registrierung.h"

#include "core/Fensterregister.h"

void registriereAddresses(Fensterregister&) {}
