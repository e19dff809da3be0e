#include "formats/Quote.h"

namespace chess::formats {

namespace {

    void appendEscaped(std::string& out, std::string_view text, bool quotes)
    {
        static constexpr char HEX[] = "0123456789abcdef";
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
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
    std::string out = "\"";
    appendEscaped(out, text.substr(0, limit), true);
    out += '"';
    if (text.size() > limit)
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
