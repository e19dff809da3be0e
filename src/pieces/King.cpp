#include "pieces/King.h"

#include "core/Board.h"
#include "core/MoveList.h"

namespace chess {

void King::addMoves(MoveList& list)
{
    const Position from = getPosition();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0)
                list.addCapture(Move(from, Position(from, dx, dy)));
        }
    }
    if (list.checking())
        addCastles(list);
}

void King::addCastles(MoveList& list) const
{
    if (moved())
        return;
    // Whether this side is in check is asked at most once, and only when a castle is still
    // possible after the cheaper tests.
    std::optional<bool> inCheck;
    for (const int dir : { -1, 1 }) {
        if (auto castling = castle(dir, inCheck))
            list.add(std::move(*castling));
    }
}

std::optional<Move> King::castle(int dir, std::optional<bool>& inCheck) const
{
    const Board& board = *getBoard();
    const Position from = getPosition();
    const int dist = board.getWidth() / 2 - 2;
    const int corner = dir < 0 ? 0 : board.getWidth() - 1;
    const Side enemy = opposite(getSide());

    // The corner must hold an unmoved rook of the king's own side.
    const Piece* rook = board.getPiece(Position(corner, from.y));
    if (!rook || rook->kind() != PieceKind::ROOK || rook->getSide() != getSide() || rook->moved())
        return std::nullopt;
    for (int x = from.x + dir; x != corner; x += dir) {
        if (!board.isEmpty(Position(x, from.y)))
            return std::nullopt;
    }
    // The king may not castle out of check, across an attacked square or into one.
    for (int step = 1; step <= dist; ++step) {
        if (board.isAttacked(Position(from, dir * step, 0), enemy))
            return std::nullopt;
    }
    if (!inCheck)
        inCheck = board.isAttacked(from, enemy);
    if (*inCheck)
        return std::nullopt;

    const Position kingTo(from, dir * dist, 0);
    Move castling(from, kingTo);
    castling.setNext(Move(Position(corner, from.y), Position(kingTo, -dir, 0)));
    return castling;
}

} // namespace chess
