// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveRaster.h"

#include "LiangBarsky.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {
struct DoublePoint {
    double X, Y;
};

// Segments are drawn only where they come within this many pixels beyond the reach of the pen around
// the image.
constexpr double CutMargin = 2;
// Segments with an end further than this many pixels beyond the image are cut to the part near it, so
// every coordinate that reaches the per-pixel code is small enough to be exact in float.
constexpr double FarOff = 4096;
constexpr float FullCover = 255;
// Bytes maxed in one vector operation.
constexpr int Chunk = 16;
// Pens whose stamps would be wider than this are drawn segment by segment.
constexpr int MaxStampSide = 2 * Chunk;
// How far (in pixels) the union of stamps may fall short of the stroke where coverage is still changing.
constexpr float StampSlack = 1.0f / 64;
// Stamps are spaced as if the edge of full coverage lay at least this far from the centre line.
constexpr float MinInnerEdge = 0.125f;
// Wider boxes than this get each row's span narrowed to the strip around the segment's line.
constexpr int NarrowFrom = 6;

// Narrows [T0, T1] to the part of A-B inside Box (left, top, right, bottom); false when nothing is inside.
bool ClipRange(const DoublePoint& A, const DoublePoint& B, const double (&Box)[4], double& T0, double& T1) {
    return ClipToBox(A.X, A.Y, B.X - A.X, B.Y - A.Y, Box[0], Box[1], Box[2], Box[3], T0, T1);
}

DoublePoint PointAt(const DoublePoint& A, const DoublePoint& B, double T) {
    return T == 0 ? A : T == 1 ? B : DoublePoint{A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y)};
}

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

std::uint8_t CoverageByte(float Reach, float Peak, float Distance) {
    return static_cast<std::uint8_t>(std::clamp(Reach - Distance, 0.0f, Peak) * FullCover + 0.5f);
}

// Dst := the bytewise maximum of Dst and Src over Bytes bytes: 4, 8 or a multiple of Chunk.
template <int Bytes> void MaxBytes(std::uint8_t* Dst, const std::uint8_t* Src) {
#if defined(__SSE2__) || defined(_M_X64)
    if constexpr (Bytes == 4) {
        std::int32_t D, S;
        std::memcpy(&D, Dst, 4);
        std::memcpy(&S, Src, 4);
        D = _mm_cvtsi128_si32(_mm_max_epu8(_mm_cvtsi32_si128(D), _mm_cvtsi32_si128(S)));
        std::memcpy(Dst, &D, 4);
    } else if constexpr (Bytes == 8) {
        const __m128i D = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Dst));
        const __m128i S = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Src));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Dst), _mm_max_epu8(D, S));
    } else {
        for (int C = 0; C < Bytes; C += Chunk) {
            const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + C));
            const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + C));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + C), _mm_max_epu8(D, S));
        }
    }
#else
    for (int K = 0; K < Bytes; ++K)
        Dst[K] = std::max(Dst[K], Src[K]);
#endif
}

// Whether the Chunk bytes from P on are all 0.
bool AllZero(const std::uint8_t* P) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(V, _mm_setzero_si128())) == 0xFFFF;
#else
    return std::all_of(P, P + Chunk, [](std::uint8_t B) { return B == 0; });
#endif
}

// Stamp rows are 4 or 8 bytes for small pens, which keeps their table small, else whole chunks.
int RowBytesFor(int Side) {
    return Side <= 4 ? 4 : Side <= 8 ? 8 : (Side + Chunk - 1) / Chunk * Chunk;
}

// Stamps are kept for 2^Bits x 2^Bits positions within a pixel: finer for small pens, whose table is
// small, coarser for wide ones, whose table grows with the square of their width.
constexpr int SubpixelBits(int RowBytes) {
    return RowBytes == 4 ? 6 : RowBytes <= Chunk ? 5 : 4;
}
} // namespace

CurveRaster::CurveRaster(QImage& Img, double ScaleX, double ScaleY)
    : Target(Img), W(Img.width()), H(Img.height()), Sx(ScaleX), Sy(ScaleY) {}

