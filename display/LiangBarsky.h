// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

// Liang-Barsky: narrows [T0, T1] to the part of the segment from (Ax, Ay) along (Dx, Dy) that lies inside
// the box [XLo, XHi] x [YLo, YHi]; false when nothing is inside. Works in whatever precision T is.
template <typename T> bool ClipToBox(T Ax, T Ay, T Dx, T Dy, T XLo, T YLo, T XHi, T YHi, T& T0, T& T1) {
    const auto Edge = [&](T P, T Q) { // keeps the t with P * t <= Q
        if (P == 0)
            return Q >= 0;
        const T R = Q / P;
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
    return Edge(-Dx, Ax - XLo) && Edge(Dx, XHi - Ax) && Edge(-Dy, Ay - YLo) && Edge(Dy, YHi - Ay);
}
