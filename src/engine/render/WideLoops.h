// Loops over many pixels get a second build for processors with AVX2, chosen
// once at start-up by the loader; elsewhere the plain build runs. The two
// compute the very same integers, so a frame is the same on either.
#pragma once

#if defined(__x86_64__) && defined(__linux__) && !defined(__EMSCRIPTEN__)
#define GAPFILL_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define GAPFILL_WIDE_LOOP
#endif
