#pragma once
// The start opens the databases of the data folders only after the maintenance commands have had their
// say: what a killed restore or database copy left is finished or undone first, and databases the
// first start must create are there. The exchange library puts that step here when it registers.
#include <QString>

#include <functional>

namespace starthaken {

// Runs before the first database of the data folders opens. Throws db::Error (already shown to the
// user) when the start must not go on.
using VorDenDatenbanken = std::function<void(const QString& lpDaten, const QString& npDaten)>;

void setzeVorDenDatenbanken(VorDenDatenbanken f);
// Runs the step, when one is set.
void vorDenDatenbanken(const QString& lpDaten, const QString& npDaten);

} // namespace starthaken
