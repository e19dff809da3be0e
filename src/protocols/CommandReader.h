#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace chess::protocols {

// Reads command lines, each ended by "\n" (a "\r" before it is dropped), keeping at most
// MAX_LINE characters of each so that endless input cannot take endless memory. The longest real
// command, a UCI position with a long game's moves, is a few tens of kilobytes.
class CommandReader
{
public:
    static constexpr std::size_t MAX_LINE = 256 * 1024;

    explicit CommandReader(std::istream& in);

    // The next line without its end, absent once the input has ended. A line that was longer
    // than MAX_LINE comes back cut, with overlong() true.
    std::optional<std::string> next();
    bool overlong() const { return m_overlong; }

private:
    std::istream& m_in;
    bool m_overlong = false;
};

} // namespace chess::protocols
