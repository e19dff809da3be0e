#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Board.h"
#include "core/Clock.h"
#include "formats/ParseError.h"

namespace chess::formats {

// Portable Game Notation: games as tag pairs and numbered SAN movetext.

struct PgnTag
{
    std::string name;
    std::string value;
};

// One game as read: its tags in file order, a board holding the start position (the standard
// or Gothic start, or the [FEN] tag's set-up position) with the game's moves as its history,
// and the result token.
struct PgnGame
{
    std::vector<PgnTag> tags;
    std::unique_ptr<Board> board;
    std::string result = "*"; // "1-0", "0-1", "1/2-1/2" or "*"
    int line = 0; // where the game starts in its input, from 1
    // The clock of the side that made each move, after it, from a {[%clk 0:04:57]} comment
    // following the move; one entry per ply of the board's history.
    std::vector<std::optional<Millis>> clocks;

    // The value of a tag, or nothing when absent.
    const std::string* tag(std::string_view name) const;
};

// Bounds of what a reader takes in: beyond them a game gets an error instead of memory.
inline constexpr std::size_t MAX_PGN_LINE = 1 << 20;
inline constexpr std::size_t MAX_PGN_TAGS = 256;
inline constexpr int MAX_PGN_PLIES = 10'000;
inline constexpr int MAX_PGN_VARIATION_DEPTH = 1'000; // recursive variations inside each other

// Reads games one at a time from a stream, so a file of any number of games needs the memory of
// one. Tolerates a UTF-8 byte order mark, CRLF line ends, missing tags and a missing result
// token; skips comments (but keeps each move's [%clk] reading) ({...} and ; to the line end), NAGs
// ($1) and move annotations (!, ?), recursive variations and escape lines (% in the first column).
// What follows a result token on its line starts the next game. [Variant "gothic"] (any case)
// selects the Gothic board; [FEN] (with or without [SetUp "1"]) a set-up start. A game that is
// malformed or has an illegal move yields a ParseError naming the game's number, the line and the
// move; reading goes on with the next game. A stream whose reading fails (EIO, a folder) ends the
// games, and readError() says why; no exception of the stream leaves the reader.
class PgnReader
{
public:
    explicit PgnReader(std::istream& in);

    // The next game or its error; nothing after the last game or once reading failed.
    std::optional<Result<PgnGame>> next();
    // The number of the game next() returned last, from 1.
    int gameNumber() const { return m_gameNumber; }
    // Why reading the stream failed ("Input/output error"); nothing while it did not. The game
    // being read when it failed is not returned.
    const std::optional<std::string>& readError() const { return m_readError; }

private:
    enum class LineState
    {
        OK,
        END,
        TOO_LONG,
        FAILED
    };
    LineState readLine();
    bool startsTags() const;

    std::istream& m_in;
    std::string m_line;
    std::size_t m_lineStart = 0; // where the unread rest of m_line starts (after a result)
    bool m_havePending = false; // m_line holds a line not yet consumed
    LineState m_pendingState = LineState::OK;
    int m_lineNumber = 0;
    int m_gameNumber = 0;
    std::optional<std::string> m_readError;
};

// Every game of a text (for small inputs and tests).
[[nodiscard]] std::vector<Result<PgnGame>> readPgn(std::string_view text);

// One game as PGN: the seven-tag roster first (Event, Site, Date, Round, White, Black, Result;
// "?" or "????.??.??" where `tags` has none), [Variant "gothic"] on the Gothic board,
// [SetUp "1"] and [FEN] when the board did not start from its kind's starting setup, the rest
// of `tags` in order, then the board's history as numbered SAN wrapped at 80 columns, and the
// result. `result` overrides a Result tag. A ply with an entry in `clocks` gets its clock as a
// {[%clk 0:04:57]} comment after the move. The board is not changed.
[[nodiscard]] std::string writePgn(const Board& board, const std::vector<PgnTag>& tags,
    std::string_view result, std::span<const std::optional<Millis>> clocks = {});

} // namespace chess::formats
