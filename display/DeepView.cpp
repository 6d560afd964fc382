// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeepView.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

// A copy this many view radii long is gone down into, one this short left: the centre's rounding, a
// 2^-64 of the copy, stays far below a pixel, and the gap keeps a view from going up and down at once.
constexpr Real EnterAbove = 16777216; // 2^24
constexpr Real LeaveBelow = 4096;     // 2^12
// How far beyond its bound disc, in its own lengths, the centre may lie from a copy it goes into, and how
// far it may stray before the view leaves the copy again.
constexpr Real EnterWithin = 1;
constexpr Real LeaveBeyond = 2;
// Bits kept below a pixel when a view is made from decimals.
constexpr int GuardBits = 96;
// Bits of the steps' fixed-point form in the exact descent: rounding below 2^-200 of a step.
constexpr int StepBits = 200;
// Exponents of more digits are refused: their numbers vanish or overflow anyway.
constexpr std::size_t MaxExponentDigits = 5;

constexpr RealPoint Middle{0.5L, 0};

Real Log2ViewRadius(int ImageW, int ImageH) {
    return std::log2(std::max<Real>(1, std::hypot(Real(ImageW), Real(ImageH)) / 2));
}

// The copy's length in pixels, as log2.
Real Log2Pixels(const DeepView& V, RealPoint Size, std::int64_t SizeExp) {
    return std::log2(Abs(Size)) + static_cast<Real>(SizeExp) + std::log2(V.ScaleMantissa()) +
           static_cast<Real>(V.ScaleExponent());
}

RealPoint Normal(RealPoint Size, std::int64_t& Exp) {
    const std::int64_t E = ExponentOf(Size);
    Exp += E;
    return Ldexp(Size, -E);
}

// Where a child's frame lies in its parent's: Start + Step * z.
struct Placement {
    RealPoint Start, Step;
    int Kind;
};

Placement PlacementOf(const CopyFrames& F, const DeepView& V, int Child) {
    if (V.Address.empty())
        return {F.Start, F.Base, F.TopKind};
    const int K = V.Address.back().Kind;
    return {F.Q[K][Child], F.Step(K, Child), F.Child[K][Child]};
}

// Levels a way down is looked ahead, and the copies it may try on the way.
constexpr int LookAhead = 10;
constexpr int LookAheadCopies = 256;

// Whether the point U of a copy of Kind lies, Levels down, in the bound disc of one of its copies: it does
// all the way down when U is on the curve, and a copy whose curve misses U loses it within a few levels.
bool Stays(const CopyFrames& F, RealPoint U, int Kind, int Levels, int& Tries) {
    if (Levels == 0)
        return true;
    for (int k = 0; k < F.N; ++k) {
        const int C = F.Child[Kind][k];
        if (C == ExpansionTables::PlainKind || --Tries < 0)
            continue;
        const RealPoint W = (U - F.Q[Kind][k]) / F.Step(Kind, k);
        if (Abs(W - Middle) <= *F.Bound * (1 + 1e-9L) && Stays(F, W, C, Levels - 1, Tries))
            return true;
    }
    return false;
}

// The segment of the view's copy (the whole curve, from the world) to go down into, if one is far larger
// than the view and near its centre: one whose curve passes the centre where there is one, so that the
// copies about the centre are placed from its own ends.
std::optional<int> Entry(const CopyFrames& F, const DeepView& V, Real Log2Radius) {
    if (!F.Bound)
        return std::nullopt;
    RealPoint Size{1, 0};
    std::int64_t SizeExp = 0;
    int Children = 1;
    if (!V.Address.empty()) {
        Size = V.Address.back().Size;
        SizeExp = V.Address.back().SizeExp;
        Children = F.N;
    }
    std::optional<int> Best;
    Real BestNear = 0;
    bool BestStays = false;
    for (int k = 0; k < Children; ++k) {
        const Placement P = PlacementOf(F, V, k);
        if (P.Kind == ExpansionTables::PlainKind)
            continue;
        const RealPoint U = (V.Centre - P.Start) / P.Step;
        const Real Near = Abs(U - Middle);
        if (Near > *F.Bound + EnterWithin)
            continue;
        if (Log2Pixels(V, Size * P.Step, SizeExp) < std::log2(EnterAbove) + Log2Radius)
            continue;
        int Tries = LookAheadCopies;
        const bool OnIt = Near <= *F.Bound * (1 + 1e-9L) && Stays(F, U, P.Kind, LookAhead, Tries);
        if (Best && (BestStays > OnIt || (BestStays == OnIt && Near >= BestNear)))
            continue;
        Best = k;
        BestNear = Near;
        BestStays = OnIt;
    }
    return Best;
}

