#include "core/Starthaken.h"

namespace starthaken {

namespace {
VorDenDatenbanken& schritt() {
    static VorDenDatenbanken s;
    return s;
}
} // namespace

void setzeVorDenDatenbanken(VorDenDatenbanken f) {
    schritt() = std::move(f);
}

void vorDenDatenbanken(const QString& lpDaten, const QString& npDaten) {
    if (schritt()) schritt()(lpDaten, npDaten);
}

} // namespace starthaken
