// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Why a generator file was refused. The window shows one message for all of them.
enum class ReadError {
    None,        // accepted
    CannotOpen,  // the file could not be opened
    ReadFailed,  // the device reported an error while reading
    WrongHeader, // line 1 is not exactly "Kurvilon"
    Malformed,   // a number is missing or is not a number
    Invalid,     // count outside 1..20, an attribute outside the five, or collapsed geometry
    TooFar,      // a vertex lies farther than MaxReach base lengths from the base line, or overflows
    TooLarge,    // more than MaxReadBytes would have to be read
};

// The reader never consumes more than this; larger or endless inputs are refused.
constexpr std::size_t MaxReadBytes = std::size_t{1} << 20;

struct GeneratorReadResult {
    std::optional<Generator> Gen; // set exactly when Error is ReadError::None
    ReadError Error = ReadError::None;

    friend bool operator==(const GeneratorReadResult&, const GeneratorReadResult&) = default;
};

// Pulls up to Size bytes into Buf and returns how many it placed there: 0 at the end, negative on error.
using ByteSource = std::function<std::ptrdiff_t(char* Buf, std::size_t Size)>;

// Reads a generator file. The whole file is checked before a generator is returned; the result is a
// default Generator with SegCount, UnitPts and SegAttr[0..SegCount] from the file and GenPts placed
// between the stored first and last vertex (not yet normalised). Changes nothing else, shows nothing.
GeneratorReadResult ReadGenerator(const ByteSource& Source);
GeneratorReadResult ReadGenerator(std::string_view Bytes);

// The file's bytes for Gen (CR LF line ends), from GenPts[0], GenPts[SegCount], UnitPts and SegAttr as
// they are. Empty when Gen cannot be stored: SegCount outside 1..20 or a non-finite value to write.
std::optional<std::string> WriteGenerator(const Generator& Gen);
