/*
 * Sets lock timeout and file before opening; a throw frees the unopened connection.
 */
#include "ConnectionTarget.h"

namespace db {

std::unique_ptr<Database> ConnectionTarget::open() const {
    auto d = std::make_unique<Database>();
    d->setBusyTimeout(busyTimeout);
    d->setLocation(location);
    d->open(true);
    return d;
}

} // namespace db
