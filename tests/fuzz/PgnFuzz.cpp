// PGN reader: every game of any text is read or refused with a message of one line of valid
// UTF-8; a game read writes back to PGN that reads as the same game. The games do not depend on
// how the stream hands out its bytes, and a stream that fails part way gives the games before
// the failure, then its reason, never an exception.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "Utf8Check.h"
#include "formats/Fen.h"
#include "formats/Pgn.h"

namespace {

using namespace chess::formats;

// The text in chunks of `chunk` bytes; reading past `failAt` bytes throws as a file buffer does
// when read() fails.
class ChunkedText : public std::streambuf
{
public:
    ChunkedText(std::string_view text, std::size_t chunk, std::size_t failAt)
        : m_text(text)
        , m_chunk(chunk)
        , m_failAt(failAt)
    {}

protected:
    int_type underflow() override
    {
        if (m_at >= m_failAt)
            throw std::ios_base::failure("read", std::error_code(EIO, std::generic_category()));
        if (m_at >= m_text.size())
            return traits_type::eof();
        const std::size_t count = std::min({ m_chunk, m_text.size() - m_at, m_failAt - m_at });
        char* begin = const_cast<char*>(m_text.data()) + m_at;
        setg(begin, begin, begin + count);
        m_at += count;
        return traits_type::to_int_type(*begin);
    }

private:
    std::string_view m_text;
    std::size_t m_chunk;
    std::size_t m_failAt;
    std::size_t m_at = 0;
};

// Each game as one line: its error, or its final position and result.
std::vector<std::string> readAll(std::istream& in, std::optional<std::string>& readError)
{
    PgnReader reader(in);
    std::vector<std::string> games;
    while (std::optional<Result<PgnGame>> game = reader.next()) {
        if (!*game) {
            if (!chess::test::isOneLineOfUtf8(game->error().message))
                __builtin_trap();
            games.push_back(game->error().message);
            continue;
        }
        const PgnGame& read = game->value();
        const std::string pgn = writePgn(*read.board, read.tags, read.result);
        const std::vector<Result<PgnGame>> again = readPgn(pgn);
        if (again.size() != 1 || !again[0] || writeFen(*again[0]->board) != writeFen(*read.board)
            || again[0]->board->moveCount() != read.board->moveCount())
            __builtin_trap();
        games.push_back(writeFen(*read.board) + " " + read.result);
    }
    readError = reader.readError();
    return games;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::istringstream whole { std::string(text) };
    std::optional<std::string> error;
    const std::vector<std::string> games = readAll(whole, error);
    if (error)
        __builtin_trap();

    // The same text in small chunks reads the same; failing half way, it reads the games before.
    const std::size_t chunk = size % 7 + 1;
    ChunkedText chunked(text, chunk, SIZE_MAX);
    std::istream chunkedIn(&chunked);
    if (readAll(chunkedIn, error) != games || error)
        __builtin_trap();
    ChunkedText failing(text, chunk, size / 2);
    std::istream failingIn(&failing);
    const std::vector<std::string> before = readAll(failingIn, error);
    if (!error || before.size() > games.size()
        || !std::equal(before.begin(), before.end(), games.begin()))
        __builtin_trap();
    return 0;
}
