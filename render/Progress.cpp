// SPDX-License-Identifier: GPL-3.0-or-later
#include "Progress.h"

#include <utility>

#if defined(_WIN32)
#include <io.h>
#define KURVILON_ISATTY _isatty
#define KURVILON_FILENO _fileno
#else
#include <unistd.h>
#define KURVILON_ISATTY isatty
#define KURVILON_FILENO fileno
#endif

namespace {
// A few updates a second: often enough to see it move, rarely enough to cost nothing.
constexpr std::chrono::milliseconds UpdateEvery(250);
} // namespace

Progress::Progress(std::FILE* Err, std::int64_t Total, Describer Describe)
    : Err(Err), Shown(KURVILON_ISATTY(KURVILON_FILENO(Err)) != 0 && Total > 0), Total(Total),
      Describe(std::move(Describe)), Next(std::chrono::steady_clock::now() + UpdateEvery) {}

Progress::~Progress() {
    const std::lock_guard<std::mutex> Hold(Printing);
    if (Printed) {
        std::fputs("\r\033[K", Err);
        std::fflush(Err);
    }
}

void Progress::Advance(std::int64_t Points) {
    const std::int64_t SoFar = Done.fetch_add(Points, std::memory_order_relaxed) + Points;
    if (!Shown)
        return;
    const std::unique_lock<std::mutex> Hold(Printing, std::try_to_lock);
    if (!Hold.owns_lock())
        return;
    const auto Now = std::chrono::steady_clock::now();
    if (Now < Next)
        return;
    Next = Now + UpdateEvery;
    if (Describe) {
        std::fprintf(Err, "\rkurvilon-render: %s\033[K", Describe(SoFar, Total).c_str());
    } else {
        const int Percent = static_cast<int>(SoFar * 100 / Total);
        std::fprintf(Err, "\rkurvilon-render: %d %% of the points", Percent > 100 ? 100 : Percent);
    }
    std::fflush(Err);
    Printed = true;
}
