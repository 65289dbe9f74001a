#pragma once
// Sees libsodium's key derivation on its way, by the name the engine library calls: how often it ran,
// and how often on the thread set as the window's. Include it in one file of a test program (it defines
// the function) and link that program with ${CMAKE_DL_LIBS}.
#include <atomic>
#include <cstddef>
#include <dlfcn.h>
#include <thread>

inline std::thread::id g_window;
inline std::atomic<int> g_derivations{0}, g_derivationsInWindowThread{0};

extern "C" int crypto_pwhash(unsigned char* const out, unsigned long long outlen, const char* const passwd,
                             unsigned long long passwdlen, const unsigned char* const salt,
                             unsigned long long opslimit, size_t memlimit, int alg) {
    using Fn = int (*)(unsigned char*, unsigned long long, const char*, unsigned long long,
                       const unsigned char*, unsigned long long, size_t, int);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "crypto_pwhash"));
    ++g_derivations;
    if (std::this_thread::get_id() == g_window) ++g_derivationsInWindowThread;
    return real(out, outlen, passwd, passwdlen, salt, opslimit, memlimit, alg);
}
