// Loops over many pixels get a second build for processors with AVX2, chosen
// once at start-up by the loader; elsewhere the plain build runs. The two
// compute the very same integers, so a frame is the same on either.
// Under ThreadSanitizer the loader would run the choosing code, which the
// sanitizer instruments, before the sanitizer's runtime is up (the game
// crashed before main): there the plain build alone runs.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define GAPFILL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GAPFILL_THREAD_SANITIZER 1
#endif
#endif

#if defined(__x86_64__) && defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(GAPFILL_THREAD_SANITIZER)
#define GAPFILL_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define GAPFILL_WIDE_LOOP
#endif
