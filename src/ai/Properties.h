#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace chess::ai {

// An engine configuration as text: key to value, keys compared exactly.
using Properties = std::map<std::string, std::string, std::less<>>;

// A configuration that cannot be used: a missing key, a value that is not a number, a depth
// below 1. The text is one line naming the key.
struct ConfigError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Reads key=value text into `table`, a later line replacing an earlier one with the same key.
// Lines end at "\n", "\r\n" or "\r". Blank lines and lines whose first non-blank character is
// "#" or "!" are skipped. The key runs to the first blank, "=" or ":"; then come blanks, at most
// one "=" or ":", more blanks, and the value is the rest of the line. There are no escapes and
// no continued lines.
void readProperties(std::string_view text, Properties& table);

// The value of `key` read as a number; throws ConfigError when it is missing or not a number.
double requireNumber(const Properties& table, std::string_view key);

// The text packed into the program under `path` (relative to the engine's resource folder,
// e.g. "default.properties"); absent when there is none.
std::optional<std::string_view> findResource(std::string_view path);

} // namespace chess::ai
