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

    StandardBoard();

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
    // An empty grid of the given size, for the boards that place their own setup.
    StandardBoard(int width, int height);
    // Pawns on every column, then the given home row kinds for both sides.
    void placeSetup(const PieceKind* homeRow);
};

} // namespace chess
