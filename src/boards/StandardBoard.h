#pragma once

#include "core/Board.h"

namespace chess {

// The 8x8 board of standard chess, and the rules of check, checkmate and stalemate that the
// Gothic and empty boards use unchanged.
class StandardBoard : public Board
{
public:
    static constexpr int WIDTH = 8;
    static constexpr int HEIGHT = 8;
    static constexpr int WHITE_PAWN_ROW = 1;
    static constexpr int BLACK_PAWN_ROW = 6;
    static constexpr int WHITE_ROW = 0;
    static constexpr int BLACK_ROW = 7;
    static constexpr int Q_ROOK = 0;
    static constexpr int Q_KNIGHT = 1;
    static constexpr int Q_BISHOP = 2;
    static constexpr int QUEEN = 3;
    static constexpr int KING = 4;
    static constexpr int K_BISHOP = 5;
    static constexpr int K_KNIGHT = 6;
    static constexpr int K_ROOK = 7;

    explicit StandardBoard(Promotions promotions = Promotions::ALL);
    // A board of this kind set up from `setup`, which must be 8x8.
    explicit StandardBoard(
        std::shared_ptr<const Setup> setup, Promotions promotions = Promotions::ALL);

    // The starting position as a set-up record; shared, built once.
    static const std::shared_ptr<const Setup>& startSetup();

    BoardKind kind() const override { return BoardKind::STANDARD; }

    // The king is attacked by some enemy piece; a side without a king is never in check.
    bool check(Side side) override;
    bool checkmate(Side side) override;
    bool stalemate(Side side) override;
    // Number of legal moves of the side (every move is tried; no early stop).
    int moveCount(Side side);
    using Board::check;
    using Board::checkmate;
    using Board::moveCount;
    using Board::stalemate;

protected:
    // The starting position of a board of `kind`, `width` columns wide: pawns on every column
    // of rows 1 and 6, and the given home row kinds on rows 0 and 7 for both sides.
    static Setup homeRowSetup(BoardKind kind, int width, const PieceKind* homeRow);
};

} // namespace chess
