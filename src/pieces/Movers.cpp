#include "pieces/Movers.h"

#include "core/Board.h"
#include "core/MoveList.h"
#include "pieces/Knight.h"

namespace chess::movers {

namespace {

    // Walks outward until addCapture refuses a square (off the board or an own piece) or a piece
    // stands on the square just offered. A square refused only because of check does not end the
    // line: a farther square may block the check.
    void line(const Piece& piece, MoveList& list, int dx, int dy)
    {
        const Board& board = *piece.getBoard();
        const Position from = piece.getPosition();
        Position pos = from;
        for (;;) {
            pos = Position(pos, dx, dy);
            if (!list.addCapture(Move(from, pos)))
                return;
            if (!board.isFree(pos))
                return;
        }
    }

} // namespace

void rookLines(const Piece& piece, MoveList& list)
{
    line(piece, list, -1, 0);
    line(piece, list, 1, 0);
    line(piece, list, 0, -1);
    line(piece, list, 0, 1);
}

void bishopLines(const Piece& piece, MoveList& list)
{
    line(piece, list, -1, -1);
    line(piece, list, 1, 1);
    line(piece, list, -1, 1);
    line(piece, list, 1, -1);
}

void knightJumps(const Piece& piece, MoveList& list)
{
    constexpr int NEAR = Knight::NEAR;
    constexpr int FAR = Knight::FAR;
    const Position from = piece.getPosition();
    list.addCapture(Move(from, Position(from, NEAR, FAR)));
    list.addCapture(Move(from, Position(from, FAR, NEAR)));
    list.addCapture(Move(from, Position(from, -FAR, NEAR)));
    list.addCapture(Move(from, Position(from, -FAR, -NEAR)));
    list.addCapture(Move(from, Position(from, FAR, -NEAR)));
    list.addCapture(Move(from, Position(from, NEAR, -FAR)));
    list.addCapture(Move(from, Position(from, -NEAR, -FAR)));
    list.addCapture(Move(from, Position(from, -NEAR, FAR)));
}

} // namespace chess::movers
