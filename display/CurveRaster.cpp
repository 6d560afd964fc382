#include "CurveRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Segments are cut this many pixels beyond the reach of the pen around the image, so every coordinate
// that reaches the per-pixel code is small and exact enough in float.
constexpr double CutMargin = 2;
constexpr float FullCover = 255;
// Wider boxes than this get each row's span narrowed to the strip around the segment's line.
constexpr int NarrowFrom = 6;

struct DoublePoint {
    double X, Y;
};

// Liang-Barsky: cuts A-B to the box; false when nothing of it is inside.
bool CutToBox(DoublePoint& A, DoublePoint& B, double XLo, double YLo, double XHi, double YHi) {
    const double Dx = B.X - A.X;
    const double Dy = B.Y - A.Y;
    double T0 = 0;
    double T1 = 1;
    const auto Edge = [&](double P, double Q) { // keeps the t with P * t <= Q
        if (P == 0)
            return Q >= 0;
        const double R = Q / P;
        if (P < 0) {
            if (R > T1)
                return false;
            T0 = std::max(T0, R);
        } else {
            if (R < T0)
                return false;
            T1 = std::min(T1, R);
        }
        return true;
    };
    if (!(Edge(-Dx, A.X - XLo) && Edge(Dx, XHi - A.X) && Edge(-Dy, A.Y - YLo) && Edge(Dy, YHi - A.Y)))
        return false;
    const DoublePoint From = A;
    if (T1 < 1)
        B = DoublePoint{std::clamp(From.X + T1 * Dx, XLo, XHi), std::clamp(From.Y + T1 * Dy, YLo, YHi)};
    if (T0 > 0)
        A = DoublePoint{std::clamp(From.X + T0 * Dx, XLo, XHi), std::clamp(From.Y + T0 * Dy, YLo, YHi)};
    return true;
}

