#pragma once
// A file that nobody ever finds half made under its name: it is made under a passing name in the same
// folder (".<name>.anlage-<workstation>-<process>"), synced, and only then given its name. A killed run
// leaves at most a file under a passing name, which the next run of the same workstation removes.
#include <QString>

#include <functional>

namespace text {

// The passing name under which this process makes `path`.
QString passingName(const QString& path);

// Gives the finished file `made` (beside `path`) the name `path`, unless something has that name by
// now: a file another process made meanwhile is never replaced. The file is synced before, the folder
// after. Answers 0 when moved, EEXIST when `path` was taken (`made` is then gone), else the errno of
// the failed step (`made` stays for the caller to remove).
int moveIntoPlace(const QString& made, const QString& path);

// Removes what runs of this workstation that ended before they finished left under passing names for
// `path` (the file and what the engine or the settings kept beside it): regular files only, and only
// those of processes that no longer run. Anything else of a similar name stays.
void removeLeftovers(const QString& path);

// Test seam: called at each step of making a file (made under its passing name, moved into place).
void setMakingHook(std::function<void()> hook);
void makingStep();

} // namespace text