// The path hash of a step below one whose hash is Above (splitmix64's finaliser over both).
std::uint64_t PathBelow(std::uint64_t Above, int Child, int Kind) {
    std::uint64_t Z = Above + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(1 + Child * 64 + Kind);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
}

void Enter(const CopyFrames& F, DeepView& V, int Child) {
    const Placement P = PlacementOf(F, V, Child);
    DeepStep S;
    S.Path = PathBelow(V.Address.empty() ? 0 : V.Address.back().Path, Child, P.Kind);
    S.Child = static_cast<std::int8_t>(Child);
    S.Kind = static_cast<std::int8_t>(P.Kind);
    S.Above = V.Centre;
    V.Centre = (V.Centre - P.Start) / P.Step;
    S.Below = V.Centre;
    S.SizeExp = V.Address.empty() ? 0 : V.Address.back().SizeExp;
    S.Size = Normal((V.Address.empty() ? RealPoint{1, 0} : V.Address.back().Size) * P.Step, S.SizeExp);
    V.Address.push_back(S);
}

bool Outgrown(const CopyFrames& F, const DeepView& V, Real Log2Radius) {
    if (V.Address.empty())
        return false;
    const DeepStep& S = V.Address.back();
    return !F.Bound || Log2Pixels(V, S.Size, S.SizeExp) < std::log2(LeaveBelow) + Log2Radius ||
           Abs(V.Centre - Middle) > *F.Bound + LeaveBeyond;
}

// Where the copy at Level of the address lies in the frame above it (the world's for the whole curve).
Placement PlacementAt(const CopyFrames& F, const std::vector<DeepStep>& Address, std::size_t Level) {
    if (Level == 0)
        return {F.Start, F.Base, F.TopKind};
    const int K = Address[Level - 1].Kind;
    const int Child = Address[Level].Child;
    return {F.Q[K][Child], F.Step(K, Child), F.Child[K][Child]};
}

// The centre one copy up.
RealPoint Up(const CopyFrames& F, const std::vector<DeepStep>& Address, std::size_t Level, RealPoint Centre) {
    const DeepStep& S = Address[Level];
    if (Centre == S.Below)
        return S.Above;
    const Placement P = PlacementAt(F, Address, Level);
    return P.Start + P.Step * Centre;
}

void Leave(const CopyFrames& F, DeepView& V) {
    V.Centre = Up(F, V.Address, V.Address.size() - 1, V.Centre);
    V.Address.pop_back();
}

// Decimals in exact fixed point: a value times 2^Bits.
using Big = boost::multiprecision::cpp_int;
struct BigPoint {
    Big X, Y;
};

