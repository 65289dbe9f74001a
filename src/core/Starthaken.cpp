/*
 * Keeps one program-wide list of named start steps, sorted on insertion so that running them is a
 * plain walk from front to back. The two public run methods differ only in the time they hand to
 * ausfuehren, which calls the matching entries with both data paths.
 */
#include "core/Starthaken.h"

#include <algorithm>
#include <stdexcept>

Starthaken& Starthaken::instanz() {
    static Starthaken r;
    return r;
}

void Starthaken::add(const QString& name, Schritt schritt, int rang, Zeitpunkt wann) {
    for (const Eintrag& e : std::as_const(m_eintraege)) {
        if (e.name != name) continue;
        // Rank and time count too: the same function under its name with another rank is refused,
        // with the list still untouched.
        if (e.schritt == schritt && e.rang == rang && e.wann == wann) return;
        throw std::logic_error(QStringLiteral("Der Starthaken „%1“ ist zweimal registriert: ein zweiter "
                                              "Schritt würde den ersten ersetzen.")
                                   .arg(name)
                                   .toStdString());
    }
    const Eintrag neu{name, rang, schritt, wann};
    // Names are unique, so the order does not depend on who registers first: B and A with rank 0
    // and C with rank -1 run as C, A, B.
    const auto vor = [](const Eintrag& a, const Eintrag& b) {
        return a.rang != b.rang ? a.rang < b.rang : a.name < b.name;
    };
    m_eintraege.insert(std::upper_bound(m_eintraege.begin(), m_eintraege.end(), neu, vor), neu);
}

void Starthaken::remove(const QString& name) {
    m_eintraege.removeIf([&](const Eintrag& e) { return e.name == name; });
}

bool Starthaken::contains(const QString& name) const {
    return std::any_of(m_eintraege.cbegin(), m_eintraege.cend(),
                       [&](const Eintrag& e) { return e.name == name; });
}

QStringList Starthaken::namen() const {
    QStringList n;
    for (const Eintrag& e : m_eintraege)
        n << e.name;
    return n;
}

void Starthaken::vorDenDatenbanken(const QString& lpDaten, const QString& npDaten) const {
    ausfuehren(Zeitpunkt::VorDenDatenbanken, lpDaten, npDaten);
}

void Starthaken::nachDerPruefung(const QString& lpDaten, const QString& npDaten) const {
    ausfuehren(Zeitpunkt::NachDerPruefung, lpDaten, npDaten);
}

void Starthaken::ausfuehren(Zeitpunkt wann, const QString& lpDaten, const QString& npDaten) const {
    // A copy: a step may change the register.
    const QList<Eintrag> schritte = m_eintraege;
    // A step removed by an earlier one still runs in this pass.
    for (const Eintrag& e : schritte)
        if (e.schritt && e.wann == wann) e.schritt(lpDaten, npDaten);
}
