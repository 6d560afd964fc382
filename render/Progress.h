// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSink.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

// The share of a long run's points done so far, shown on a terminal as one line that is rewritten a few
// times a second. Silent when the stream is not a terminal.
class Progress {
  public:
    // The line's text from the amount done and the total; the share of the points unless told otherwise.
    using Describer = std::function<std::string(std::int64_t Done, std::int64_t Total)>;
    // Total is the number of points all passes over the curve hand on together.
    Progress(std::FILE* Err, std::int64_t Total, Describer Describe = {});
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // Clears the line.
    ~Progress();

    // Safe to call from several threads at once.
    void Advance(std::int64_t Points);

  private:
    std::FILE* Err;
    bool Shown;
    std::int64_t Total;
    Describer Describe;
    std::atomic<std::int64_t> Done{0};
    std::mutex Printing; // held by the one thread that updates the line
    bool Printed = false;
    std::chrono::steady_clock::time_point Next;
};

// Passes the points on to Inner and counts them for the progress.
class ProgressTap final : public CurveSink {
  public:
    ProgressTap(CurveSink& Inner, Progress& Meter) : Inner(Inner), Meter(Meter) {}
    bool Take(std::span<const TFPoint> Points) override {
        Meter.Advance(static_cast<std::int64_t>(Points.size()));
        return Inner.Take(Points);
    }

  private:
    CurveSink& Inner;
    Progress& Meter;
};