// Text as [+-]digits[.digits][e[+-]digits] times 2^Bits, truncated; empty when it is not one.
std::optional<Big> FixedOf(std::string_view T, int Bits) {
    std::size_t I = 0;
    bool Negative = false;
    if (I < T.size() && (T[I] == '+' || T[I] == '-'))
        Negative = T[I++] == '-';
    std::string Digits;
    std::int64_t Fraction = 0;
    bool Point = false;
    for (; I < T.size(); ++I) {
        if (std::isdigit(static_cast<unsigned char>(T[I]))) {
            Digits += T[I];
            Fraction += Point;
        } else if (T[I] == '.' && !Point) {
            Point = true;
        } else {
            break;
        }
    }
    if (Digits.empty())
        return std::nullopt;
    std::int64_t Exponent = 0;
    if (I < T.size() && (T[I] == 'e' || T[I] == 'E')) {
        ++I;
        bool Minus = false;
        if (I < T.size() && (T[I] == '+' || T[I] == '-'))
            Minus = T[I++] == '-';
        const std::size_t From = I;
        while (I < T.size() && std::isdigit(static_cast<unsigned char>(T[I])))
            Exponent = Exponent * 10 + (T[I++] - '0');
        if (I == From || I - From > MaxExponentDigits)
            return std::nullopt;
        Exponent = Minus ? -Exponent : Exponent;
    }
    if (I != T.size())
        return std::nullopt;
    // A leading zero would make the digits octal to Boost.
    const std::size_t Lead = std::min(Digits.find_first_not_of('0'), Digits.size() - 1);
    Big V(Digits.substr(Lead));
    V <<= Bits;
    const std::int64_t Ten = Exponent - Fraction;
    if (Ten >= 0)
        V *= boost::multiprecision::pow(Big(10), static_cast<unsigned>(Ten));
    else
        V /= boost::multiprecision::pow(Big(10), static_cast<unsigned>(-Ten));
    return Negative ? Big(-V) : V;
}

Big FixedOf(Real R, int Bits) {
    if (R == 0 || !std::isfinite(R))
        return 0;
    int E = 0;
    const Real M = std::frexp(std::fabs(R), &E);
    Big V(static_cast<unsigned long long>(std::ldexp(M, 64)));
    const int Shift = Bits + E - 64;
    if (Shift >= 0)
        V <<= Shift;
    else
        V >>= -Shift;
    return R < 0 ? Big(-V) : V;
}

Real RealOf(const Big& V, int Bits) {
    if (V == 0)
        return 0;
    const Big A = abs(V);
    const std::int64_t Top = static_cast<std::int64_t>(boost::multiprecision::msb(A));
    const std::int64_t Drop = std::max<std::int64_t>(0, Top - 63);
    const Real R = std::ldexp(static_cast<Real>(static_cast<unsigned long long>(A >> Drop)),
                              static_cast<int>(std::clamp<std::int64_t>(Drop - Bits, -40000, 40000)));
    return V < 0 ? -R : R;
}

RealPoint RealOf(const BigPoint& P, int Bits) {
    return {RealOf(P.X, Bits), RealOf(P.Y, Bits)};
}

// A step in StepBits-bit fixed point, FixedOf(Step, StepBits), as (X, Y) times 2^(StepBits - Shift) with
// X and Y the reals' own few-limb integers: a real is a dyadic of 64 bits, so products and quotients with
// them are the same numbers as with the fixed point ones, found with a limb or two instead of four.
struct StepFactors {
    Big X, Y;
    int Shift = StepBits;

    explicit StepFactors(RealPoint Step) {
        // The low bits that are zero in both parts' fixed point forms.
        const auto ZeroBits = [](Real Part) {
            int E = 0;
            std::frexp(Part, &E);
            return Part == 0 ? StepBits : StepBits + E - 64;
        };
        Shift -= std::max(0, std::min(ZeroBits(Step.X), ZeroBits(Step.Y)));
        X = FixedOf(Step.X, Shift);
        Y = FixedOf(Step.Y, Shift);
    }
};

// Goes down from the world as Settle would, but with the centre in exact fixed point of Bits bits, so
// that no bit of it is lost on the way down; the view ends with the centre in the last copy's frame.
void EnterExactly(const CopyFrames& F, DeepView& V, BigPoint U, int Bits, int ImageW, int ImageH) {
    const Real Log2Radius = Log2ViewRadius(ImageW, ImageH);
    for (;;) {
        V.Centre = RealOf(U, Bits);
        const std::optional<int> Child = Entry(F, V, Log2Radius);
        if (!Child)
            break;
        const Placement P = PlacementOf(F, V, *Child);
        const BigPoint T{U.X - FixedOf(P.Start.X, Bits), U.Y - FixedOf(P.Start.Y, Bits)};
        const StepFactors D(P.Step);
        const Big Den = D.X * D.X + D.Y * D.Y;
        U.X = ((T.X * D.X + T.Y * D.Y) << D.Shift) / Den;
        U.Y = ((T.Y * D.X - T.X * D.Y) << D.Shift) / Den;
        Enter(F, V, *Child);
        V.Centre = RealOf(U, Bits);
        V.Address.back().Below = V.Centre;
        // Bits below a 2^-GuardBits of a pixel of the copy are of no more use.
        const DeepStep& S = V.Address.back();
        const int Needed =
            std::max(GuardBits, static_cast<int>(Log2Pixels(V, S.Size, S.SizeExp)) + GuardBits);
        if (Needed < Bits) {
            U.X >>= Bits - Needed;
            U.Y >>= Bits - Needed;
            Bits = Needed;
        }
    }
    V.Settle(F, ImageW, ImageH);
}

