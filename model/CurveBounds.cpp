// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveBounds.h"

#include "CurveStream.h"

#include <array>
#include <thread>

namespace {
class CountedBounds final : public CurveSink {
  public:
    explicit CountedBounds(const std::function<void(std::int64_t)>& Counted) : Counted(Counted) {}
    bool Take(std::span<const TFPoint> Points) override {
        if (Counted)
            Counted(static_cast<std::int64_t>(Points.size()));
        return Bounds.Take(Points);
    }
    CurveBounds Bounds;

  private:
    const std::function<void(std::int64_t)>& Counted;
};

// The curves on the top copy's segments From..To - 1, as StreamCurve hands them on after that copy.
void ExpandSegments(const Generator& Gen, std::int32_t Depth, const GenArray& Top, int From, int To,
                    CurveSink& Sink) {
    for (int k = From; k < To; ++k)
        StreamExpand(Gen, Depth - 1, Top[k], Top[k + 1], CombineAttr(MakeAttr(1, 1), Gen.SegAttr[k]), Sink);
}
} // namespace

CurveBounds StreamBounds(const Generator& Gen, std::int32_t Depth, int Threads,
                         const std::function<void(std::int64_t)>& Counted) {
    const int N = Gen.SegCount;
    CountedBounds Whole(Counted);
    if (Threads < 2 || Depth <= 1 || N < 2) {
        StreamCurve(Gen, Depth, Whole);
        return Whole.Bounds;
    }
    // The top copy placed as the walk places it, so that both halves start from the same bits.
    GenArray Top;
    Gen.PlaceGenerator(Gen.GenPts[0], Gen.GenPts[N], MakeAttr(1, 1), Top);
    const std::array<TFPoint, 1> First{Gen.GenPts[0]};
    Whole.Take(First);
    const int Half = N / 2;
    CountedBounds Later(Counted);
    {
        std::jthread Helper([&] { ExpandSegments(Gen, Depth, Top, Half, N, Later); });
        ExpandSegments(Gen, Depth, Top, 0, Half, Whole);
    }
    Whole.Bounds.Append(Later.Bounds);
    return Whole.Bounds;
}
