#pragma once

#include "core/Piece.h"
#include "pieces/Movers.h"

namespace chess {

// Jumps one square one way and two the other.
class Knight : public Piece
{
public:
    explicit Knight(Side side)
        : Piece(side, PieceKind::KNIGHT)
    {}

    // The legs of the jump.
    static constexpr int NEAR = 1;
    static constexpr int FAR = 2;

    void addMoves(MoveList& list) override { movers::knightJumps(*this, list); }
};

} // namespace chess
