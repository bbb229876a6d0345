/*
 * Converts the text of configuration values to numbers, taking a value whole or not at all. The
 * list parsers cut the text at each "_" and hand every part to the same function that reads a
 * single number, so blanks and a sign are allowed around each part as well.
 */
#include "tandem/services/ValueSyntax.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tandem {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes no leading '+'; the documents may carry one.
std::string_view withoutPlus(std::string_view s) {
    // A lone "+", "+-3" and "++3" keep their plus, so from_chars rejects them instead of reading a
    // doubled sign as a number.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

std::optional<float> parseFloat(std::string_view text) {
    // Trimming comes first, since the plus is looked for at index 0. Blanks after the plus are not
    // removed, so "+ 3" fails.
    const std::string_view s = withoutPlus(trimmed(text));
    if (s.empty()) return std::nullopt;
    float v = 0.0f;
    // The general format also takes exponents, so "1e2" is 100. Comparing end with the end of the
    // text refuses leftovers such as "5x".
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // "inf" and "nan" parse too; no level or network number is either.
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

template <class T, class Parse>
std::optional<std::vector<T>> parseList(std::string_view text, Parse parse) {
    std::vector<T> out;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find('_', begin);
        // Both "5__30" and "5_" produce an empty part, which the part parser refuses. An empty
        // text is one empty part, so a list that is returned holds at least one number.
        const std::string_view part =
            text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        const auto v = parse(part);
        if (!v) return std::nullopt;
        out.push_back(*v);
        if (end == std::string_view::npos) return out;
        begin = end + 1;
    }
}

}  // namespace

std::optional<std::int32_t> ParseConfigInt(std::string_view text) {
    const std::string_view s = withoutPlus(trimmed(text));
    if (s.empty()) return std::nullopt;
    std::int32_t v = 0;
    // A number outside int32, such as 2147483648, sets ec and gives nothing; it is not clamped or
    // wrapped.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<std::vector<float>> ParseNumberList(std::string_view text) { return parseList<float>(text, parseFloat); }

std::optional<std::vector<std::int32_t>> ParseIntList(std::string_view text) {
    return parseList<std::int32_t>(text, ParseConfigInt);
}

std::optional<std::array<float, 3>> FirstThree(const std::optional<std::vector<float>>& list) {
    if (!list || list->size() < 3) return std::nullopt;
    return std::array<float, 3>{(*list)[0], (*list)[1], (*list)[2]};
}

}  // namespace tandem
