#include "Expansion.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool AddPlaced(const Generator& Gen, Tpolyline& Line, const GenArray& Placed) {
    for (int k = 1; k <= Gen.SegCount; ++k)
        if (!Line.Add(Placed[k]))
            return false;
    return true;
}

namespace {

// Scratch[0] holds this level's placed copy, Scratch[1..] the levels below. Kept outside the recursion
// because a local array of TFPoint would be zeroed on every call, which costs more than the placing.
bool ExpandInto(const Generator& Gen, Tpolyline& Line, std::int32_t Depth, TFPoint A, TFPoint B, TSegAttr Attr,
                GenArray* Scratch) {
    if (Attr.Side == 0)
        return Line.Add(B);
    GenArray& Placed = Scratch[0];
    Gen.PlaceGenerator(A, B, Attr, Placed);
    if (Depth <= 1)
        return AddPlaced(Gen, Line, Placed);
    const int N = Gen.SegCount;
    for (int k = 0; k < N; ++k) {
        // In a reversed copy, segment k is the image of generator segment N - 1 - k.
        const TSegAttr S = Attr.Order == 1 ? Gen.SegAttr[k] : Gen.SegAttr[N - 1 - k];
        if (!ExpandInto(Gen, Line, Depth - 1, Placed[k], Placed[k + 1], CombineAttr(Attr, S), Scratch + 1))
            return false;
    }
    return true;
}

} // namespace

bool Expand(const Generator& Gen, Tpolyline& Line, std::int32_t Depth, TFPoint A, TFPoint B, TSegAttr Attr) {
    std::vector<GenArray> Scratch(std::max(Depth, 1));
    return ExpandInto(Gen, Line, Depth, A, B, Attr, Scratch.data());
}

void BuildCurve(const Generator& Gen, Tpolyline& Line, std::int32_t Depth,
                const std::function<void()>& CurveChanged) {
    Line.Clear();
    Line.Add(Gen.GenPts[0]);
    Expand(Gen, Line, Depth, Gen.GenPts[0], Gen.GenPts[Gen.SegCount], MakeAttr(1, 1));
    if (CurveChanged)
        CurveChanged();
}

std::int32_t PointCount(const Generator& Gen, std::int32_t N) {
    Real b = 0, c = 0;
    for (int k = 0; k < Gen.SegCount; ++k) {
        if (Gen.SegAttr[k].Side != 0)
            b += 1;
        else
            c += 1;
    }
    Real x = 1;
    for (int i = 0; i < N; ++i)
        x = b * x + c;
    if (x > 2147483647.0L)
        x = 2147483647.0L;
    return static_cast<std::int32_t>(std::llrint(x));
}
