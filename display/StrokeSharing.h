// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveRaster.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

// Feeds the polylines of strokes to a CurveRaster, sharing a long stroke with a second thread: its
// polylines are handed over in batches as they come, and the other thread stamps them into coverage of
// its own while the caller goes on producing the rest. When the stroke ends, the caller helps with the
// batches still waiting, and the two coverages are merged. Drawing and stamping so overlap, and the
// image is the same however the batches fell to the threads. Once the pen changes (a coloured curve, whose
// strokes are too short to share one by one), the image is split instead: this thread stamps and paints
// every stroke in the upper rows, the other in the lower ones, in order, until Finish.
class StrokeSharing {
  public:
    // Raster must outlive this. With Threads < 2 every polyline is stamped on the calling thread.
    StrokeSharing(CurveRaster& Raster, int Threads) : Raster(Raster), Threads(Threads) {}
    StrokeSharing(const StrokeSharing&) = delete;
    StrokeSharing& operator=(const StrokeSharing&) = delete;
    // Stops the other thread; what Finish has not taken in is dropped.
    ~StrokeSharing();

    // Adds a polyline to the stroke, finishing the one before when its pen differs. The points are
    // copied.
    void Polyline(std::span<const ScreenPoint> Pts, TColor PenColor, int PenWidth);
    // Every polyline handed in so far ends up in the raster's pending stroke (not yet painted).
    void Finish();

  private:
    struct Batch {
        std::vector<ScreenPoint> Points;
        std::vector<std::uint32_t> Ends;          // where each polyline's points end
        std::vector<std::pair<TColor, int>> Pens; // each polyline's pen colour and width
    };
    void Add(std::span<const ScreenPoint> Pts);
    void HandOver();
    // Splits the image between the threads from the next stroke on.
    void StartBands();
    void Stamp(CurveRaster& Into, const Batch& B) const;
    // The next waiting batch; waits while the stroke is still being handed in. False once none is left.
    bool Take(Batch& Out);
    void StopHelper();

    CurveRaster& Raster;
    int Threads;
    bool Open = false;   // a stroke is being handed in
    bool Banded = false; // the threads share the image, not the stroke
    TColor Color = 0;
    int Width = 0;
    Batch Filling;

    std::mutex Lock;
    std::condition_variable Ready;
    std::condition_variable Room; // a batch was taken
    std::deque<Batch> Waiting;
    bool Closed = false;
    // Whether a Take would find a batch or the end, to watch without the lock before going to sleep.
    // Set by the giving side after it lets go of the lock, so that the watching side does not find the
    // lock still held and sleep on that instead.
    std::atomic<bool> Available{false};
    std::unique_ptr<CurveRaster> Part; // the other thread's coverage
    std::exception_ptr Failure;
    std::jthread Helper;
};
