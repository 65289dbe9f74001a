#include "exchange/Registrierung.h"

#include "core/Fensterregister.h"

void registriereExchange(Fensterregister&) {}
