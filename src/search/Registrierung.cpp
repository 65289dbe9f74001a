#include "search/Registrierung.h"

#include "core/Fensterregister.h"

void registriereSearch(Fensterregister&) {}
