#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chess::formats {

// Outside text in double quotes for a one-line message: control characters, quotes and
// backslashes escaped (\n, \t, \", \\, \x7f), and text past `limit` bytes cut off with "..."
// after the closing quote, so a huge line makes a short message.
std::string quoted(std::string_view text, std::size_t limit = 60);

// A message made one line: control characters escaped as in quoted, nothing else changed.
std::string oneLine(std::string_view text);

} // namespace chess::formats
