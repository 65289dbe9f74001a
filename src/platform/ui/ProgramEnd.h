#pragma once
// The end of the program.

namespace ui {

// Has the system read, in the background, the closing code of every library in the process, and
// returns at once. The program's end runs each library's closing function from a page nothing used
// before; on a busy disk each such page was a wait of its own, together a good part of a second.
void readClosingCodeAhead();

} // namespace ui
