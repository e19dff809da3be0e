/*
 * Converts doubles to and from the text form used for configuration values and times. numberText
 * takes the shortest round-trip digits from std::to_chars in scientific form, splits them into a
 * digit string and a decimal exponent, and lays them out either as a plain decimal or as mantissa
 * "E" exponent. parseNumber checks the same grammar by hand before std::from_chars reads the
 * value, so only forms numberText could write, plus plain variants like "5" or ".5", are accepted.
 */
#include "ai/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace chess::ai {

namespace {

    // The fixed-point window is [FIXED_LOW, FIXED_HIGH): 0.001 prints as 0.001, but ten million
    // prints as 1.0E7.
    constexpr double FIXED_LOW = 1e-3;
    constexpr double FIXED_HIGH = 1e7;

    // Unlike the blank set in Properties.cpp, this one includes line ends, so a value read with
    // its line terminator still parses.
    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n';
    }

} // namespace

std::string numberText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Both zeros read 0.0: a score of "-0.0" would only puzzle.
    if (value == 0.0)
        return "0.0";
    std::string text = value < 0.0 ? "-" : "";
    const double magnitude = std::fabs(value);

    // Shortest round-trip digits in scientific form, "d.ddde+XX"; the layout is ours.
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // For "1e+03" the 'e' is at index 1 and there is no fraction; for "1.5e-01" it is at 3, and
    // the fraction "5" is appended to give digits "15".
    const std::size_t e = sci.find('e');
    std::string digits(1, sci[0]);
    if (e > 1)
        digits.append(sci.substr(2, e - 2));
    // atoi reads the sign the exponent always carries: "+03" gives 3, "-04" gives -4.
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());

    if (magnitude >= FIXED_LOW && magnitude < FIXED_HIGH) {
        if (exponent >= 0) {
            // Example: 1000 gives "1e+03", so digits "1", exponent 3 and four integer digits; the
            // missing three are padded with zeros, giving "1000.0".
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intDigits)
                return text + digits + std::string(intDigits - digits.size(), '0') + ".0";
            return text + digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
        // Example: 0.0012 gives "1.2e-03", so digits "12" and exponent -3; two zeros go after
        // "0.", giving "0.0012".
        return text + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // Outside the window: 1e-4 gives digits "1" and exponent -4, so a lone digit gets ".0" and the
    // result is "1.0E-4".
    text += digits[0];
    text += '.';
    text += digits.size() > 1 ? digits.substr(1) : "0";
    text += 'E';
    text += std::to_string(exponent);
    return text;
}

std::optional<double> parseNumber(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    // The sign is handled here because from_chars rejects a leading "+". It is dropped for NaN, so
    // "-NaN" reads as std::nan("").
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity")
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (body == "NaN")
        return std::nan("");

    // digits [. digits] [E [sign] digits], at least one digit in the mantissa.
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    auto skipDigits = [&] {
        std::size_t count = 0;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
            ++i;
            ++count;
        }
        return count;
    };
    // Digits on either side of the point count, so "5", "5." and ".5" pass, but a lone "." does
    // not.
    mantissaDigits += skipDigits();
    if (i < body.size() && body[i] == '.') {
        ++i;
        mantissaDigits += skipDigits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    // An exponent marker must be followed by at least one digit, so "1E" and "1E+" are rejected.
    if (i < body.size() && (body[i] == 'E' || body[i] == 'e')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        if (skipDigits() == 0)
            return std::nullopt;
    }
    // Any trailing character rejects the text. This also stops words like "inf" or hexadecimal
    // forms, which from_chars would otherwise accept.
    if (i != body.size())
        return std::nullopt;

    // from_chars takes no leading "+" and reads the rest with correct rounding. Beyond the
    // range of double it gives up; strtod then gives infinity or the nearest tiny value, as a
    // decimal literal would.
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range)
        value = std::strtod(std::string(body).c_str(), nullptr);
    else if (ec != std::errc() || ptr != body.data() + body.size())
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace chess::ai
