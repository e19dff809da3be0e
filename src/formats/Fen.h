#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/Board.h"
#include "formats/ParseError.h"

namespace chess::formats {

// Forsyth-Edwards Notation for both boards. Standard FEN on the 8x8 board; on the 10x8 Gothic
// board the convention other Gothic-capable programs share: A archbishop, C chancellor, "10"
// for ten empty squares, castling KQkq with the king on the f-file. The Gothic start is
// "rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1".

inline constexpr std::string_view STANDARD_START_FEN
    = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline constexpr std::string_view GOTHIC_START_FEN
    = "rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1";

// Longer input is refused before it is looked at.
inline constexpr std::size_t MAX_FEN_LENGTH = 256;

// Reads a FEN: the board kind follows from the width of the ranks (8 standard, 10 Gothic).
// The two clock fields may be left off (0 and 1). The en passant field is accepted whether or
// not a capture is possible, but must name the square a pawn of the side not to move has just
// passed over. Refused, with the reason: anything malformed, a side without exactly one king,
// pawns on the first or last rank, the side not to move in check, castling rights without
// their king and rook on their home squares, a chancellor or archbishop on the 8x8 board.
[[nodiscard]] Result<Setup> readFen(std::string_view text);

// readFen, then a fresh board set up from it.
[[nodiscard]] Result<std::unique_ptr<Board>> boardFromFen(
    std::string_view text, Promotions promotions = Promotions::ALL);

// The board's current position. The en passant square is written only when the side to move
// can make that capture, as Stockfish does.
[[nodiscard]] std::string writeFen(const Board& board);

} // namespace chess::formats
