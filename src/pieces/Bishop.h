/*
 * Bishop piece whose moves come solely from the shared diagonal line generator, in its fixed
 * direction order.
 */
#pragma once

#include "core/Piece.h"
#include "pieces/Movers.h"

namespace chess {

// Moves along diagonals.
class Bishop : public Piece
{
public:
    explicit Bishop(Side side)
        : Piece(side, PieceKind::BISHOP)
    {}

    void addMoves(MoveList& list) override { movers::bishopLines(*this, list); }
};

} // namespace chess
