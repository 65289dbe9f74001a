#pragma once
// Tall parts of windows painted without waiting for other threads.
class QStyle;

namespace ui {

// Puts a style over the application's own that draws every tall part of a window (frames of tab pages
// and group boxes, tool bars, scroll bars, text edits) in strips of a few lines each, all on the
// window's thread, with the same pixels: Qt's raster engine hands the fills of a tall part to its
// thread pool in parts and waits for them, which on a busy machine holds the window. Once per
// application; later calls do nothing while it is in place.
void installStripStyle();

// Whether `style` is the one installStripStyle() puts in place.
bool isStripStyle(const QStyle* style);

} // namespace ui
