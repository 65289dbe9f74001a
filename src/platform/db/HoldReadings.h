#pragma once
// Holding the list's key readers, for tests of what shows while a long list is still being read.

namespace db::keys {

// Test aid: while one lives, readings wait before their first statement (a slow disk), or with
// `afterFirstScreen` once they have handed a full first screen of keys (a long list), until it is
// released or destroyed, or nobody waits for the reading any more.
class HoldReadings {
public:
    explicit HoldReadings(bool afterFirstScreen = false);
    ~HoldReadings() { release(); }
    HoldReadings(const HoldReadings&) = delete;
    HoldReadings& operator=(const HoldReadings&) = delete;
    void release();
};

} // namespace db::keys
