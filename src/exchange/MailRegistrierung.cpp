#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "exchange/Bereiche.h"

void registriereMail(Fensterregister&, Befehlsregister&) {}
