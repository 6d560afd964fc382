// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CopyFrames.h"
#include "DeepCenter.h"
#include "Viewport.h"
#include "ZoomClick.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// One step down the copies to the one a deep view lies in.
struct DeepStep {
    std::int8_t Child = 0; // the segment of the copy above, in its output order (0 for the whole curve)
    std::int8_t Kind = 0;  // the copy's kind (ExpansionTables::KindOf)
    // The centre in the copy above and in this copy when the step was taken: leaving the copy with the
    // centre still at Below gives Above back exactly, so a zoom out retraces a zoom in.
    RealPoint Above{}, Below{};
    // The copy's base line in world units, turn included: Size times 2^SizeExp.
    RealPoint Size{};
    std::int64_t SizeExp = 0;
    // A hash of the steps from the whole curve down to this one, so that a copy can be known again by its
    // place in the curve without walking the address.
    std::uint64_t Path = 0;

    friend bool operator==(const DeepStep&, const DeepStep&) = default;
};

// The curve picture's view when it follows the detail: the address of the copy the view lies in (the
// segments from the whole curve down) and the centre in that copy's own frame, so its precision grows with
// the zoom while every number stays a hardware real. The scale is counted in zoom clicks, so that clicks
// in and out come back to the same bits.
class DeepView {
  public:
    std::vector<DeepStep> Address; // empty: the centre is in world units
    RealPoint Centre{};            // the world point at (OrgX, OrgY), in the addressed copy's frame
    std::int64_t Clicks = 0;       // zoom clicks of sqrt(2) from BaseScale
    Real BaseScale = 0;            // pixels per world unit at no clicks
    std::int32_t OrgX = 0, OrgY = 0;

    DeepView() = default;
    // The view V, in world units.
    explicit DeepView(const Viewport& V);

    // The pixels per world unit: Mantissa * 2^Exponent.
    Real ScaleMantissa() const;
    std::int64_t ScaleExponent() const { return FloorHalf(Clicks); }

    // A release at (X, Y) on an image of ImageW x ImageH pixels, as ApplyZoomClick does to a Viewport, then
    // Settle.
    void Click(const CopyFrames& Frames, MouseButton Button, KeySet Keys, int X, int Y, int ImageW,
               int ImageH);
    // Goes down into the copy the view lies in while one is far larger than the view, and up while the
    // view has outgrown the copy or left it.
    void Settle(const CopyFrames& Frames, int ImageW, int ImageH);

    // The centre in the frame of each copy of the address from Level down: [l - Level] is the centre in the
    // frame of Address[l].
    std::vector<RealPoint> CentresFrom(const CopyFrames& Frames, std::size_t Level) const;

    // The Viewport this view would be with world units: sizes from Sizes, the scale and centre rounded
    // (the scale is infinite or zero beyond Real's range).
    Viewport Shadow(const CopyFrames& Frames, const Viewport& Sizes) const;

    // The view about the world point (X, Y), given as decimals of any length (DeepCenter::ParseDecimal's
    // form), Clicks in from V's scale with the point at (OrgX, OrgY): every bit of the point the zoom
    // needs is kept. Empty when a number is not a decimal.
    static std::optional<DeepView> About(const CopyFrames& Frames, const Viewport& V, std::string_view X,
                                         std::string_view Y, std::int64_t Clicks, int ImageW, int ImageH);
    // Whether Text is a decimal About takes: [+-]digits[.digits][e[+-]digits], a digit beside the point, at
    // most five digits of exponent.
    static bool IsDecimal(std::string_view Text);
    // The view of the curve that, turned by Arm / Arms of a whole turn about the curve's first point, shows
    // what this view shows of the curve so turned (an arm): its centre is this one's turned back, found
    // to every bit the zoom needs. Arms divides 12.
    DeepView TurnedBack(const CopyFrames& Frames, int Arm, int Arms, int ImageW, int ImageH) const;
    // The same about a DeepCenter, with V's scale and origin.
    static DeepView About(const CopyFrames& Frames, const Viewport& V, const DeepCenter& Centre, int ImageW,
                          int ImageH);

    friend bool operator==(const DeepView&, const DeepView&) = default;

  private:
    static std::int64_t FloorHalf(std::int64_t C) { return C >= 0 ? C / 2 : -((1 - C) / 2); }
};
