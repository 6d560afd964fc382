#include "StrokeSharing.h"

#include <utility>

namespace {
// Points per batch: small enough that the last batches share out evenly, large enough that handing
// them over costs next to nothing.
constexpr std::size_t BatchPoints = 2048;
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
    Ready.notify_all();
    Helper.join();
}

void StrokeSharing::Polyline(std::span<const ScreenPoint> Pts, TColor PenColor, int PenWidth) {
    if (Open && (PenColor != Color || PenWidth != Width))
        Finish();
    if (!Open) {
        Open = true;
        Color = PenColor;
        Width = PenWidth;
    }
    Filling.Points.insert(Filling.Points.end(), Pts.begin(), Pts.end());
    Filling.Ends.push_back(static_cast<std::uint32_t>(Filling.Points.size()));
    if (Filling.Points.size() >= BatchPoints)
        HandOver();
}

void StrokeSharing::Stamp(CurveRaster& Into, const Batch& B) const {
    std::size_t From = 0;
    for (const std::uint32_t End : B.Ends) {
        Into.Polyline(std::span<const ScreenPoint>(B.Points).subspan(From, End - From), Color, Width);
        From = End;
    }
}

void StrokeSharing::HandOver() {
    if (Threads < 2) {
        Stamp(Raster, Filling);
        Filling.Points.clear();
        Filling.Ends.clear();
        return;
    }
    if (!Helper.joinable()) {
        // The other thread starts with the first full batch, so short strokes never pay for it.
        Part = Raster.Partner(Color, Width);
        Closed = false;
        Failure = nullptr;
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
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        Waiting.push_back(std::exchange(Filling, Batch{}));
    }
    Ready.notify_one();
    Filling.Points.reserve(BatchPoints + BatchPoints / 8);
}

bool StrokeSharing::Take(Batch& Out) {
    std::unique_lock<std::mutex> Hold(Lock);
    Ready.wait(Hold, [this] { return !Waiting.empty() || Closed; });
    if (Waiting.empty())
        return false;
    Out = std::move(Waiting.front());
    Waiting.pop_front();
    return true;
}

void StrokeSharing::Finish() {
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
    Ready.notify_all();
    Batch B;
    while (Take(B))
        Stamp(Raster, B);
    Helper.join();
    if (Failure)
        std::rethrow_exception(std::exchange(Failure, nullptr));
    Raster.Absorb(*Part);
    Part.reset();
}
