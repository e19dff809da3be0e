#pragma once

#include "core/Piece.h"

namespace chess {
class Board;
}

namespace chess::ai {

// The number of moves Board::allMoves(side, false) would list, counted without building them:
// every piece's moves by the same rules (castling is never among them without the check test).
int countMoves(const Board& board, Side side);

// The squares a queen of `side` standing on `from` could reach: along the eight lines every
// empty square and the first enemy one, stopping at an own piece or the edge.
int countQueenLines(const Board& board, Position from, Side side);

} // namespace chess::ai
