// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// All model and view arithmetic runs in this type: 80-bit x87 extended precision with gcc and clang on
// x86-64. The last bits of every curve point depend on it, so never mix in double.
using Real = long double;
