/*
 * Runs the companion-table steps of a synchronisation: beginnen() builds the pairings and the
 * worker for one run, the calls in between hand row numbers to that worker, and ende() tears both
 * down.
 */
#include "sync/Folgedaten.h"

#include "core/Zielordner.h"
#include "sync/Paarung.h"
#include "sync/Zusatzdaten.h"

namespace abgleich {

Folgedaten::Folgedaten() = default;
Folgedaten::~Folgedaten() = default;

void Folgedaten::beginnen(const Folgekontext& k) {
    ende();
    m_kontext = k;
    const Einstellungen& e = *k.einstellungen;
    const Quelle& q = *k.quelle;
    m_kennung = Paarung::ordnerKennung(*q.stamm);
    bool familie = false;
    for (const Familie& f : familien())
        familie = familie || e.an(f.kasten);
    // With no family box ticked m_zusatz stays null, so the later calls do nothing and
    // abgleichen() answers false.
    if (!familie) return;
    m_nebenPaare = std::make_unique<Paarung>(*k.ziel, ZielNebenSchema(), m_kennung);
    m_zusatz = std::make_unique<Zusatzdaten>(e, *q.adressen, *k.ziel, q.datei, q.modi, *m_nebenPaare, k.puls);
}

void Folgedaten::vorbereiten(const std::vector<qint64>& quellNrs) {
    if (m_zusatz) m_zusatz->vorbereiten(quellNrs);
}

void Folgedaten::vergessen() {
    if (m_zusatz) m_zusatz->vergessen();
}

bool Folgedaten::abgleichen(const QString&, qint64 quellNr, qint64 zielNr) {
    return m_zusatz && m_zusatz->abgleichen(quellNr, zielNr);
}

void Folgedaten::kopieren(const QString&, qint64 quellNr, qint64 zielNr) {
    if (m_zusatz) m_zusatz->kopieren(quellNr, zielNr);
}

void Folgedaten::ende() {
    // The worker was constructed with *m_nebenPaare, so it goes before the pairings do.
    m_zusatz.reset();
    m_nebenPaare.reset();
    m_kontext = {};
}

} // namespace abgleich
