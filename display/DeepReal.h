// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cstdint>

// Bits of the view's centre when it follows the detail of the curve. The copies above the view are placed
// in it, rounding to about 2^-310 for a curve a unit wide: below a pixel to some 580 zoom clicks (2^290).
constexpr unsigned DeepBits = 320;

// A binary floating-point number of DeepBits bits from Boost.Multiprecision: no allocation, exact
// conversion from Real, correctly rounded decimal input.
using DeepReal = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<DeepBits, boost::multiprecision::digit_base_2, void, std::int32_t>,
    boost::multiprecision::et_off>;
