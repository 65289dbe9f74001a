#pragma once
// Tall scroll bars painted without waiting for other threads.
class QScrollBar;

namespace ui {

// Has `bar` drawn in strips of a few lines each, all on the window's thread, with the same pixels:
// Qt's raster engine hands the fills of a tall scroll bar to its thread pool in parts and waits for
// them, which on a busy machine holds the window.
void paintInStrips(QScrollBar* bar);

} // namespace ui
