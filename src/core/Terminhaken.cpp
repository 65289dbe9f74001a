/*
 * Holds two replaceable functions in local statics, created on first use; until a setter runs, the
 * getters return an empty function, to be tested before calling.
 */
#include "core/Terminhaken.h"

namespace terminhaken {

namespace {
Pruefung& pruefung() {
    static Pruefung p;
    return p;
}
Aufbau& aufbau() {
    static Aufbau a;
    return a;
}
} // namespace

void setzeReihenfolgePruefung(Pruefung p) {
    pruefung() = std::move(p);
}

void setzeErinnerungsAufbau(Aufbau a) {
    aufbau() = std::move(a);
}

const Pruefung& reihenfolgePruefung() {
    return pruefung();
}

const Aufbau& erinnerungsAufbau() {
    return aufbau();
}

} // namespace terminhaken
