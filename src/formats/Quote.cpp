#include "formats/Quote.h"

#include <algorithm>

namespace chess::formats {

namespace {

    constexpr char HEX[] = "0123456789abcdef";

    // The length of the well-formed UTF-8 character at the start of `text` (1 to 4), or 0 when
    // its first byte starts none: a stray continuation byte, an overlong form, a surrogate, a
    // code point past U+10FFFF or a sequence cut short.
    std::size_t characterLength(std::string_view text)
    {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(0);
        if (lead < 0x80)
            return 1;
        std::size_t length = 0;
        unsigned char low = 0x80; // bounds of the second byte
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else {
            return 0;
        }
        if (text.size() < length || byte(1) < low || byte(1) > high)
            return 0;
        for (std::size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xbf)
                return 0;
        }
        return length;
    }

    // The code point of a well-formed character of `length` bytes.
    char32_t codePoint(std::string_view text, std::size_t length)
    {
        static constexpr unsigned char LEAD_BITS[] = { 0, 0x7f, 0x1f, 0x0f, 0x07 };
        char32_t point = static_cast<unsigned char>(text[0]) & LEAD_BITS[length];
        for (std::size_t i = 1; i < length; ++i)
            point = (point << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
        return point;
    }

} // namespace

std::size_t characterSize(std::string_view text)
{
    return text.empty() ? 0 : std::max<std::size_t>(characterLength(text), 1);
}

namespace {

    // Control characters, line breaks of any kind and bytes that are not UTF-8 come out as
    // escapes, so the result is one line of valid UTF-8 whatever the input.
    void appendEscaped(std::string& out, std::string_view text, bool quotes)
    {
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            const std::size_t length = characterLength(text.substr(i));
            if (length == 0) {
                out += "\\x";
                out += HEX[c >> 4];
                out += HEX[c & 0xf];
                ++i;
                continue;
            }
            if (length > 1) {
                const char32_t point = codePoint(text.substr(i), length);
                // C1 controls (U+0085 is the next line) and the line and paragraph separators.
                if (point <= 0x9f || point == 0x2028 || point == 0x2029) {
                    out += "\\u";
                    for (int shift = 12; shift >= 0; shift -= 4)
                        out += HEX[(point >> shift) & 0xf];
                } else {
                    out += text.substr(i, length);
                }
                i += length;
                continue;
            }
            ++i;
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
            case '\\':
                if (quotes)
                    out += '\\';
                out += static_cast<char>(c);
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    out += HEX[c >> 4];
                    out += HEX[c & 0xf];
                } else {
                    out += static_cast<char>(c);
                }
            }
        }
    }

} // namespace

std::string quoted(std::string_view text, std::size_t limit)
{
    // Cut before the character that crosses the limit, never inside it.
    std::size_t cut = 0;
    while (cut < text.size()) {
        const std::size_t length = characterSize(text.substr(cut));
        if (cut + length > limit)
            break;
        cut += length;
    }
    std::string out = "\"";
    appendEscaped(out, text.substr(0, cut), true);
    out += '"';
    if (cut < text.size())
        out += "...";
    return out;
}

std::string oneLine(std::string_view text)
{
    std::string out;
    appendEscaped(out, text, false);
    return out;
}

} // namespace chess::formats
