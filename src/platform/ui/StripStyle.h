#pragma once
// Tall parts of windows painted without waiting for other threads.
class QPalette;
class QStyle;

namespace ui {

// Puts a style over the application's own that draws every tall part of a window (frames of tab pages
// and group boxes, tool bars, scroll bars, text edits) in strips of a few lines each, all on the
// window's thread, with the same pixels: Qt's raster engine hands the fills of a tall part to its
// thread pool in parts and waits for them, which on a busy machine holds the window. Once per
// application; later calls do nothing while it is in place.
void installStripStyle();

// The palette the style draws with for `palette`: one seen before with the same colours (in the group
// `palette` draws with). The style keeps pictures of controls (header sections, buttons, arrows) under
// the palette's cache key, and a widget given a palette of its own gets a new key even when its colours
// are those of another window: every window that colours its list would add its header's pictures
// again, until the pixmap cache is full.
QPalette sharedPalette(const QPalette& palette);

// Whether `style` is the one installStripStyle() puts in place.
bool isStripStyle(const QStyle* style);

} // namespace ui
