#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chess::protocols {

// The words of a command line, split at blanks (space, tab, carriage return, form feed).
std::vector<std::string_view> splitWords(std::string_view line);

// The words from `first` to the end (or to `last`), joined by single spaces.
std::string joinWords(const std::vector<std::string_view>& words, std::size_t first,
    std::size_t last = static_cast<std::size_t>(-1));

// A decimal integer with an optional sign and nothing else; absent when it is not one or lies
// outside [min, max].
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t min, std::int64_t max);

// Outside text made safe for one line of a reply: control and non-ASCII bytes as \xHH, and cut
// after about MAX_ECHO characters with "..." so a huge line is not echoed in full.
std::string echo(std::string_view text);
inline constexpr std::size_t MAX_ECHO = 80;

// Sets a spin option from its text: `target` takes the integer if it lies in [min, max];
// otherwise it keeps its value and the answer is the one-line error naming the option.
std::optional<std::string> setSpinOption(
    std::string_view name, std::string_view value, int min, int max, int& target);

} // namespace chess::protocols
