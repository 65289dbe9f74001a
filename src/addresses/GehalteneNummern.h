#pragma once
// Link numbers that a running copy of addresses holds: drawn from the target's counter before the copy
// (the counter has passed them) and given to the copies batch by batch. Until the copy ends, no one may
// set the counter back below them, or another workstation would draw a number a copy then takes too.
//
// A copy marks its run with a small file beside the counter's database, locked by the running copy
// (the lock goes with the process, so a killed copy holds nothing) and made under another name and
// locked before it takes its name, so that no one ever sees it unlocked while its copy runs.
#include <QString>

namespace adressen {

class GehalteneNummern {
public:
    // Marks that a copy into the address file `datei` holds numbers of its counter in the database file
    // `zaehlerDatei`, from now until destroyed. Throws db::Error when the mark cannot be made.
    GehalteneNummern(const QString& zaehlerDatei, const QString& datei);
    ~GehalteneNummern();
    GehalteneNummern(const GehalteneNummern&) = delete;
    GehalteneNummern& operator=(const GehalteneNummern&) = delete;

private:
    int m_fd = -1;
    QString m_pfad;
};

// Whether a copy that still runs holds numbers of the counter of `datei` (names compare without case)
// in `zaehlerDatei`. The marks of copies that ended without removing theirs (killed) count not, and
// are removed. A mark whose lock cannot be asked counts as held.
bool nummernGehalten(const QString& zaehlerDatei, const QString& datei);

} // namespace adressen
