// Carries the precompiled header of every library and test.
