#pragma once
// The filter builder, the SQL entry and their saved-entry dialogs in the window register, and the
// handlers of the main window's commands "Filter1" and "SQlEingabe1".
#include "core/Befehlsregister.h"

class Fensterregister;

void registriereFilter(Fensterregister& r, Befehlsregister& befehle);
