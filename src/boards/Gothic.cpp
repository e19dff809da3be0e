#include "boards/Gothic.h"

#include <array>

namespace chess {

Gothic::Gothic()
    : StandardBoard(WIDTH, HEIGHT)
{
    static constexpr std::array<PieceKind, WIDTH> HOME_ROW = { PieceKind::ROOK, PieceKind::KNIGHT,
        PieceKind::BISHOP, PieceKind::QUEEN, PieceKind::CHANCELLOR, PieceKind::KING,
        PieceKind::ARCHBISHOP, PieceKind::BISHOP, PieceKind::KNIGHT, PieceKind::ROOK };
    placeSetup(HOME_ROW.data());
}

} // namespace chess
