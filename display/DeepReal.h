// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cstdint>

// Bits of the view's centre when it follows the detail of the curve. A view 2^-k world units wide needs
// about k + 64 of them to place copies to a millionth of a pixel; this many keep pictures right down to
// views about 2^-240 wide, some 480 zoom clicks in.
constexpr unsigned DeepBits = 320;

// A binary floating-point number of DeepBits bits from Boost.Multiprecision: no allocation, exact
// conversion from Real, correctly rounded decimal input.
using DeepReal = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<DeepBits, boost::multiprecision::digit_base_2, void, std::int32_t>,
    boost::multiprecision::et_off>;