// The world point at the view's centre, times 2^Bits: the centre carried up the address in fixed point.
BigPoint WorldCentre(const CopyFrames& F, const DeepView& V, int Bits) {
    BigPoint U{FixedOf(V.Centre.X, Bits), FixedOf(V.Centre.Y, Bits)};
    for (std::size_t Level = V.Address.size(); Level-- > 0;) {
        const Placement P = PlacementAt(F, V.Address, Level);
        const StepFactors D(P.Step);
        BigPoint Up{FixedOf(P.Start.X, Bits) + ((D.X * U.X - D.Y * U.Y) >> D.Shift),
                    FixedOf(P.Start.Y, Bits) + ((D.Y * U.X + D.X * U.Y) >> D.Shift)};
        U = std::move(Up);
    }
    return U;
}

// Twice the cosine and sine of Twelfths / 12 of a whole turn as P + Q * sqrt(3).
struct TwiceTrig {
    int CosP, CosQ, SinP, SinQ;
};
constexpr TwiceTrig Twelfths[12] = {{2, 0, 0, 0},   {0, 1, 1, 0},  {1, 0, 0, 1},  {0, 0, 2, 0},
                                    {-1, 0, 0, 1},  {0, -1, 1, 0}, {-2, 0, 0, 0}, {0, -1, -1, 0},
                                    {-1, 0, 0, -1}, {0, 0, -2, 0}, {1, 0, 0, -1}, {0, 1, -1, 0}};

int BitsFor(const DeepView& V) {
    return static_cast<int>(std::max<std::int64_t>(0, V.ScaleExponent() + std::ilogb(V.BaseScale))) +
           GuardBits + 64;
}

} // namespace

DeepView::DeepView(const Viewport& V)
    : Centre{V.ViewCenter.X, V.ViewCenter.Y}, BaseScale(V.Scale), OrgX(V.OrgX), OrgY(V.OrgY) {}

Real DeepView::ScaleMantissa() const {
    return Clicks - 2 * ScaleExponent() == 1 ? BaseScale * ZoomStep : BaseScale;
}

void DeepView::Click(const CopyFrames& Frames, MouseButton Button, KeySet Keys, int X, int Y, int ImageW,
                     int ImageH) {
    if (ImageW < 1 || ImageH < 1 || BaseScale == 0)
        return;
    // The offset in pixels over the pixels per unit of the copy's frame.
    const RealPoint Delta{static_cast<Real>(std::int64_t{X} - OrgX),
                          static_cast<Real>(std::int64_t{OrgY} - Y)};
    RealPoint PerUnit{ScaleMantissa(), 0};
    std::int64_t Exp = ScaleExponent();
    if (!Address.empty()) {
        PerUnit = Address.back().Size * ScaleMantissa();
        Exp += Address.back().SizeExp;
    }
    Centre = Centre + Ldexp(Delta / PerUnit, -Exp);
    switch (ClassifyZoomClick(Button, Keys)) {
    case ZoomOutcome::Recentre:
        OrgX = ImageW / 2;
        OrgY = ImageH / 2;
        break;
    case ZoomOutcome::ZoomIn:
        OrgX = X;
        OrgY = Y;
        ++Clicks;
        break;
    case ZoomOutcome::ZoomOut:
        OrgX = X;
        OrgY = Y;
        --Clicks;
        break;
    }
    Settle(Frames, ImageW, ImageH);
}

