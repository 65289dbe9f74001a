#pragma once
// Sees the table keys' derivation on its way, by the name the engine library calls (argon2_ctx): how
// often it ran, and how often on the thread set as the window's. Include it in one file of a test
// program (it defines the function) and link that program with ${CMAKE_DL_LIBS}.
#include <atomic>
#include <cstddef>
#include <dlfcn.h>
#include <thread>

inline std::thread::id g_window;
inline std::atomic<int> g_derivations{0}, g_derivationsInWindowThread{0};

// The context and the type are passed on as they came.
extern "C" int argon2_ctx(void* context, int type) {
    using Fn = int (*)(void*, int);
    // The program defines the only function it takes from the library, so the linker may leave the
    // library out: then it is loaded here.
    static const Fn real = [] {
        void* f = dlsym(RTLD_NEXT, "argon2_ctx");
        if (!f) f = dlsym(dlopen("libargon2.so.1", RTLD_NOW), "argon2_ctx");
        return reinterpret_cast<Fn>(f);
    }();
    ++g_derivations;
    if (std::this_thread::get_id() == g_window) ++g_derivationsInWindowThread;
    return real(context, type);
}
