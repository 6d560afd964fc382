// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrokeSharing.h"

#include <chrono>
#include <utility>

namespace {
// Points per batch: small enough that the last batches share out evenly, large enough that handing
// them over costs next to nothing.
constexpr std::size_t BatchPoints = 2048;
constexpr std::size_t PartPoints = 64;
// How long a thread that finds no batch waiting keeps looking (yielding) before it sleeps: a few
// batches' worth of drawing. Waking a sleeping thread costs the drawing thread several microseconds a
// batch.
constexpr std::chrono::microseconds SpinTime(250);
// Batches that may wait for the other thread: more than a stroke of the window's store makes (which is
// best left to share out as it comes), few enough that a streamed stroke of any length keeps memory flat.
constexpr std::size_t MaxWaiting = 256;
} // namespace

StrokeSharing::~StrokeSharing() {
    StopHelper();
}

void StrokeSharing::StopHelper() {
    if (!Helper.joinable())
        return;
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        Closed = true;
        Waiting.clear();
    }
    Available = true;
    Ready.notify_all();
    Helper.join();
}

void StrokeSharing::Polyline(std::span<const ScreenPoint> Pts, TColor PenColor, int PenWidth) {
    if (Open && (PenColor != Color || PenWidth != Width)) {
        if (Threads >= 2 && !Banded && Raster.Height() >= 2)
            StartBands();
        else if (!Banded)
            Finish();
        Open = false;
    }
    if (!Open) {
        Open = true;
        Color = PenColor;
        Width = PenWidth;
    }
    // A long polyline goes in short parts sharing their end points, so that both threads get some of it
    // and each part lies within the image or off it as a whole, which the raster draws fastest: the
    // stroke is the union of its segments however they are grouped.
    while (Pts.size() > PartPoints) {
        Add(Pts.first(PartPoints));
        Pts = Pts.subspan(PartPoints - 1);
    }
    Add(Pts);
}

void StrokeSharing::Add(std::span<const ScreenPoint> Pts) {
    Filling.Points.insert(Filling.Points.end(), Pts.begin(), Pts.end());
    Filling.Ends.push_back(static_cast<std::uint32_t>(Filling.Points.size()));
    Filling.Pens.emplace_back(Color, Width);
    if (Filling.Points.size() >= BatchPoints)
        HandOver();
}

void StrokeSharing::Stamp(CurveRaster& Into, const Batch& B) const {
    std::size_t From = 0;
    for (std::size_t I = 0; I < B.Ends.size(); ++I) {
        const std::uint32_t End = B.Ends[I];
        Into.Polyline(std::span<const ScreenPoint>(B.Points).subspan(From, End - From), B.Pens[I].first,
                      B.Pens[I].second);
        From = End;
    }
}

void StrokeSharing::HandOver() {
    if (Banded) {
        // Both threads take every batch, each for its rows; this one at once.
        Stamp(Raster, Filling);
        {
            std::unique_lock<std::mutex> Hold(Lock);
            Room.wait(Hold, [this] { return Waiting.size() < MaxWaiting; });
            Waiting.push_back(std::exchange(Filling, Batch{}));
        }
        Available = true;
        Ready.notify_one();
        Filling.Points.reserve(BatchPoints + BatchPoints / 8);
        return;
    }
    if (Threads < 2) {
        Stamp(Raster, Filling);
        Filling.Points.clear();
        Filling.Ends.clear();
        return;
    }
    if (!Helper.joinable()) {
        // The other thread starts with the first full batch, so short strokes never pay for it.
        Raster.BeginStroke(Color, Width);
        Closed = false;
        Available = false;
        Failure = nullptr;
        Helper = std::jthread([this] {
            try {
                // Its coverage is cleared here, while this thread goes on drawing.
                Part = Raster.Partner(std::move(Part));
                Batch B;
                while (Take(B))
                    Stamp(*Part, B);
            } catch (...) {
                Failure = std::current_exception();
            }
        });
    }
    Batch Behind;
    bool Overdue = false;
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        Waiting.push_back(std::exchange(Filling, Batch{}));
        // When the other thread falls behind, this one stamps the oldest batch itself, so that the
        // waiting batches never grow with the stroke.
        if (Waiting.size() > MaxWaiting) {
            Behind = std::move(Waiting.front());
            Waiting.pop_front();
            Overdue = true;
        }
    }
    Available = true;
    Ready.notify_one();
    if (Overdue)
        Stamp(Raster, Behind);
    Filling.Points.reserve(BatchPoints + BatchPoints / 8);
}

bool StrokeSharing::Take(Batch& Out) {
    Out = Batch{}; // the last batch's memory goes back before the lock is taken
    if (!Available.load(std::memory_order_relaxed)) {
        // Yielding rather than pausing: where the two threads share one processor, the other one runs.
        const auto Until = std::chrono::steady_clock::now() + SpinTime;
        do
            std::this_thread::yield();
        while (!Available.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < Until);
    }
    std::unique_lock<std::mutex> Hold(Lock);
    Ready.wait(Hold, [this] { return !Waiting.empty() || Closed; });
    if (Waiting.empty())
        return false;
    Out = std::move(Waiting.front());
    Waiting.pop_front();
    Room.notify_one();
    Available = !Waiting.empty() || Closed;
    return true;
}

void StrokeSharing::StartBands() {
    // The stroke so far ends as ever and is painted over all rows before they are split.
    Finish();
    Raster.Flush();
    const int Split = Raster.Height() / 2;
    Part = Raster.Partner(std::move(Part));
    Part->Flush();
    Raster.LimitToRows(0, Split - 1);
    Part->LimitToRows(Split, Raster.Height() - 1);
    Closed = false;
    Available = false;
    Failure = nullptr;
    Banded = true;
    Helper = std::jthread([this] {
        try {
            Batch B;
            while (Take(B))
                Stamp(*Part, B);
        } catch (...) {
            Failure = std::current_exception();
        }
    });
}

void StrokeSharing::Finish() {
    if (Banded) {
        // Each thread paints its rows of the last stroke now: what is drawn next comes after it anyway.
        Open = false;
        Banded = false;
        Stamp(Raster, Filling);
        {
            const std::lock_guard<std::mutex> Hold(Lock);
            Waiting.push_back(std::exchange(Filling, Batch{}));
            Closed = true;
        }
        Available = true;
        Ready.notify_all();
        Helper.join();
        Raster.Flush();
        Raster.LimitToRows(0, -1);
        if (Failure)
            std::rethrow_exception(std::exchange(Failure, nullptr));
        Part->Flush();
        Part->LimitToRows(0, -1);
        return;
    }
    if (!Open)
        return;
    Open = false;
    if (!Helper.joinable()) {
        Stamp(Raster, Filling);
        Filling = Batch{};
        return;
    }
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        Waiting.push_back(std::exchange(Filling, Batch{}));
        Closed = true;
    }
    Available = true;
    Ready.notify_all();
    Batch B;
    while (Take(B))
        Stamp(Raster, B);
    Helper.join();
    if (Failure)
        std::rethrow_exception(std::exchange(Failure, nullptr));
    Raster.Absorb(*Part);
}
