#pragma once
// Long work reports here and asks whether the user cancelled; the window adapts it to a progress bar.
// The interface is the data layer's, so that its loops and the program's logic share one.
#include "platform/db/Fortschritt.h"

using Fortschritt = db::Fortschritt;
