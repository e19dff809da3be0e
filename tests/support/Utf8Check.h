#pragma once

#include <cstddef>
#include <string_view>

namespace chess::test {

// Whether a message is one line of well-formed UTF-8: no overlong forms, surrogates or code
// points past U+10FFFF, and no line break of any kind (\n, \r, U+0085, U+2028, U+2029).
inline bool isOneLineOfUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1
            : lead >> 5 == 6                   ? 2
            : lead >> 4 == 14                  ? 3
            : lead >> 3 == 30                  ? 4
                                               : 0;
        if (length == 0 || i + length > text.size())
            return false;
        char32_t point = length == 1 ? lead : lead & (0x7fU >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next >> 6 != 2)
                return false;
            point = point << 6 | (next & 0x3fU);
        }
        constexpr char32_t LEAST[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (point < LEAST[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)
            || point == '\n' || point == '\r' || point == 0x85 || point == 0x2028
            || point == 0x2029)
            return false;
        i += length;
    }
    return true;
}

} // namespace chess::test