void CurveRaster::FillRect(int X1, int Y1, int X2, int Y2, TColor C) {
    Flush();
    const auto Span = [](int From, int To, double S, int Limit) {
        const double Lo = std::min(From, To) * S;
        const double Hi = std::max(From, To) * S;
        // Pixels whose centres k + 0.5 lie in [Lo, Hi).
        const double First = std::clamp(std::ceil(Lo - 0.5), 0.0, static_cast<double>(Limit));
        const double Last = std::clamp(std::ceil(Hi - 0.5) - 1, -1.0, Limit - 1.0);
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

void CurveRaster::StartStroke(TColor PenColor, int PenWidth) {
    Pending = true;
    PendingColor = PenColor;
    PendingWidth = PenWidth;
    const float Radius = PenWidth > 0 ? static_cast<float>(PenWidth * std::sqrt(Sx * Sy) / 2) : 0.5f;
    Reach = Radius + 0.5f;
    Peak = std::min(2 * Radius, 1.0f);
    // At least one pixel around the centre's, which the stamps' unrolled rows rely on.
    Half = PenWidth > 0 ? std::max(1, CeilToInt(Reach + 0.5f) - 1) : 0;
    const int Side = 2 * Half + 1;
    const int RowBytes = RowBytesFor(Side);
    const int NeedPad = CeilToInt(Reach + static_cast<float>(CutMargin)) + Half + 2;
    const std::size_t NeedStride =
        static_cast<std::size_t>(W) + 2 * static_cast<std::size_t>(NeedPad) + RowBytes;
    if (NeedPad > Pad || NeedStride > Stride) {
        Pad = std::max(Pad, NeedPad);
        Stride = std::max(Stride, NeedStride);
        Cover.assign(Stride * (static_cast<std::size_t>(H) + 2 * static_cast<std::size_t>(Pad)), 0);
    }
    Stamps.reset();
    if (PenWidth <= 0 || Side > MaxStampSide)
        return;
    const int Subpixels = 1 << SubpixelBits(RowBytes);
    // Far enough apart that between two stamps the distance to the nearer one exceeds the distance to the
    // segment by at most StampSlack, wherever coverage is neither 0 nor full.
    const float Inner = std::max(std::abs(Reach - 1), MinInnerEdge);
    const float Step = 2 * std::sqrt(2 * Inner * StampSlack + StampSlack * StampSlack);
    Grid.Step = Step * static_cast<float>(Subpixels);
    Grid.PerStep = 1 / Grid.Step;
    Grid.Side = Side;
    Grid.RowBytes = RowBytes;
    Grid.Scale = Subpixels;
    Grid.Lift = static_cast<double>(Pad) * Subpixels;
    Grid.StampBytes = static_cast<std::size_t>(Side) * RowBytes;
    Grid.Stride = static_cast<std::ptrdiff_t>(Stride);
    Stamps = StampTable(StampShape{Reach, Peak, Half, RowBytes, Subpixels});
    Grid.Table = Stamps->data();
    Grid.Corner = &CoverAt(0, 0) - (Pad + Half) * (Grid.Stride + 1);
}

std::shared_ptr<const std::vector<std::uint8_t>> CurveRaster::StampTable(const StampShape& Shape) {
    // The window draws with one pen again and again, so the last table is kept.
    static std::mutex Lock;
    static StampShape LastShape;
    static std::shared_ptr<const std::vector<std::uint8_t>> Last;
    const std::lock_guard<std::mutex> Hold(Lock);
    if (Last && LastShape == Shape)
        return Last;
    const int Side = 2 * Shape.Half + 1;
    const int Subpixels = Shape.Subpixels;
    auto Table = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(Subpixels) * Subpixels * Side * Shape.RowBytes, 0);
    std::uint8_t* Out = Table->data();
    for (int B = 0; B < Subpixels; ++B)
        for (int A = 0; A < Subpixels; ++A) {
            const float Fx = (static_cast<float>(A) + 0.5f) / static_cast<float>(Subpixels);
            const float Fy = (static_cast<float>(B) + 0.5f) / static_cast<float>(Subpixels);
            for (int R = 0; R < Side; ++R, Out += Shape.RowBytes) {
                const float Dy = static_cast<float>(R - Shape.Half) + 0.5f - Fy;
                for (int C = 0; C < Side; ++C) {
                    const float Dx = static_cast<float>(C - Shape.Half) + 0.5f - Fx;
                    Out[C] = CoverageByte(Shape.Reach, Shape.Peak, std::sqrt(Dx * Dx + Dy * Dy));
                }
            }
        }
    LastShape = Shape;
    Last = std::move(Table);
    return Last;
}

CurveRaster::RunPlace CurveRaster::PlaceRun(std::span<const ScreenPoint> Pts, double Margin) {
    int MinX = Pts[0].X, MaxX = MinX, MinY = Pts[0].Y, MaxY = MinY;
    for (const ScreenPoint& P : Pts) {
        MinX = std::min(MinX, P.X);
        MaxX = std::max(MaxX, P.X);
        MinY = std::min(MinY, P.Y);
        MaxY = std::max(MaxY, P.Y);
    }
    if (MaxX * Sx < -Margin || MinX * Sx > W + Margin || MaxY * Sy < -Margin || MinY * Sy > H + Margin)
        return RunPlace::Off;
    const int RunY0 = std::max(0, static_cast<int>(std::floor(MinY * Sy - Reach)));
    const int RunY1 = std::min(H - 1, static_cast<int>(std::ceil(MaxY * Sy + Reach)));
    if (RunY1 < BandY0 || RunY0 > BandY1)
        return RunPlace::Off;
    X0 = std::min(X0, std::max(0, static_cast<int>(std::floor(MinX * Sx - Reach))));
    Y0 = std::min(Y0, RunY0);
    X1 = std::max(X1, std::min(W - 1, static_cast<int>(std::ceil(MaxX * Sx + Reach))));
    Y1 = std::max(Y1, RunY1);
    return MinX * Sx >= -Margin && MaxX * Sx <= W + Margin && MinY * Sy >= -Margin && MaxY * Sy <= H + Margin
               ? RunPlace::Within
               : RunPlace::Crossing;
}

template <class SegmentFn>
void CurveRaster::ForEachSegment(std::span<const ScreenPoint> Pts, double Margin, RunPlace Place,
                                 SegmentFn&& Segment) {
    const double Box[4] = {-Margin, -Margin, W + Margin, H + Margin};
    const auto Out = [&Box](const DoublePoint& P) { // one bit per side of the box that P lies beyond
        return (P.X < Box[0] ? 1 : 0) | (P.X > Box[2] ? 2 : 0) | (P.Y < Box[1] ? 4 : 0) |
               (P.Y > Box[3] ? 8 : 0);
    };
    const auto Far = [this](const DoublePoint& P) {
        return std::abs(P.X) > W + FarOff || std::abs(P.Y) > H + FarOff;
    };
    // Without a move, the first point alone gives a segment of length 0: a dot.
    const bool Dot =
        std::all_of(Pts.begin(), Pts.end(), [&Pts](const ScreenPoint& P) { return P == Pts[0]; });
    DoublePoint B{Pts[0].X * Sx, Pts[0].Y * Sy};
    int OutB = Out(B);
    for (std::size_t K = Dot ? 0 : 1; K < Pts.size(); ++K) {
        if (K > 0 && Pts[K] == Pts[K - 1])
            continue;
        const DoublePoint A = B;
        const int OutA = OutB;
        B = DoublePoint{Pts[K].X * Sx, Pts[K].Y * Sy};
        double T0 = 0;
        double T1 = 1;
        DoublePoint From = A;
        DoublePoint To = B;
        if (Place == RunPlace::Crossing) {
            OutB = Out(B);
            if ((OutA & OutB) != 0 || ((OutA | OutB) != 0 && !ClipRange(A, B, Box, T0, T1)))
                continue;
            if (Far(A) || Far(B)) { // too far for float: only the part near the image is kept
                From = PointAt(A, B, T0);
                To = PointAt(A, B, T1);
                T0 = 0;
                T1 = 1;
            }
        }
        Segment(From, To, T0, T1);
        if (Dot)
            break;
    }
}

// Disks of the pen at most Step apart along the part of A-B (in pixels) from T0 to T1: at A only where
// the last stamp was not, and at the same places whatever part is drawn.
template <int RowBytes>
inline void CurveRaster::StampSegment(const StampGrid& G, PixelPoint& Last, PixelPoint A, PixelPoint B,
                                      double T0, double T1) {
    const float Dx = B.X - A.X;
    const float Dy = B.Y - A.Y;
    const float L2 = Dx * Dx + Dy * Dy;
    const int Count = L2 > G.Step * G.Step ? static_cast<int>(std::sqrt(L2) * G.PerStep) + 1 : 1;
    const float Inv = Count == 1 ? 1.0f : 1.0f / static_cast<float>(Count);
    const int First = T0 > 0 ? static_cast<int>(std::ceil(T0 * Count)) : A == Last ? 1 : 0;
    const int Final = T1 < 1 ? static_cast<int>(std::floor(T1 * Count)) : Count;
    Last = T1 < 1 ? NoStamp : B;
    for (int K = First; K <= Final; ++K) {
        const float T = static_cast<float>(K) * Inv;
        StampDisk<RowBytes>(G, K == Count ? B : PixelPoint{A.X + T * Dx, A.Y + T * Dy});
    }
}

template <int RowBytes> inline void CurveRaster::StampDisk(const StampGrid& G, PixelPoint P) {
    constexpr int Bits = SubpixelBits(RowBytes);
    constexpr int Mask = (1 << Bits) - 1;
    const int Fx = static_cast<int>(P.X);
    const int Fy = static_cast<int>(P.Y);
    // Locals, as the byte stores below could otherwise alias every field of G. Rows of 4 bytes only come
    // with stamps of 3 x 3 pixels, so that loop is unrolled.
    const std::ptrdiff_t Stride = G.Stride;
    const int Side = RowBytes == 4 ? 3 : G.Side;
    const std::uint8_t* Src =
        G.Table + static_cast<std::size_t>(((Fy & Mask) << Bits) | (Fx & Mask)) * G.StampBytes;
    std::uint8_t* Dst = G.Corner + (Fy >> Bits) * Stride + (Fx >> Bits);
    for (int R = 0; R < Side; ++R, Dst += Stride, Src += RowBytes)
        MaxBytes<RowBytes>(Dst, Src);
}

template <int RowBytes>
void CurveRaster::StampPolyline(std::span<const ScreenPoint> Pts, double Margin, RunPlace Place) {
    const StampGrid G = Grid;
    PixelPoint Last = LastStamp;
    // Positions in fixed point with Bits fraction bits, lifted by Pad pixels to make them positive.
    const auto Fixed = [&G](double X, double Y) {
        return PixelPoint{static_cast<float>(X * G.Scale + G.Lift), static_cast<float>(Y * G.Scale + G.Lift)};
    };
    if (Place == RunPlace::Crossing) {
        ForEachSegment(Pts, Margin, Place,
                       [&G, &Last, &Fixed](const DoublePoint& A, const DoublePoint& B, double T0, double T1) {
                           StampSegment<RowBytes>(G, Last, Fixed(A.X, A.Y), Fixed(B.X, B.Y), T0, T1);
                       });
        LastStamp = Last;
        return;
    }
    // Nothing is cut: each point goes to fixed point once, by the same steps as above, a batch at a time
    // in a loop of its own, which keeps the long chain of conversions out of the branching below.
    constexpr std::size_t Batch = 64;
    std::array<PixelPoint, Batch> Fx;
    bool Moved = false;
    for (std::size_t S = 0; S + 1 < Pts.size(); S += Batch - 1) {
        const std::size_t N = std::min(Batch, Pts.size() - S);
        for (std::size_t K = 0; K < N; ++K)
            Fx[K] = Fixed(Pts[S + K].X * Sx, Pts[S + K].Y * Sy);
        for (std::size_t K = 1; K < N; ++K) {
            if (Pts[S + K] == Pts[S + K - 1])
                continue;
            const PixelPoint A = Fx[K - 1];
            const PixelPoint B = Fx[K];
            const float Dx = B.X - A.X;
            const float Dy = B.Y - A.Y;
            // Most pieces of a deep curve are shorter than a step and follow on from the last stamp (as
            // every piece after the first does): they take the one disk at their end that StampSegment
            // would give them.
            if ((Moved || A == Last) && Dx * Dx + Dy * Dy <= G.Step * G.Step) {
                StampDisk<RowBytes>(G, B);
                Last = B;
            } else {
                StampSegment<RowBytes>(G, Last, A, B, 0, 1);
            }
            Moved = true;
        }
    }
    if (!Moved) {
        const PixelPoint A = Fixed(Pts[0].X * Sx, Pts[0].Y * Sy);
        StampSegment<RowBytes>(G, Last, A, A, 0, 1);
    }
    LastStamp = Last;
}

// Nothing is cut: the segments ForEachSegment would give, each point taken to pixels once by the same
// steps.
void CurveRaster::ThinPolyline(std::span<const ScreenPoint> Pts) {
    const auto Pixels = [this](const ScreenPoint& P) {
        return PixelPoint{static_cast<float>(P.X * Sx), static_cast<float>(P.Y * Sy)};
    };
    PixelPoint A = Pixels(Pts[0]);
    bool Moved = false;
    for (std::size_t K = 1; K < Pts.size(); ++K) {
        if (Pts[K] == Pts[K - 1])
            continue;
        const PixelPoint B = Pixels(Pts[K]);
        ThinSegment(A, B, 0, 1);
        A = B;
        Moved = true;
    }
    if (!Moved)
        ThinSegment(A, A, 0, 1);
}

// Every pixel centre near the segment, by its distance from it: for pens too wide for stamps.
void CurveRaster::SmoothSegment(PixelPoint A, PixelPoint B) {
    const float Ex = B.X - A.X;
    const float Ey = B.Y - A.Y;
    const int I0 = std::max(0, CeilToInt(std::min(A.X, B.X) - Reach - 0.5f));
    const int I1 = std::min(W - 1, FloorToInt(std::max(A.X, B.X) + Reach - 0.5f));
    const int J0 = std::max(0, CeilToInt(std::min(A.Y, B.Y) - Reach - 0.5f));
    const int J1 = std::min(H - 1, FloorToInt(std::max(A.Y, B.Y) + Reach - 0.5f));
    const float L2 = Ex * Ex + Ey * Ey;
    const float InvL2 = L2 > 0 ? 1 / L2 : 0;
    // A long slanted segment's box is mostly empty: each row keeps only the strip around its line.
    const bool Slim = I1 - I0 >= NarrowFrom && Ey != 0;
    const float XPerY = Slim ? Ex / Ey : 0;
    const float HalfSpan = Slim ? Reach * std::sqrt(L2) / std::abs(Ey) : 0;
    for (int J = J0; J <= J1; ++J) {
        const float Dy = static_cast<float>(J) + 0.5f - A.Y;
        int From = I0;
        int To = I1;
        if (Slim) {
            const float Mid = A.X + Dy * XPerY;
            From = std::max(I0, CeilToInt(Mid - HalfSpan - 0.5f));
            To = std::min(I1, FloorToInt(Mid + HalfSpan - 0.5f));
        }
        for (int I = From; I <= To; ++I) {
            const float Dx = static_cast<float>(I) + 0.5f - A.X;
            const float T = std::clamp((Dx * Ex + Dy * Ey) * InvL2, 0.0f, 1.0f);
            const float Qx = Dx - T * Ex;
            const float Qy = Dy - T * Ey;
            std::uint8_t& C = CoverAt(I, J);
            C = std::max(C, CoverageByte(Reach, Peak, std::sqrt(Qx * Qx + Qy * Qy)));
        }
    }
}

// The pixels holding both ends and, when they are not neighbours, along the major axis the pixel holding
// the line at each pixel centre: one pixel per column (or row), joined at the corners. Only the part from
// T0 to T1 is drawn, with the same pixels as when the whole is.
inline void CurveRaster::ThinSegment(PixelPoint A, PixelPoint B, double T0, double T1) {
    const int Ax = Floor(A.X);
    const int Ay = Floor(A.Y);
    const int Bx = Floor(B.X);
    const int By = Floor(B.Y);
    if (T0 == 0)
        CoverAt(Ax, Ay) = 255;
    if (T1 == 1)
        CoverAt(Bx, By) = 255;
    if (std::abs(Bx - Ax) <= 1 && std::abs(By - Ay) <= 1)
        return;
    const float Dx = B.X - A.X;
    const float Dy = B.Y - A.Y;
    const bool Across = std::abs(Dx) >= std::abs(Dy);
    const float Start = Across ? A.X : A.Y;
    const float Span = Across ? Dx : Dy;
    const float From = Start + static_cast<float>(T0) * Span;
    const float To = T1 == 1 ? (Across ? B.X : B.Y) : Start + static_cast<float>(T1) * Span;
    const float Slope = Across ? Dy / Dx : Dx / Dy;
    const int K1 = Floor(std::max(From, To) - 0.5f);
    for (int K = Floor(std::min(From, To) + 0.5f); K <= K1; ++K) {
        const float C = static_cast<float>(K) + 0.5f;
        if (Across)
            CoverAt(K, Floor(A.Y + (C - A.X) * Slope)) = 255;
        else
            CoverAt(Floor(A.X + (C - A.Y) * Slope), K) = 255;
    }
}

int CurveRaster::DrawnWidth(int PenWidth) const {
    return PenWidth > 0 && PenWidth * std::sqrt(Sx * Sy) < 1 ? 0 : PenWidth;
}

void CurveRaster::Polyline(std::span<const ScreenPoint> Pts, TColor PenColor, int PenWidth) {
    if (Pts.size() < 2 || W < 1 || H < 1)
        return;
    BeginStroke(PenColor, PenWidth);
    PenWidth = PendingWidth; // the width the stroke is drawn with
    const double Margin = Reach + CutMargin;
    const RunPlace Place = PlaceRun(Pts, Margin);
    if (Place == RunPlace::Off)
        return;
    const auto Narrow = [](const DoublePoint& P) {
        return PixelPoint{static_cast<float>(P.X), static_cast<float>(P.Y)};
    };
    if (PenWidth <= 0 && Place == RunPlace::Within)
        ThinPolyline(Pts);
    else if (PenWidth <= 0)
        ForEachSegment(Pts, Margin, Place,
                       [this, &Narrow](const DoublePoint& A, const DoublePoint& B, double T0, double T1) {
                           ThinSegment(Narrow(A), Narrow(B), T0, T1);
                       });
    else if (Stamps && Grid.RowBytes == 4)
        StampPolyline<4>(Pts, Margin, Place);
    else if (Stamps && Grid.RowBytes == 8)
        StampPolyline<8>(Pts, Margin, Place);
    else if (Stamps && Grid.RowBytes == Chunk)
        StampPolyline<Chunk>(Pts, Margin, Place);
    else if (Stamps)
        StampPolyline<2 * Chunk>(Pts, Margin, Place);
    else
        ForEachSegment(Pts, Margin, Place,
                       [this, &Narrow](const DoublePoint& A, const DoublePoint& B, double, double) {
                           SmoothSegment(Narrow(A), Narrow(B));
                       });
}

void CurveRaster::BeginStroke(TColor PenColor, int PenWidth) {
    PenWidth = DrawnWidth(PenWidth);
    if (Pending && (PenColor != PendingColor || PenWidth != PendingWidth))
        Flush();
    if (!Pending)
        StartStroke(PenColor, PenWidth);
}

std::unique_ptr<CurveRaster> CurveRaster::Partner(std::unique_ptr<CurveRaster> Used) const {
    std::unique_ptr<CurveRaster> Other;
    if (Used && &Used->Target == &Target && Used->Cover.size() == Cover.size() && Used->Stride == Stride &&
        Used->Sx == Sx && Used->Sy == Sy) {
        Other = std::move(Used);
    } else {
        Other = std::make_unique<CurveRaster>(Target, Sx, Sy);
        Other->Cover.assign(Cover.size(), 0);
    }
    // The same padding, so that every point lands on the same fixed-point position as here.
    Other->Pad = Pad;
    Other->Stride = Stride;
    Other->X0 = Other->Y0 = Nowhere;
    Other->X1 = Other->Y1 = -1;
    Other->LastStamp = NoStamp;
    Other->Pending = true;
    Other->PendingColor = PendingColor;
    Other->PendingWidth = PendingWidth;
    Other->Reach = Reach;
    Other->LimitToRows(0, -1);
    Other->Peak = Peak;
    Other->Half = Half;
    Other->Stamps = Stamps;
    Other->Grid = Grid;
    // A stroke without stamps (the thin pen) never made its grid's corner.
    if (Grid.Corner != nullptr)
        Other->Grid.Corner = Other->Cover.data() + (Grid.Corner - Cover.data());
    return Other;
}

void CurveRaster::Absorb(CurveRaster& Other) {
    if (!Other.Pending || Other.X0 > Other.X1) {
        Other.Pending = false;
        return;
    }
    const std::size_t Width = static_cast<std::size_t>(Other.X1 - Other.X0 + 1);
    for (int J = Other.Y0; J <= Other.Y1; ++J) {
        std::uint8_t* Mine = &CoverAt(Other.X0, J);
        std::uint8_t* Theirs = &Other.CoverAt(Other.X0, J);
        std::size_t I = 0;
        for (; I + Chunk <= Width; I += Chunk)
            MaxBytes<Chunk>(Mine + I, Theirs + I);
        for (; I < Width; ++I)
            Mine[I] = std::max(Mine[I], Theirs[I]);
        std::fill_n(Theirs, Width, std::uint8_t{0});
    }
    X0 = std::min(X0, Other.X0);
    Y0 = std::min(Y0, Other.Y0);
    X1 = std::max(X1, Other.X1);
    Y1 = std::max(Y1, Other.Y1);
    LastStamp = Other.LastStamp;
    Other.Pending = false;
}

void CurveRaster::LimitToRows(int From, int To) {
    BandY0 = From <= To ? From : 0;
    BandY1 = From <= To ? To : Nowhere;
    // Taken here, on the thread that sets the bands: QImage::scanLine would detach, which two threads
    // painting their rows at once must not do.
    BandBits = From <= To ? Target.bits() : nullptr;
}

void CurveRaster::Flush() {
    if (!Pending)
        return;
    Pending = false;
    LastStamp = NoStamp;
    const std::uint32_t Src = 0xFF000000u | ToQColor(PendingColor).rgb();
    for (int J = Y0; J <= Y1; ++J) {
        std::uint8_t* Cv = &CoverAt(0, J);
        if (J < BandY0 || J > BandY1) {
            std::fill_n(Cv + X0, X1 - X0 + 1, std::uint8_t{0});
            continue;
        }
        auto* Px = reinterpret_cast<std::uint32_t*>(BandBits ? BandBits + static_cast<std::ptrdiff_t>(J) *
                                                                              Target.bytesPerLine()
                                                             : Target.scanLine(J));
        for (int I = X0; I <= X1; ++I) {
            if (I + Chunk <= X1 + 1 && AllZero(Cv + I)) {
                // Most of the box is background: skipped a chunk at a time.
                I += Chunk - 1;
                continue;
            }
            const std::uint32_t A = Cv[I];
            if (A == 0)
                continue;
            Cv[I] = 0;
            Px[I] = A == 255 ? Src : Blend(Src, Px[I], A);
        }
    }
    X0 = Y0 = Nowhere;
    X1 = Y1 = -1;
}
