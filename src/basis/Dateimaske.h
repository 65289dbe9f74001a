#pragma once
#include <QString>

// Deletes the files of `ordner` whose names match the last part of `maske` (a file-name pattern with
// * and ?, letter case ignored; `maske` may be the bare pattern or the folder + "/" + pattern). Only
// the folder itself is searched, never its subfolders; a file without write permission (by its mode
// bits, so also when running as root) stays, as does one that cannot be deleted, without a message.
// Answers how many files went, or -1 when `ordner` is empty or relative (nothing is touched then: a
// relative folder would name wherever the program happens to run).
int DeleteFilesByMask(const QString& ordner, const QString& maske);
