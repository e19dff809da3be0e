#include "core/Position.h"

namespace chess {

namespace {

    // UTF-8 form of a 16-bit character code, so columns past z still print as one character.
    void appendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

} // namespace

std::string Position::toString() const
{
    std::string text;
    appendUtf8(text, static_cast<unsigned>(97 + x) & 0xFFFFu);
    text += std::to_string(static_cast<long long>(y) + 1);
    return text;
}

} // namespace chess
