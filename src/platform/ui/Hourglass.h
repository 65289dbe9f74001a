#pragma once

namespace ui {

// Wait cursor while alive; guards nest, the cursor goes back when the last one ends.
class HourglassGuard {
public:
    HourglassGuard();
    ~HourglassGuard();
    HourglassGuard(const HourglassGuard&) = delete;
    HourglassGuard& operator=(const HourglassGuard&) = delete;

    void release(); // ends the wait cursor early; a second call does nothing

private:
    bool m_active = false;
};

bool hourglassActive(); // for tests

} // namespace ui
