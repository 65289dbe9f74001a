#pragma once
// German texts of the built-in components: Qt's own German translation for its dialogs and
// standard buttons, and the program's wording for grid, filter, date and scheduler elements.
#include "platform/ui/ComponentTexts.h"

#include <QString>

// The German text of a built-in element by its identifier, the identifier itself when there is none.
// The scheduler takes its texts from here.
QString DeutscherText(const QString& id);

// Installs the German texts once per process; later calls do nothing. True when Qt's German
// translation was found and loaded.
bool SetzeDeutscheTexte();
