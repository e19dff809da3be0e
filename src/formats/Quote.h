#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chess::formats {

// Outside text in double quotes for a one-line message of valid UTF-8: control characters,
// quotes and backslashes escaped (\n, \t, \", \\, \x7f), C1 controls and the line and
// paragraph separators too (\u0085, \u2028), bytes that are not UTF-8 as \xff, and text past
// `limit` bytes cut off before the character that crosses it, with "..." after the closing
// quote, so a huge line makes a short message.
std::string quoted(std::string_view text, std::size_t limit = 60);

// A message made one line of valid UTF-8: control characters, line breaks and bytes that are
// not UTF-8 escaped as in quoted, nothing else changed.
std::string oneLine(std::string_view text);

// The bytes of the character that starts `text`: 1 to 4 for a UTF-8 character, 1 for a byte that
// starts none, 0 for empty text.
std::size_t characterSize(std::string_view text);

} // namespace chess::formats
