#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Board.h"
#include "formats/ParseError.h"

namespace chess::formats {

// Standard algebraic notation. Both functions try moves on the board (legality, check), so
// the board must not be read by another thread meanwhile: give them a private copy of a shared
// game board. The board is left as it was.

// The SAN of `move`, a legal move of the side to move: piece letter (K Q R B N, and C A on the
// Gothic board; none for a pawn), the origin's file, rank or both only where another piece of
// the kind could go to the same square, "x" for a capture, "=" and the new piece's letter for a
// promotion ("e8=N", "d8=C"), "O-O" and "O-O-O" for castling, and "+" or "#" after a check or a
// mate.
[[nodiscard]] std::string writeSan(Board& board, const Move& move);

// The SAN of every legal move of the side to move, in the rules' generation order.
[[nodiscard]] std::vector<std::string> legalSan(Board& board);

// Longer move text is refused before it is looked at.
inline constexpr std::size_t MAX_MOVE_LENGTH = 32;

// The legal move of the side to move that `text` names. Accepts SAN and what people and other
// programs commonly type instead: "0-0" for "O-O", missing, extra or wrong "+"/"#", "!"/"?"
// annotations, a missing "x", "e8N" or "e8=N" and a promotion with no piece (a queen), and the
// long forms "e2e4", "e2-e4", "e7e8n", "Ng1f3". Refused with a one-line message naming the
// move: malformed text, no such legal move (a promotion the board does not allow among them),
// and more than one (ambiguous).
[[nodiscard]] Result<Move> readSan(Board& board, std::string_view text);

} // namespace chess::formats
