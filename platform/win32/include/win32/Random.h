// The C library's classic 15-bit generator, which every random draw of the game assumes:
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF. Usable during static
// initialisation. These replace rand/srand for our code; glibc's own rand is not used.
#pragma once

#include <functional>

inline constexpr int QUOR_RAND_MAX = 32767;

int QuorRand();
void QuorSrand(unsigned seed);

// Tests may replace the source; an empty function restores the generator.
void SetRandomSource(std::function<int()> source);
