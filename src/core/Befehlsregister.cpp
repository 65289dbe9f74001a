/*
 * Keeps one handler per command name in a hash and signals changes to it.
 */
#include "core/Befehlsregister.h"

Befehlsregister& Befehlsregister::instanz() {
    static Befehlsregister r;
    return r;
}

void Befehlsregister::add(const QString& name, Handler handler) {
    m_handler.insert(name, std::move(handler));
    // Emitted after the insert, so a directly connected slot already finds the new handler; a
    // known name gets its handler replaced.
    emit geaendert(name);
}

void Befehlsregister::remove(const QString& name) {
    if (m_handler.remove(name)) emit geaendert(name);
}

bool Befehlsregister::contains(const QString& name) const {
    return m_handler.contains(name);
}

Befehlsregister::Handler Befehlsregister::handler(const QString& name) const {
    return m_handler.value(name);
}
