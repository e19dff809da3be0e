#pragma once

#include "core/Piece.h"
#include "pieces/Movers.h"

namespace chess {

// Moves along rows and columns.
class Rook : public Piece
{
public:
    explicit Rook(Side side)
        : Piece(side, PieceKind::ROOK)
    {}

    void addMoves(MoveList& list) override { movers::rookLines(*this, list); }
};

} // namespace chess
