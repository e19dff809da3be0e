#pragma once

#include <chrono>
#include <cstdlib>

namespace chess::test {

// How long a test waits for an event before it calls the wait a hang. Tests wait for the
// event itself, so this bound costs nothing when all is well; it only has to be long enough
// that no machine, however loaded, reaches it without a fault. Sanitizers run everything 5 to 15
// times slower, so their builds wait ten times longer, and CHESS_TEST_PATIENCE (a whole factor)
// stretches every bound further on a very slow machine.
inline int patienceFactor()
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    int factor = 10;
#else
    int factor = 1;
#endif
    if (const char* text = std::getenv("CHESS_TEST_PATIENCE")) {
        const int asked = std::atoi(text);
        if (asked > factor && asked <= 1000)
            factor = asked;
    }
    return factor;
}

// `base`, the bound for an optimised build on a busy machine, stretched as above.
inline std::chrono::milliseconds patient(std::chrono::milliseconds base)
{
    return base * patienceFactor();
}

} // namespace chess::test
