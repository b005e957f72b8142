// random() for the tests' pseudo-random cases on every platform: the Windows C library has none, so
// there it is a generator of the same range (31 bits) with a fixed seed, as random() is unseeded.
#pragma once

#ifdef _WIN32
#include <random>

inline long random() {
    static std::mt19937 engine(1);
    return long(engine() >> 1);
}
#else
#include <cstdlib>
#endif
