#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
struct sqlite3;

namespace db::stall {
// Times the statements of a new connection while the stall log runs.
void watch(sqlite3* h);
} // namespace db::stall
