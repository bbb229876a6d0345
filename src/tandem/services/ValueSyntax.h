#pragma once
// The value syntax of the configuration documents: switches are decimal integers, level and
// order lists are numbers joined by "_". Each parser returns nothing for a value that does not
// parse, so the reader can stop there.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tandem {

/// A decimal int32 with an optional sign, blanks around it allowed ("  -3 ").
std::optional<std::int32_t> ParseConfigInt(std::string_view text);
/// Numbers separated by "_" ("5_15_30"); an empty or non-numeric part fails the whole list.
std::optional<std::vector<float>> ParseNumberList(std::string_view text);
/// The same, each part an int32.
std::optional<std::vector<std::int32_t>> ParseIntList(std::string_view text);
/// The first three numbers of a level list, or nothing when it is absent or holds fewer:
/// the rate and share turns compare exactly three, and a short list gives no turn.
std::optional<std::array<float, 3>> FirstThree(const std::optional<std::vector<float>>& list);

}  // namespace tandem
