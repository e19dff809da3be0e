/*
 * Reads lines byte by byte straight from the stream's buffer, so each kept line is capped at
 * MAX_LINE while the rest of an overlong line is still consumed and dropped.
 */
#include "protocols/CommandReader.h"

#include <istream>

namespace chess::protocols {

CommandReader::CommandReader(std::istream& in)
    : m_in(in)
{}

std::optional<std::string> CommandReader::next()
{
    std::string line;
    // Reset on each call, so overlong() describes only the line just returned.
    m_overlong = false;
    bool any = false;
    std::streambuf* buffer = m_in.rdbuf();
    using Traits = std::streambuf::traits_type;
    for (Traits::int_type c = buffer->sbumpc(); !Traits::eq_int_type(c, Traits::eof());
         c = buffer->sbumpc()) {
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        if (line.size() < MAX_LINE)
            line.push_back(Traits::to_char_type(c));
        else
            m_overlong = true;
    }
    // sbumpc bypasses the stream's state, so eof is set by hand for callers that test the stream.
    m_in.setstate(std::ios::eofbit);
    // An empty final line still counts as input: "\n" returns "", while no bytes at all return
    // nothing.
    if (!any)
        return std::nullopt;
    return line; // the last line, without an end
}

} // namespace chess::protocols
