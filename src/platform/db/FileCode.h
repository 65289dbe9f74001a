#pragma once
// Every connection of the program runs no trigger and reads no view of a file (a data file carries
// data, never code); this switch is for tests only.

namespace db::testing {

// For tests that refuse a write at a chosen row by a trigger, or damage a file's schema as another tool
// would: connections opened while it is on run the file's triggers and let its schema be written.
// The program never calls it.
void runFileCode(bool on);

} // namespace db::testing