void DeepView::Settle(const CopyFrames& Frames, int ImageW, int ImageH) {
    const Real Log2Radius = Log2ViewRadius(ImageW, ImageH);
    while (Outgrown(Frames, *this, Log2Radius))
        Leave(Frames, *this);
    while (const std::optional<int> Child = Entry(Frames, *this, Log2Radius))
        Enter(Frames, *this, *Child);
}

std::vector<RealPoint> DeepView::CentresFrom(const CopyFrames& Frames, std::size_t Level) const {
    std::vector<RealPoint> Centres(Address.size() > Level ? Address.size() - Level : 0);
    RealPoint C = Centre;
    for (std::size_t l = Address.size(); l-- > Level;) {
        Centres[l - Level] = C;
        C = Up(Frames, Address, l, C);
    }
    return Centres;
}

Viewport DeepView::Shadow(const CopyFrames& Frames, const Viewport& Sizes) const {
    Viewport V = Sizes;
    V.Scale = Ldexp(RealPoint{ScaleMantissa(), 0}, ScaleExponent()).X;
    V.OrgX = OrgX;
    V.OrgY = OrgY;
    RealPoint C = Centre;
    for (std::size_t Level = Address.size(); Level-- > 0;)
        C = Up(Frames, Address, Level, C);
    V.ViewCenter = FPoint(C.X, C.Y);
    return V;
}

std::optional<DeepView> DeepView::About(const CopyFrames& Frames, const Viewport& V, std::string_view X,
                                        std::string_view Y, std::int64_t Clicks, int ImageW, int ImageH) {
    DeepView View(V);
    View.Clicks = Clicks;
    View.OrgX = ImageW / 2;
    View.OrgY = ImageH / 2;
    const int Bits = BitsFor(View);
    std::optional<Big> BX = FixedOf(X, Bits), BY = FixedOf(Y, Bits);
    if (!BX || !BY)
        return std::nullopt;
    EnterExactly(Frames, View, BigPoint{std::move(*BX), std::move(*BY)}, Bits, ImageW, ImageH);
    return View;
}

DeepView DeepView::TurnedBack(const CopyFrames& Frames, int Arm, int Arms, int ImageW, int ImageH) const {
    if (Arms < 1 || 12 % Arms != 0 || Arm % Arms == 0 || BaseScale == 0)
        return *this;
    const int Bits = BitsFor(*this);
    const BigPoint W = WorldCentre(Frames, *this, Bits);
    // Turned back: by -Arm / Arms of a turn about the first point, in Bits-bit fixed point throughout, so
    // that a third or a sixth of a turn, whose sine is irrational, is as exact as the centre.
    const TwiceTrig& T = Twelfths[((Arms - Arm % Arms) * (12 / Arms)) % 12];
    const Big One = Big(1) << Bits;
    const Big Root3 = boost::multiprecision::sqrt(Big(3) << (2 * Bits));
    const Big Cos = (T.CosP * One + T.CosQ * Root3) / 2, Sin = (T.SinP * One + T.SinQ * Root3) / 2;
    const Big OX = FixedOf(Frames.Start.X, Bits), OY = FixedOf(Frames.Start.Y, Bits);
    const Big DX = W.X - OX, DY = W.Y - OY;
    BigPoint Turned{OX + ((Cos * DX - Sin * DY) >> Bits), OY + ((Sin * DX + Cos * DY) >> Bits)};
    DeepView View = *this;
    View.Address.clear();
    EnterExactly(Frames, View, std::move(Turned), Bits, ImageW, ImageH);
    return View;
}

bool DeepView::IsDecimal(std::string_view Text) {
    return FixedOf(Text, 0).has_value();
}

DeepView DeepView::About(const CopyFrames& Frames, const Viewport& V, const DeepCenter& Centre, int ImageW,
                         int ImageH) {
    DeepView View(V);
    const int Bits = BitsFor(View) + static_cast<int>(DeepBits);
    const auto Fixed = [Bits](const DeepReal& R) {
        return static_cast<Big>(boost::multiprecision::ldexp(R, Bits));
    };
    EnterExactly(Frames, View, BigPoint{Fixed(Centre.X), Fixed(Centre.Y)}, Bits, ImageW, ImageH);
    return View;
}
