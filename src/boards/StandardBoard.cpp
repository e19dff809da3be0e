/*
 * Builds the standard starting position and answers check, checkmate and stalemate for a side.
 * Both mate tests combine a check test with a full legal move count, and each computes both
 * afresh.
 */
#include "boards/StandardBoard.h"

#include <array>
#include <utility>

#include "core/MoveList.h"

namespace chess {

StandardBoard::StandardBoard(std::shared_ptr<const Setup> setup, Promotions promotions)
    : Board(promotions)
{
    setUp(std::move(setup));
}

StandardBoard::StandardBoard(Promotions promotions)
    : StandardBoard(startSetup(), promotions)
{}

const std::shared_ptr<const Setup>& StandardBoard::startSetup()
{
    // homeRowSetup reads one entry per column, so the home row must have at least `width` entries.
    static constexpr std::array<PieceKind, WIDTH> HOME_ROW
        = { PieceKind::ROOK, PieceKind::KNIGHT, PieceKind::BISHOP, PieceKind::QUEEN,
              PieceKind::KING, PieceKind::BISHOP, PieceKind::KNIGHT, PieceKind::ROOK };
    static const std::shared_ptr<const Setup> start
        = std::make_shared<const Setup>(homeRowSetup(BoardKind::STANDARD, WIDTH, HOME_ROW.data()));
    return start;
}

Setup StandardBoard::homeRowSetup(BoardKind kind, int width, const PieceKind* homeRow)
{
    Setup setup;
    setup.kind = kind;
    setup.width = width;
    setup.height = HEIGHT;
    const std::array<std::pair<int, Side>, 2> homeRows
        = { { { WHITE_ROW, Side::WHITE }, { BLACK_ROW, Side::BLACK } } };
    // The loops run over rows, then the two home rows, then columns, so pieces come out in scan
    // order. With width 8, y=0 gives White's eight home pieces, y=1 its eight pawns, and so on, 32
    // in all.
    for (int y = 0; y < HEIGHT; ++y) {
        for (const auto& [row, side] : homeRows) {
            const int pawnRow = side == Side::WHITE ? WHITE_PAWN_ROW : BLACK_PAWN_ROW;
            for (int x = 0; x < width; ++x) {
                if (y == row)
                    setup.pieces.push_back({ Position(x, y), homeRow[x], side });
                else if (y == pawnRow)
                    setup.pieces.push_back({ Position(x, y), PieceKind::PAWN, side });
            }
        }
    }
    return setup;
}

bool StandardBoard::check(Side side)
{
    const std::optional<Position> king = findKing(side);
    // With no king there is no check, so a kingless side with no moves counts as stalemated, never
    // mated.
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
