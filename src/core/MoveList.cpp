/*
 * Fills a move list for its bound board. Each add method first tests the destination square, then,
 * with checking on, tries the move on that board and leaves it out if the mover's king ends up in
 * check. The return values tell a generator stepping along a line whether to keep looking beyond
 * that square.
 */
#include "core/MoveList.h"

#include "core/Board.h"

namespace chess {

bool MoveList::causesCheck(const Move& move)
{
    if (!m_check)
        return false;
    Board& board = *m_board;
    // The origin must hold a piece; its side is read before the trial, which empties the origin
    // square.
    const Side side = board.getPiece(*move.getOrigin())->getSide();
    // A painter of a shared board must see it before or after the trial, never inside it, and
    // is not told of it.
    auto guard = board.guardTransaction();
    // trialMove and trialUndo must stay paired under the guard, or the board is left changed.
    board.trialMove(move);
    const bool inCheck = board.check(side);
    board.trialUndo();
    return inCheck;
}

bool MoveList::addMove(Move move)
{
    if (!m_board->isFree(*move.getDest()))
        return false;
    // An illegal move onto an open square still returns true, so a sliding generator goes on past
    // it.
    if (causesCheck(move))
        return true;
    m_moves.push_back(std::move(move));
    return true;
}

bool MoveList::addCapture(Move move)
{
    const Side side = m_board->getPiece(*move.getOrigin())->getSide();
    // Passing the side lets an enemy piece count as free, which is what makes a capture possible.
    if (!m_board->isFree(*move.getDest(), side))
        return false;
    if (causesCheck(move))
        return true;
    m_moves.push_back(std::move(move));
    return true;
}

bool MoveList::addCaptureOnly(Move move)
{
    const Side side = m_board->getPiece(*move.getOrigin())->getSide();
    const Position dest = *move.getDest();
    if (!m_board->isFree(dest, side))
        return false;
    // Free for this side but empty is a quiet move, not a capture.
    if (m_board->isEmpty(dest))
        return false;
    // Unlike the other two, an illegal capture returns false, because here the result means
    // "appended".
    if (causesCheck(move))
        return false;
    m_moves.push_back(std::move(move));
    return true;
}

void MoveList::addAll(const MoveList& other)
{
    m_moves.insert(m_moves.end(), other.m_moves.begin(), other.m_moves.end());
}

bool MoveList::containsDest(Position pos) const
{
    return getMoveByDest(pos) != nullptr;
}

const Move* MoveList::getMoveByDest(Position dest) const
{
    for (const Move& move : m_moves) {
        if (move.getDest() == dest)
            return &move;
    }
    return nullptr;
}

std::optional<Move> MoveList::pop()
{
    if (m_moves.empty())
        return std::nullopt;
    // Moving the last move out avoids copying its chain before the slot is dropped.
    std::optional<Move> last(std::move(m_moves.back()));
    m_moves.pop_back();
    return last;
}

} // namespace chess
