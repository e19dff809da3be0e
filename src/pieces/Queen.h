#pragma once

#include "core/Piece.h"
#include "pieces/Movers.h"

namespace chess {

// Rook lines first, then bishop lines.
class Queen : public Piece
{
public:
    explicit Queen(Side side)
        : Piece(side, PieceKind::QUEEN)
    {}

    void addMoves(MoveList& list) override
    {
        movers::rookLines(*this, list);
        movers::bishopLines(*this, list);
    }
};

} // namespace chess
