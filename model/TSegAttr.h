// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// How one generator segment is replaced: Order 1 forward, -1 reverse; Side 1 left, -1 right (mirrored),
// 0 a plain segment that is never replaced.
struct TSegAttr {
    std::int32_t Order{1};
    std::int32_t Side{1};

    friend bool operator==(const TSegAttr&, const TSegAttr&) = default;
};

// Side first, as everywhere in this program.
constexpr TSegAttr MakeAttr(std::int32_t Side, std::int32_t Order) {
    return TSegAttr{Order, Side};
}

// Element-wise product: a plain segment stays plain, two reversals or two mirrorings cancel.
constexpr TSegAttr CombineAttr(TSegAttr A, TSegAttr B) {
    return TSegAttr{A.Order * B.Order, A.Side * B.Side};
}
