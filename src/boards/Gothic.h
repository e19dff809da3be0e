#pragma once

#include "boards/StandardBoard.h"

namespace chess {

// The 10x8 board of Gothic chess: the standard rules, with a chancellor and an archbishop
// beside each king, which a pawn may also become.
class Gothic : public StandardBoard
{
public:
    static constexpr int WIDTH = 10;
    static constexpr int HEIGHT = 8;
    static constexpr int WHITE_PAWN_ROW = 1;
    static constexpr int BLACK_PAWN_ROW = 6;
    static constexpr int WHITE_ROW = 0;
    static constexpr int BLACK_ROW = 7;
    static constexpr int Q_ROOK = 0;
    static constexpr int Q_KNIGHT = 1;
    static constexpr int Q_BISHOP = 2;
    static constexpr int QUEEN = 3;
    static constexpr int CHANCELLOR = 4;
    static constexpr int KING = 5;
    static constexpr int ARCHBISHOP = 6;
    static constexpr int K_BISHOP = 7;
    static constexpr int K_KNIGHT = 8;
    static constexpr int K_ROOK = 9;

    explicit Gothic(Promotions promotions = Promotions::ALL);
    // A Gothic board set up from `setup`, which must be 10x8.
    explicit Gothic(std::shared_ptr<const Setup> setup, Promotions promotions = Promotions::ALL)
        : StandardBoard(std::move(setup), promotions)
    {}

    static const std::shared_ptr<const Setup>& startSetup();

    BoardKind kind() const override { return BoardKind::GOTHIC; }

protected:
    // The standard four, then the chancellor and the archbishop.
    std::span<const PieceKind> allPromotionKinds() const override;
};

} // namespace chess
