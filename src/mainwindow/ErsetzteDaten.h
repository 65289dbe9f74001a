#pragma once
// A workstation stays open while another one restores the shared data folder or copies databases into
// it: the files this program has open are then no longer those at their paths. It would go on showing
// the old rows, and every save would fail. The main window notices it when it becomes active and when
// a write was refused for it, says so and opens the data again.
#include <QString>

class TSeite01;

namespace ersetztedaten {

// Watches for `fenster` as long as it lives.
void beobachte(TSeite01& fenster);

// The first file of the program's open databases that is no longer the one at its path; empty: none.
QString ersetzteDatei(TSeite01& fenster);

} // namespace ersetztedaten
