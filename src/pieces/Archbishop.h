#pragma once

#include "core/Piece.h"
#include "pieces/Movers.h"

namespace chess {

// Gothic chess's bishop and knight in one: bishop lines first, then knight jumps.
class Archbishop : public Piece
{
public:
    explicit Archbishop(Side side)
        : Piece(side, PieceKind::ARCHBISHOP)
    {}

    void addMoves(MoveList& list) override
    {
        movers::bishopLines(*this, list);
        movers::knightJumps(*this, list);
    }
};

} // namespace chess
