#pragma once
#include "platform/db/Error.h"

#include <functional>

namespace grid {

// How grids show a data error (a failed post while moving, a sort that cannot run): by default the
// failure's message in an error box; the program sets its German messages for damaged or locked files.
void setErrorReporter(std::function<void(const db::Error&)> reporter);
void showError(const db::Error& e);

} // namespace grid
