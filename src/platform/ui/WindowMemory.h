#pragma once
// The memory a window is painted into.
class QWidget;

namespace ui {

// Before a window's first paint: its paint memory gets the window's size and its pages are mapped in by
// a worker while the window goes on. The first paint would otherwise touch every page of a few
// megabytes for the first time, which on a busy machine holds the window longer than the painting
// itself. What the memory holds is left as it is.
void prepareWindowMemory(QWidget* window);

} // namespace ui
