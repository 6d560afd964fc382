// SPDX-License-Identifier: GPL-3.0-or-later
#include "InfoJson.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Every real of the JSON is the shortest text that reads back to the same double, and never a word JSON
// does not have.
TEST(InfoJson, RealsAreShortestAndAlwaysValid) {
    const struct {
        Real Value;
        const char* Json;
    } Cases[] = {
        {0, "0"},
        {-0.25L, "-0.25"},
        {0.1L, "0.1"},
        {1.0L / 3, "0.3333333333333333"},
        {2.8284271247461900976L, "2.8284271247461903"},
        {1e-300L, "1e-300"},
        {1e300L * 1e300L, "null"}, // finite as an extended real, beyond a double
        {std::numeric_limits<Real>::infinity(), "null"},
        {-std::numeric_limits<Real>::infinity(), "null"},
        {std::numeric_limits<Real>::quiet_NaN(), "null"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(JsonReal(C.Value), C.Json);

    CurveAnalysis Far;
    Far.Length = std::numeric_limits<Real>::infinity();
    Far.MaxX = std::numeric_limits<Real>::quiet_NaN();
    const std::string Json = InfoJson(Far);
    EXPECT_NE(Json.find("\"length\": null,"), std::string::npos) << Json;
    EXPECT_NE(Json.find("\"bounds\": [0, 0, null, 0]"), std::string::npos) << Json;
}

} // namespace
