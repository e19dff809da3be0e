#pragma once

#include "core/Move.h"
#include "core/Piece.h"

namespace chess {

// Advances one square, or two while it has never moved; captures diagonally forward, en passant
// right after an enemy double advance beside it; promotes to a queen on the far row. Promotion
// and en passant are move chains, so the board applies, undoes and tries them like any move.
class Pawn : public Piece
{
public:
    explicit Pawn(Side side)
        : Piece(side, PieceKind::PAWN)
    {}

    // Order: single advance, double advance, capture left, capture right, en passant.
    void addMoves(MoveList& list) override;

    int direction() const { return getSide() == Side::WHITE ? 1 : -1; }
    int upgradeRow() const;
    // Chains "remove the arrived pawn, create a queen" onto a move that ends on the far row.
    void addUpgrade(Move& move) const;

private:
    // The en passant capture a set-up position allows on its first move, if this pawn has it.
    void addSetupPassant(MoveList& list) const;
};

} // namespace chess