// S over D with coverage A (0 to 255), on all four 8-bit channels, rounded exactly.
std::uint32_t Blend(std::uint32_t S, std::uint32_t D, std::uint32_t A) {
    const std::uint32_t Inv = 255 - A;
    std::uint32_t Rb = (S & 0xFF00FFu) * A + (D & 0xFF00FFu) * Inv + 0x800080u;
    std::uint32_t Ag = ((S >> 8) & 0xFF00FFu) * A + ((D >> 8) & 0xFF00FFu) * Inv + 0x800080u;
    Rb = ((Rb + ((Rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    Ag = ((Ag + ((Ag >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    return Rb | (Ag << 8);
}

int FloorToInt(float V) {
    return static_cast<int>(std::floor(V));
}
int CeilToInt(float V) {
    return static_cast<int>(std::ceil(V));
}
} // namespace

CurveRaster::CurveRaster(QImage& Img, double ScaleX, double ScaleY)
    : Target(Img), W(Img.width()), H(Img.height()), Sx(ScaleX), Sy(ScaleY),
      Cover(static_cast<std::size_t>(W) * static_cast<std::size_t>(H)) {}

void CurveRaster::Touch(int X0, int Y0, int X1, int Y1) {
    Dirty.X0 = std::min(Dirty.X0, X0);
    Dirty.Y0 = std::min(Dirty.Y0, Y0);
    Dirty.X1 = std::max(Dirty.X1, X1);
    Dirty.Y1 = std::max(Dirty.Y1, Y1);
}

void CurveRaster::FillRect(int X1, int Y1, int X2, int Y2, TColor C) {
    Flush();
    const auto Span = [](int From, int To, double S, int Limit) {
        const double Lo = std::min(From, To) * S;
        const double Hi = std::max(From, To) * S;
        // Pixels whose centres k + 0.5 lie in [Lo, Hi).
        const double First = std::max(std::ceil(Lo - 0.5), 0.0);
        const double Last = std::min(std::ceil(Hi - 0.5) - 1, Limit - 1.0);
        return std::pair<int, int>{static_cast<int>(First), static_cast<int>(Last)};
    };
    const auto [I0, I1] = Span(X1, X2, Sx, W);
    const auto [J0, J1] = Span(Y1, Y2, Sy, H);
    const std::uint32_t Px = 0xFF000000u | ToQColor(C).rgb();
    for (int J = J0; J <= J1; ++J) {
        auto* Row = reinterpret_cast<std::uint32_t*>(Target.scanLine(J));
        std::fill(Row + I0, Row + I1 + 1, Px);
    }
}

void CurveRaster::Polyline(std::span<const ScreenPoint> Pts, TColor PenColor, int PenWidth) {
    if (Pts.size() < 2 || W < 1 || H < 1)
        return;
    if (Pending && (PenColor != PendingColor || PenWidth != PendingWidth))
        Flush();
    if (!Pending) {
        Pending = true;
        PendingColor = PenColor;
        PendingWidth = PenWidth;
        Radius = PenWidth > 0 ? static_cast<float>(PenWidth * std::sqrt(Sx * Sy) / 2) : 0.5f;
        Reach = Radius + 0.5f;
        Peak = std::min(2 * Radius, 1.0f);
    }
    if (PenWidth > 0)
        AddSmooth(Pts);
    else
        AddThin(Pts);
}

template <class SegmentFn>
void CurveRaster::ForEachSegment(std::span<const ScreenPoint> Pts, double Margin, SegmentFn&& Segment) const {
    const double XLo = -Margin, YLo = -Margin, XHi = W + Margin, YHi = H + Margin;
    const auto Out = [&](const DoublePoint& P) { // one bit per side of the box that P lies beyond
        return (P.X < XLo ? 1 : 0) | (P.X > XHi ? 2 : 0) | (P.Y < YLo ? 4 : 0) | (P.Y > YHi ? 8 : 0);
    };
    // The run's box first: most runs of a zoomed picture lie wholly off the image.
    int MinX = Pts[0].X, MaxX = MinX, MinY = Pts[0].Y, MaxY = MinY;
    for (const ScreenPoint& P : Pts) {
        MinX = std::min(MinX, P.X);
        MaxX = std::max(MaxX, P.X);
        MinY = std::min(MinY, P.Y);
        MaxY = std::max(MaxY, P.Y);
    }
    if (MaxX * Sx < XLo || MinX * Sx > XHi || MaxY * Sy < YLo || MinY * Sy > YHi)
        return;

    bool Moved = false;
    DoublePoint B{Pts[0].X * Sx, Pts[0].Y * Sy};
    int OutB = Out(B);
    for (std::size_t K = 1; K < Pts.size(); ++K) {
        if (Pts[K] == Pts[K - 1])
            continue;
        Moved = true;
        DoublePoint A = B;
        const int OutA = OutB;
        B = DoublePoint{Pts[K].X * Sx, Pts[K].Y * Sy};
        OutB = Out(B);
        if ((OutA & OutB) != 0) // both ends beyond one side
            continue;
        DoublePoint CutB = B;
        if ((OutA | OutB) != 0 && !CutToBox(A, CutB, XLo, YLo, XHi, YHi))
            continue;
        Segment(PixelPoint{static_cast<float>(A.X), static_cast<float>(A.Y)},
                PixelPoint{static_cast<float>(CutB.X), static_cast<float>(CutB.Y)});
    }
    if (!Moved && OutB == 0) // every point on one spot: a dot
        Segment(PixelPoint{static_cast<float>(B.X), static_cast<float>(B.Y)},
                PixelPoint{static_cast<float>(B.X), static_cast<float>(B.Y)});
}

void CurveRaster::AddSmooth(std::span<const ScreenPoint> Pts) {
    ForEachSegment(Pts, Reach + CutMargin, [this](PixelPoint A, PixelPoint B) { SmoothSegment(A, B); });
}

void CurveRaster::AddThin(std::span<const ScreenPoint> Pts) {
    ForEachSegment(Pts, CutMargin, [this](PixelPoint A, PixelPoint B) { ThinSegment(A, B); });
}

void CurveRaster::SmoothSegment(PixelPoint A, PixelPoint B) {
    const float Ex = B.X - A.X;
    const float Ey = B.Y - A.Y;
    // Pixels whose centres lie within Reach of the segment's box.
    const int I0 = std::max(0, CeilToInt(std::min(A.X, B.X) - Reach - 0.5f));
    const int I1 = std::min(W - 1, FloorToInt(std::max(A.X, B.X) + Reach - 0.5f));
    const int J0 = std::max(0, CeilToInt(std::min(A.Y, B.Y) - Reach - 0.5f));
    const int J1 = std::min(H - 1, FloorToInt(std::max(A.Y, B.Y) + Reach - 0.5f));
    if (I0 > I1 || J0 > J1)
        return;
    Touch(I0, J0, I1, J1);
    const float L2 = Ex * Ex + Ey * Ey;
    const float InvL2 = L2 > 0 ? 1 / L2 : 0;
    const bool Narrow = I1 - I0 >= NarrowFrom && Ey != 0;
    const float XPerY = Narrow ? Ex / Ey : 0;
    const float HalfSpan = Narrow ? Reach * std::sqrt(L2) / std::abs(Ey) : 0;
    for (int J = J0; J <= J1; ++J) {
        const float Py = static_cast<float>(J) + 0.5f;
        const float Dy = Py - A.Y;
        int From = I0;
        int To = I1;
        if (Narrow) {
            const float Mid = A.X + Dy * XPerY;
            From = std::max(I0, CeilToInt(Mid - HalfSpan - 0.5f));
            To = std::min(I1, FloorToInt(Mid + HalfSpan - 0.5f));
        }
        std::uint8_t* Row = Cover.data() + static_cast<std::size_t>(J) * static_cast<std::size_t>(W);
        for (int I = From; I <= To; ++I) {
            const float Dx = static_cast<float>(I) + 0.5f - A.X;
            const float T = std::min(std::max((Dx * Ex + Dy * Ey) * InvL2, 0.0f), 1.0f);
            const float Qx = Dx - T * Ex;
            const float Qy = Dy - T * Ey;
            const float C = std::min(std::max(Reach - std::sqrt(Qx * Qx + Qy * Qy), 0.0f), Peak);
            const auto V = static_cast<std::uint8_t>(C * FullCover + 0.5f);
            Row[I] = std::max(Row[I], V);
        }
    }
}

// The pixels holding both ends, and along the major axis the pixel holding the line at each pixel centre:
// one pixel per column (or row), joined at the corners.
void CurveRaster::ThinSegment(PixelPoint A, PixelPoint B) {
    Plot(FloorToInt(A.X), FloorToInt(A.Y));
    Plot(FloorToInt(B.X), FloorToInt(B.Y));
    const float Dx = B.X - A.X;
    const float Dy = B.Y - A.Y;
    const bool Across = std::abs(Dx) >= std::abs(Dy);
    const float From = Across ? std::min(A.X, B.X) : std::min(A.Y, B.Y);
    const float To = Across ? std::max(A.X, B.X) : std::max(A.Y, B.Y);
    const float Slope = Across ? (Dx != 0 ? Dy / Dx : 0) : Dx / Dy;
    const int Limit = Across ? W : H;
    const int K0 = std::max(0, CeilToInt(From - 0.5f));
    const int K1 = std::min(Limit - 1, FloorToInt(To - 0.5f));
    for (int K = K0; K <= K1; ++K) {
        const float C = static_cast<float>(K) + 0.5f;
        if (Across)
            Plot(K, FloorToInt(A.Y + (C - A.X) * Slope));
        else
            Plot(FloorToInt(A.X + (C - A.Y) * Slope), K);
    }
}

void CurveRaster::Plot(int X, int Y) {
    if (X < 0 || Y < 0 || X >= W || Y >= H)
        return;
    Cover[static_cast<std::size_t>(Y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(X)] = 255;
    Touch(X, Y, X, Y);
}

void CurveRaster::Flush() {
    if (!Pending)
        return;
    Pending = false;
    if (Dirty.X0 > Dirty.X1)
        return;
    const std::uint32_t Src = 0xFF000000u | ToQColor(PendingColor).rgb();
    for (int J = Dirty.Y0; J <= Dirty.Y1; ++J) {
        std::uint8_t* Cv = Cover.data() + static_cast<std::size_t>(J) * static_cast<std::size_t>(W);
        auto* Px = reinterpret_cast<std::uint32_t*>(Target.scanLine(J));
        for (int I = Dirty.X0; I <= Dirty.X1; ++I) {
            const std::uint32_t A = Cv[I];
            if (A == 0)
                continue;
            Cv[I] = 0;
            Px[I] = A == 255 ? Src : Blend(Src, Px[I], A);
        }
    }
    Dirty = Box{0, 0, -1, -1};
}
