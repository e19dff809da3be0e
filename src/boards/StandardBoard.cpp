#include "boards/StandardBoard.h"

#include <array>

#include "core/MoveList.h"
#include "pieces/Archbishop.h"
#include "pieces/Bishop.h"
#include "pieces/Chancellor.h"
#include "pieces/King.h"
#include "pieces/Knight.h"
#include "pieces/Pawn.h"
#include "pieces/Queen.h"
#include "pieces/Rook.h"

namespace chess {

namespace {

    std::unique_ptr<Piece> makePiece(PieceKind kind, Side side)
    {
        switch (kind) {
        case PieceKind::PAWN:
            return std::make_unique<Pawn>(side);
        case PieceKind::KNIGHT:
            return std::make_unique<Knight>(side);
        case PieceKind::BISHOP:
            return std::make_unique<Bishop>(side);
        case PieceKind::ROOK:
            return std::make_unique<Rook>(side);
        case PieceKind::QUEEN:
            return std::make_unique<Queen>(side);
        case PieceKind::KING:
            return std::make_unique<King>(side);
        case PieceKind::CHANCELLOR:
            return std::make_unique<Chancellor>(side);
        case PieceKind::ARCHBISHOP:
            return std::make_unique<Archbishop>(side);
        }
        return nullptr;
    }

} // namespace

StandardBoard::StandardBoard(int width, int height)
{
    setWidth(width);
    setHeight(height);
    clear();
}

StandardBoard::StandardBoard()
    : StandardBoard(WIDTH, HEIGHT)
{
    static constexpr std::array<PieceKind, WIDTH> HOME_ROW
        = { PieceKind::ROOK, PieceKind::KNIGHT, PieceKind::BISHOP, PieceKind::QUEEN,
              PieceKind::KING, PieceKind::BISHOP, PieceKind::KNIGHT, PieceKind::ROOK };
    placeSetup(HOME_ROW.data());
}

void StandardBoard::placeSetup(const PieceKind* homeRow)
{
    for (int x = 0; x < getWidth(); ++x) {
        place(Position(x, WHITE_PAWN_ROW), std::make_unique<Pawn>(Side::WHITE));
        place(Position(x, BLACK_PAWN_ROW), std::make_unique<Pawn>(Side::BLACK));
    }
    for (int x = 0; x < getWidth(); ++x) {
        place(Position(x, WHITE_ROW), makePiece(homeRow[x], Side::WHITE));
        place(Position(x, BLACK_ROW), makePiece(homeRow[x], Side::BLACK));
    }
}

bool StandardBoard::check(Side side)
{
    const std::optional<Position> king = findKing(side);
    return king && isAttacked(*king, Piece::opposite(side));
}

int StandardBoard::moveCount(Side side)
{
    // All the legal moves, every one tried, summed over the pieces in scan order.
    MoveList list(*this, true);
    forEachPiece(side, [&list](Piece& p) { p.addMoves(list); });
    return static_cast<int>(list.size());
}

bool StandardBoard::checkmate(Side side)
{
    return check(side) && moveCount(side) == 0;
}

bool StandardBoard::stalemate(Side side)
{
    return !check(side) && moveCount(side) == 0;
}

} // namespace chess
