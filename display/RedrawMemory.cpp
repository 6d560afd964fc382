// SPDX-License-Identifier: GPL-3.0-or-later
#include "RedrawMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {
// The largest threshold the C library takes: picture buffers below it come from the heap and stay there.
constexpr int MapThreshold = 32 << 20;
constexpr int TrimThreshold = 256 << 20;
} // namespace

void KeepMemoryForRedraws() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, MapThreshold);
    mallopt(M_TRIM_THRESHOLD, TrimThreshold);
#endif
}
