#pragma once

#include <optional>
#include <vector>

#include "core/Piece.h"
#include "core/Position.h"

namespace chess {

// The exact kind of a board, which BoardFactory turns back into a fresh board.
enum class BoardKind
{
    STANDARD,
    GOTHIC,
    EMPTY
};

// One piece of a set-up position. `moved` becomes the piece's move counter: that is how a
// set-up position says what the pieces' histories would: a king or corner rook that has lost
// its castling right counts as moved, and so does a pawn off its home row.
struct SetupPiece
{
    Position square;
    PieceKind kind = PieceKind::PAWN;
    Side side = Side::WHITE;
    int moved = 0;

    bool operator==(const SetupPiece&) const = default;
};

// The position a board starts from, before the moves of its history: what a FEN says, with the
// castling rights expressed by the pieces' move counters. Every board keeps one (the starting
// setups are such a record too) and shares it, immutable, with its copies.
struct Setup
{
    BoardKind kind = BoardKind::STANDARD;
    int width = 8;
    int height = 8;
    // In scan order (rows from 0, then columns from 0), at most one a square.
    std::vector<SetupPiece> pieces;
    Side sideToMove = Side::WHITE;
    // The square a pawn has just passed over with its double step: the side to move may take
    // it en passant on its first move, and only then. Absent when no such capture is possible.
    std::optional<Position> enPassant;
    // Half-moves since the last capture or pawn move, and the number of the move to be made
    // (counting from 1, raised after each Black move).
    int halfmoveClock = 0;
    int moveNumber = 1;

    bool operator==(const Setup&) const = default;
};

} // namespace chess
