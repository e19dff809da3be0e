/*
 * Splits a command line into blank-separated words, joins a run of words back into one string,
 * reads a bounded decimal integer, escapes outside text before it is echoed in a reply, and sets a
 * spin option by combining the integer reader with the escaping. The words that splitWords returns
 * are views into the caller's line, so that line must outlive them.
 */
#include "protocols/Words.h"

#include <charconv>

namespace chess::protocols {

namespace {

    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
    }

} // namespace

std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        // Skipping the blanks first means leading, trailing and repeated blanks give no empty
        // words: "  go  depth 3 " yields go, depth, 3.
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string joinWords(const std::vector<std::string_view>& words, std::size_t first, std::size_t last)
{
    std::string text;
    // The default `last` is the largest size_t, so the loop stops at words.size(); a `first` at or
    // past the end gives an empty string.
    for (std::size_t i = first; i < words.size() && i < last; ++i) {
        if (i > first)
            text += ' ';
        text += words[i];
    }
    return text;
}

std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t min, std::int64_t max)
{
    // from_chars takes no "+"; a lone sign is not a number either way.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // A "+" alone is empty once stripped, and "-" alone fails from_chars, so neither is a number;
    // ptr != end refuses trailing text such as "12x", and a value too large for int64 comes back
    // as an error. Example: "+5" within [1, 10] gives 5.
    if (text.empty() || error != std::errc() || ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

std::string echo(std::string_view text)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string safe;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length is checked before each byte, and an escaped byte adds four characters, so the
        // result can pass MAX_ECHO by a few characters before "..." is added.
        if (safe.size() >= MAX_ECHO) {
            safe += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7f) {
            safe += "\\x";
            safe += HEX[byte >> 4];
            safe += HEX[byte & 0xf];
        } else {
            safe += static_cast<char>(byte);
        }
    }
    return safe;
}

std::optional<std::string> setSpinOption(
    std::string_view name, std::string_view value, int min, int max, int& target)
{
    const std::optional<std::int64_t> number = parseInteger(value, min, max);
    if (!number) {
        return std::string(name) + " must be an integer from " + std::to_string(min) + " to "
            + std::to_string(max) + ", not '" + echo(value) + "'";
    }
    // The cast keeps the value, because parseInteger has already held it within [min, max], both
    // of them ints.
    target = static_cast<int>(*number);
    return std::nullopt;
}

} // namespace chess::protocols
