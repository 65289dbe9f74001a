#include "fields/Registrierung.h"

#include "core/Fensterregister.h"

void registriereFields(Fensterregister&) {}
