#pragma once
// Log of the moments the window's thread stood still: every gap of its event loop longer than a
// threshold (100 ms), with the slowest statement that ran in that thread during the gap. Switched
// on by the environment variable BELVANA_STALL_LOG (a file name, or "-" for the error output) or by
// start(); statements are logged as written, never with their values.
#include <QString>

namespace db::stall {

// Starts the log when BELVANA_STALL_LOG is set; call once the application object exists and before
// the databases open. True when the log runs.
bool startFromEnvironment();
// Starts the log into `path` ("-": standard error; empty: no file, only the record below).
void start(const QString& path, int thresholdMs = 100);
void stop();
bool running();

// The longest stall since the last reset, and the slowest statement inside it.
struct Stall {
    qint64 ms = 0;
    QString statement;
    qint64 statementMs = 0;
};
Stall longest();
void reset();
// Counts the time since the last tick as a stall when it is one (for callers that measure an action
// which returns without passing through the event loop).
void check();

} // namespace db::stall
