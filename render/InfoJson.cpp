// SPDX-License-Identifier: GPL-3.0-or-later
#include "InfoJson.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Room for the longest shortest form of a double: sign, 17 digits, point and exponent.
constexpr int NumberChars = 32;

} // namespace

std::string JsonReal(Real V) {
    const auto D = static_cast<double>(V);
    // JSON has no infinity or NaN; a value that does not fit a double is unknown.
    if (!std::isfinite(D))
        return "null";
    char Buf[NumberChars];
    const std::to_chars_result R = std::to_chars(Buf, Buf + sizeof Buf, D);
    return std::string(Buf, R.ptr);
}

namespace {

std::string List(std::initializer_list<std::string> Items) {
    std::string Out = "[";
    for (const std::string& Item : Items)
        Out += (Out.size() > 1 ? ", " : "") + Item;
    return Out + "]";
}

std::string Integers(const std::vector<std::int64_t>& Values) {
    std::string Out = "[";
    for (const std::int64_t V : Values)
        Out += (Out.size() > 1 ? ", " : "") + std::to_string(V);
    return Out + "]";
}

std::string Boundary(const std::optional<BoundaryFacts>& B) {
    if (!B)
        return "null";
    return "{\"lengths\": " + Integers(B->Lengths) +
           ", \"polynomial\": " + (B->Polynomial.empty() ? std::string("null") : Integers(B->Polynomial)) +
           ", \"growth\": " + JsonReal(B->Growth) +
           ", \"dimension\": " + (B->Dimension ? JsonReal(*B->Dimension) : std::string("null")) +
           ", \"exact\": " + (B->Exact ? "true" : "false") + "}";
}

const char* ContactWord(SelfContact Kind) {
    switch (Kind) {
    case SelfContact::Touching:
        return "touching";
    case SelfContact::Crossing:
        return "crossing";
    case SelfContact::Overlapping:
        return "overlapping";
    case SelfContact::None:
        break;
    }
    return "none";
}

} // namespace

std::string InfoJson(const CurveAnalysis& A) {
    std::string First = "null";
    if (A.Contact.First) {
        const ContactPoint& C = *A.Contact.First;
        First = "{\"pieces\": " + List({std::to_string(C.First), std::to_string(C.Second)}) +
                ", \"point\": " + List({JsonReal(C.Point.X), JsonReal(C.Point.Y)}) + "}";
    }
    const std::pair<const char*, std::string> Members[] = {
        {"segments", std::to_string(A.Segments)},
        {"replaced", std::to_string(A.Replaced)},
        {"depth", std::to_string(A.Depth)},
        {"pieces", std::to_string(A.Pieces)},
        {"similarity_dimension", A.SimilarityDimension ? JsonReal(*A.SimilarityDimension) : "null"},
        {"plane_filling", A.PlaneFilling ? "true" : "false"},
        {"length", JsonReal(A.Length)},
        {"self_contact", std::string("\"") + ContactWord(A.Contact.Kind) + "\""},
        {"first_contact", First},
        {"bounds", List({JsonReal(A.MinX), JsonReal(A.MinY), JsonReal(A.MaxX), JsonReal(A.MaxY)})},
        {"boundary", Boundary(A.Boundary)},
        {"tile_area", A.TileArea ? JsonReal(*A.TileArea) : "null"},
        {"hull",
         A.Hull ? "{\"area\": " + JsonReal(A.Hull->Area) + ", \"perimeter\": " + JsonReal(A.Hull->Perimeter) + "}"
                : "null"},
    };
    std::string Out = "{";
    for (const auto& [Key, Value] : Members)
        Out += std::string(Out.size() > 1 ? "," : "") + "\n  \"" + Key + "\": " + Value;
    return Out + "\n}\n";
}
