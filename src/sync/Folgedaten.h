#pragma once
// The dependent steps of the synchronisation run: the rows of each address's companion tables (the
// appointments and tasks are the run's own stages). Made once per dialog, ready for every run.
#include "sync/Abgleich.h"

#include <memory>

namespace abgleich {

class Paarung;
class Zusatzdaten;

class Folgedaten : public Folgeschritte {
public:
    Folgedaten();
    ~Folgedaten() override;

    void beginnen(const Folgekontext& k) override;
    void vorbereiten(const std::vector<qint64>& quellNrs) override;
    void vergessen() override;
    bool abgleichen(const QString& datei, qint64 quellNr, qint64 zielNr) override;
    void kopieren(const QString& datei, qint64 quellNr, qint64 zielNr) override;
    void ende() override;

protected:
    Folgekontext m_kontext;
    QString m_kennung; // the source folder's key in the target's pairings
    std::unique_ptr<Paarung> m_nebenPaare;
    std::unique_ptr<Zusatzdaten> m_zusatz;
};

} // namespace abgleich
