// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SearchResults.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

// A search result as one JSON object, a member a line and a shape a line, ending with a newline. Vertices
// are integer lattice coordinates along the lattice's two sides, attributes [side, order] per segment.
std::string SearchJson(const SearchResult& Result);

// Reads what SearchJson wrote; the error says what is wrong with it.
struct ReadSearchResult {
    std::optional<SearchResult> Result;
    QString Error;
};
ReadSearchResult ReadSearchJson(const QByteArray& Bytes);
