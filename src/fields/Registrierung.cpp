#include "fields/Registrierung.h"

#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "fields/FeldnamenBefehle.h"

void registriereFields(Fensterregister&) {
    registriereFeldnamenbefehle(Befehlsregister::instanz());
}
