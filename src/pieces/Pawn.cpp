#include "pieces/Pawn.h"

#include "core/Board.h"
#include "core/MoveList.h"

namespace chess {

int Pawn::upgradeRow() const
{
    return getSide() == Side::BLACK ? 0 : getBoard()->getHeight() - 1;
}

void Pawn::addUpgrade(Move& move, PieceKind kind) const
{
    const Position dest = *move.getDest();
    Move removal = Move::remove(dest);
    removal.setNext(Move::create(dest, kind, getSide()));
    move.setNext(std::move(removal));
}

bool Pawn::addPromotions(MoveList& list, const Move& move, bool capture) const
{
    bool added = false;
    for (const PieceKind kind : getBoard()->promotionKinds()) {
        Move promotion = move;
        addUpgrade(promotion, kind);
        added = capture ? list.addCaptureOnly(std::move(promotion))
                        : list.addMove(std::move(promotion));
        if (!added && !capture)
            break; // the square ahead is taken: no promotion there at all
    }
    return added;
}

void Pawn::addMoves(MoveList& list)
{
    const Board& board = *getBoard();
    const Position from = getPosition();
    const int d = direction();

    Move first(from, Position(from, 0, d));
    // addMove answers true whenever the square ahead is free, even if the single advance was
    // left out for check: the double advance may still block a check.
    if (first.getDest()->y == upgradeRow()) {
        addPromotions(list, first, false);
    } else if (list.addMove(std::move(first)) && !moved()) {
        list.addMove(Move(from, Position(from, 0, 2 * d)));
    }

    for (const int dx : { -1, 1 }) {
        Move capture(from, Position(from, dx, d));
        if (capture.getDest()->y == upgradeRow())
            addPromotions(list, capture, true);
        else
            list.addCaptureOnly(std::move(capture));
    }

    // En passant: only right after a double advance that landed beside this pawn, or on the
    // first move of a set-up position that names the square passed over.
    const Move* last = board.last();
    if (!last) {
        addSetupPassant(list);
        return;
    }
    if (!last->getDest() || !last->getOrigin())
        return;
    const Position o = *last->getOrigin();
    const Position t = *last->getDest();
    auto passedBy = [&](Position beside) {
        if (t != beside || o.x != t.x || o.y != t.y + 2 * d)
            return false;
        const Piece* p = board.getPiece(beside);
        return p && p->kind() == PieceKind::PAWN;
    };
    for (const int dx : { -1, 1 }) {
        const Position beside(from, dx, 0);
        if (passedBy(beside)) {
            Move passant(from, Position(from, dx, d));
            passant.setNext(Move::remove(beside));
            list.addMove(std::move(passant));
            return;
        }
    }
}

void Pawn::addSetupPassant(MoveList& list) const
{
    const Board& board = *getBoard();
    const std::optional<Position> passed = board.setupEnPassant();
    if (!passed || board.sideToMove() != getSide())
        return;
    const Position from = getPosition();
    const int d = direction();
    for (const int dx : { -1, 1 }) {
        const Position beside(from, dx, 0);
        if (Position(from, dx, d) != *passed || !board.inRange(beside))
            continue;
        const Piece* p = board.getPiece(beside);
        if (p && p->kind() == PieceKind::PAWN && p->getSide() != getSide()
            && board.isEmpty(*passed)) {
            Move passant(from, *passed);
            passant.setNext(Move::remove(beside));
            list.addMove(std::move(passant));
            return;
        }
    }
}

} // namespace chess
