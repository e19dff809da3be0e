#pragma once

#include <optional>

#include "core/Move.h"
#include "core/Piece.h"

namespace chess {

// Steps one square any way and castles to either side on a board of any width: the king goes
// width / 2 - 2 squares toward the corner and the rook lands on the square it passed over.
class King : public Piece
{
public:
    explicit King(Side side)
        : Piece(side, PieceKind::KING)
    {}

    // The eight steps (rows below first, each row from the left), then with the check flag on
    // and an unmoved king the castles, queen side before king side, appended without a trial.
    void addMoves(MoveList& list) override;
    // The castles alone, as addMoves appends them to a list with the check flag on; for a
    // search that generates without trials and tests legality as it applies each move.
    void addCastles(MoveList& list) const;

private:
    // dir -1 toward column 0, +1 toward the last column.
    std::optional<Move> castle(int dir, std::optional<bool>& inCheck) const;
};

} // namespace chess
