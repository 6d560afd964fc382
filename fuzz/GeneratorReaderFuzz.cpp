// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the generator file reader. Besides surviving any input, an accepted file must
// write back into a file that reads again with the same count and attributes.
#include "GeneratorFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool Near(Real A, Real B) {
    return std::fabs(A - B) <= 1e-14L * std::fmax(std::fabs(A), std::fabs(B));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const GeneratorReadResult First = ReadGenerator(Bytes);
    if ((First.Error == ReadError::None) != First.Gen.has_value())
        std::abort();
    if (!First.Gen)
        return 0;

    const std::optional<std::string> Written = WriteGenerator(*First.Gen);
    if (!Written)
        std::abort();
    const GeneratorReadResult Second = ReadGenerator(*Written);
    // Fifteen digits may merge end points that differ only further down, or carry a vertex just over the
    // reach, so a refusal for the content is possible; a refusal of the format is not.
    if (!Second.Gen) {
        if (Second.Error != ReadError::Invalid && Second.Error != ReadError::TooFar)
            std::abort();
        return 0;
    }
    const Generator& A = *First.Gen;
    const Generator& B = *Second.Gen;
    if (A.SegCount != B.SegCount)
        std::abort();
    for (int k = 0; k <= A.SegCount; ++k) {
        if (A.SegAttr[k] != B.SegAttr[k])
            std::abort();
        if (!Near(A.UnitPts[k].X, B.UnitPts[k].X) || !Near(A.UnitPts[k].Y, B.UnitPts[k].Y))
            std::abort();
    }
    return 0;
}
