#pragma once

#include <cstdint>
#include <optional>

#include "core/Board.h"

namespace chess {

// What a position is beyond the placement of its pieces, read off a board: castling rights,
// the en passant square, the halfmove clock and a key for recognising repeated positions.

// One bit per castling right.
enum CastlingRight : unsigned
{
    WHITE_KING_SIDE = 1,
    WHITE_QUEEN_SIDE = 2,
    BLACK_KING_SIDE = 4,
    BLACK_QUEEN_SIDE = 8
};

// The castling rights as FEN states them: a side's king unmoved on its home square (the middle
// column, width / 2, of its home row) and an unmoved rook of its own in that row's corner.
// Whether the castle is possible now (check, pieces between) is not asked.
unsigned castlingRights(const Board& board);

// The square an en passant capture would land on, when the side to move has such a legal
// capture now (after an enemy double step, or in a set-up position that names the square).
std::optional<Position> enPassantSquare(const Board& board);

// Half-moves since the last capture or pawn move, counted through the history and into the
// set-up position's own clock.
int halfmoveClock(const Board& board);

// A key for repetitions: pieces (Board::hash), side to move, castling rights, and the en
// passant file only when that capture is possible. Two positions that are the same for the
// repetition rule have the same key.
std::uint64_t positionKey(const Board& board);

} // namespace chess
