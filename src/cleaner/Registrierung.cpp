/*
 * Leaves the register it is given unchanged: nothing is entered.
 */
#include "cleaner/Registrierung.h"

#include "core/Fensterregister.h"

void registriereCleaner(Fensterregister&) {}
