#include "boards/PositionKey.h"

#include <array>

namespace chess {

namespace {

    bool unmoved(const Board& board, Position pos, PieceKind kind, Side side)
    {
        const Piece* p = board.inRange(pos) ? board.getPiece(pos) : nullptr;
        return p && p->kind() == kind && p->getSide() == side && !p->moved();
    }

    // An en passant capture: a relocate onto an empty square and the removal of the pawn
    // passed by, and nothing more (a promotion has a third link).
    bool isEnPassant(const Move& move)
    {
        const Move* next = move.getNext();
        return next && next->isRemove() && !next->getNext();
    }

    // Whether the position could allow an en passant capture at all, before the cost of a
    // legality trial: the set-up square with no history, or a double step just made.
    bool passantCandidate(const Board& board)
    {
        const Move* last = board.last();
        if (!last)
            return board.setupEnPassant().has_value();
        if (!last->isRelocate() || last->getNext())
            return false;
        const Position o = *last->getOrigin();
        const Position t = *last->getDest();
        const Piece* mover = board.getPiece(t);
        return o.x == t.x && (o.y - t.y == 2 || t.y - o.y == 2) && mover
            && mover->kind() == PieceKind::PAWN;
    }

} // namespace

unsigned castlingRights(const Board& board)
{
    unsigned rights = 0;
    const int width = board.getWidth();
    struct Home
    {
        Side side;
        int row;
        unsigned kingSide;
        unsigned queenSide;
    };
    const std::array<Home, 2> homes = { { { Side::WHITE, 0, WHITE_KING_SIDE, WHITE_QUEEN_SIDE },
        { Side::BLACK, board.getHeight() - 1, BLACK_KING_SIDE, BLACK_QUEEN_SIDE } } };
    for (const Home& home : homes) {
        if (!unmoved(board, Position(width / 2, home.row), PieceKind::KING, home.side))
            continue;
        if (unmoved(board, Position(width - 1, home.row), PieceKind::ROOK, home.side))
            rights |= home.kingSide;
        if (unmoved(board, Position(0, home.row), PieceKind::ROOK, home.side))
            rights |= home.queenSide;
    }
    return rights;
}

std::optional<Position> enPassantSquare(const Board& board)
{
    if (!passantCandidate(board))
        return std::nullopt;
    // The legality of the capture needs trials, which change a board: use a private copy.
    const std::unique_ptr<Board> trial = board.copy();
    const MoveList legal = trial->allMoves(trial->sideToMove(), true);
    for (const Move& move : legal) {
        if (isEnPassant(move))
            return move.getDest();
    }
    return std::nullopt;
}

int halfmoveClock(const Board& board)
{
    auto irreversible = [](const Board& b) {
        const Move& last = *b.last();
        for (const Move* link = &last; link; link = link->getNext()) {
            if (link->getCaptured() || link->isCreate())
                return true;
        }
        // The mover of the newest move stands on its destination.
        const Piece* mover = b.getPiece(*last.getDest());
        return mover && mover->kind() == PieceKind::PAWN;
    };
    if (board.moveCount() == 0)
        return board.setup()->halfmoveClock;
    if (irreversible(board))
        return 0;
    // Older movers have moved on since: take the moves back one by one on a copy.
    const std::unique_ptr<Board> walk = board.copy();
    int plies = 0;
    while (walk->moveCount() > 0 && !irreversible(*walk)) {
        walk->undo();
        ++plies;
    }
    return walk->moveCount() > 0 ? plies : plies + walk->setup()->halfmoveClock;
}

std::uint64_t positionKey(const Board& board)
{
    std::uint64_t key = board.hash();
    if (board.sideToMove() == Side::BLACK)
        key ^= zobrist::BLACK_TO_MOVE;
    const unsigned rights = castlingRights(board);
    for (std::size_t i = 0; i < zobrist::CASTLING.size(); ++i) {
        if (rights & (1U << i))
            key ^= zobrist::CASTLING[i];
    }
    if (const std::optional<Position> passant = enPassantSquare(board))
        key ^= zobrist::enPassantKey(passant->x);
    return key;
}

} // namespace chess
