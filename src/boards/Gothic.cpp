/*
 * Gothic's starting position and promotion kinds. The start setup is built once from the
 * ten-square home row through StandardBoard::homeRowSetup, and every Gothic board made without a
 * setup shares it.
 */
#include "boards/Gothic.h"

#include <array>

namespace chess {

Gothic::Gothic(Promotions promotions)
    : StandardBoard(startSetup(), promotions)
{}

std::span<const PieceKind> Gothic::allPromotionKinds() const
{
    static constexpr PieceKind KINDS[] = { PieceKind::QUEEN, PieceKind::ROOK, PieceKind::BISHOP,
        PieceKind::KNIGHT, PieceKind::CHANCELLOR, PieceKind::ARCHBISHOP };
    return KINDS;
}

const std::shared_ptr<const Setup>& Gothic::startSetup()
{
    // Entry x is the piece on column x of both home rows, so the king lands on column 5, which is
    // width / 2.
    static constexpr std::array<PieceKind, WIDTH> HOME_ROW = { PieceKind::ROOK, PieceKind::KNIGHT,
        PieceKind::BISHOP, PieceKind::QUEEN, PieceKind::CHANCELLOR, PieceKind::KING,
        PieceKind::ARCHBISHOP, PieceKind::BISHOP, PieceKind::KNIGHT, PieceKind::ROOK };
    static const std::shared_ptr<const Setup> start
        = std::make_shared<const Setup>(homeRowSetup(BoardKind::GOTHIC, WIDTH, HOME_ROW.data()));
    return start;
}

} // namespace chess
