#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chess::ai {

// How configuration values and times are written: the shortest digits that read back as the
// same double, laid out as 4.0, 0.15, 1000.0 between one thousandth and ten million, and as
// 1.0E-4, 1.0E7 outside that range. Zero, of either sign, is 0.0; the non-finite values are NaN,
// Infinity and -Infinity.
std::string numberText(double value);

// A decimal number with optional sign, fraction after "." and exponent after "E" or "e", blanks
// around it ignored; also the three non-finite words numberText writes. Absent for anything
// else. Correctly rounded, so numberText's output reads back exactly.
std::optional<double> parseNumber(std::string_view text);

} // namespace chess::ai
