#pragma once

#include <cstdio>
#include <cstdlib>

namespace zolvarin::fuzz {

// A promise of the code under test that the input broke: libFuzzer keeps the
// input as a crash and stops.
[[noreturn]] inline void propertyFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
    std::abort();
}

} // namespace zolvarin::fuzz

#define FUZZ_CHECK(condition)                                                                           \
    ((condition) ? void() : ::zolvarin::fuzz::propertyFailed(#condition, __FILE__, __LINE__))
