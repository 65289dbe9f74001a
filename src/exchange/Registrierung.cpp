#include "exchange/Registrierung.h"

#include "core/Fensterregister.h"
#include "exchange/HolCopyAdrDatei1.h"

void registriereExchange(Fensterregister& r) {
    r.add(QStringLiteral("THolCopyAdrDatei1"), [](QWidget* owner) { return new THolCopyAdrDatei1(owner); });
}
