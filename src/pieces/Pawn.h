#pragma once

#include "core/Move.h"
#include "core/Piece.h"

namespace chess {

// Advances one square, or two while it has never moved; captures diagonally forward, en passant
// right after an enemy double advance beside it; on the far row it becomes one of the kinds its
// board allows (Board::promotionKinds), a move for each. Promotion and en passant are move
// chains, so the board applies, undoes and tries them like any move.
class Pawn : public Piece
{
public:
    explicit Pawn(Side side)
        : Piece(side, PieceKind::PAWN)
    {}

    // Order: single advance, double advance, capture left, capture right, en passant; the
    // promotions of one move in the board's order of kinds.
    void addMoves(MoveList& list) override;

    int direction() const { return getSide() == Side::WHITE ? 1 : -1; }
    int upgradeRow() const;
    // Chains "remove the arrived pawn, create a `kind`" onto a move that ends on the far row.
    void addUpgrade(Move& move, PieceKind kind) const;

private:
    // `move` (onto the far row) once for each kind the board allows; a capture only where an
    // enemy stands. Answers what the list's add answered.
    bool addPromotions(MoveList& list, const Move& move, bool capture) const;
    // The en passant capture a set-up position allows on its first move, if this pawn has it.
    void addSetupPassant(MoveList& list) const;
};

} // namespace chess
