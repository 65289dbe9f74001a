#pragma once
// The work of a test's child process (the test program started again with arguments of its own):
// its exit code is what the work answers, or 2 with the failure on stderr when the work throws.
#include <cstdio>
#include <exception>

template <typename F> int kindLauf(F&& arbeit) {
    try {
        return arbeit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
