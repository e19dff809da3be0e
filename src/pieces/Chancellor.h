#pragma once

#include "core/Piece.h"
#include "pieces/Movers.h"

namespace chess {

// Gothic chess's rook and knight in one: rook lines first, then knight jumps.
class Chancellor : public Piece
{
public:
    explicit Chancellor(Side side)
        : Piece(side, PieceKind::CHANCELLOR)
    {}

    void addMoves(MoveList& list) override
    {
        movers::rookLines(*this, list);
        movers::knightJumps(*this, list);
    }
};

} // namespace chess
