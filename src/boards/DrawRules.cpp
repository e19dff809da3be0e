#include "boards/DrawRules.h"

#include <vector>

#include "boards/PositionKey.h"

namespace chess {

namespace {

    constexpr int FIFTY_MOVE_PLIES = 100;

} // namespace

bool insufficientMaterial(const Board& board)
{
    int minors = 0;
    int knights = 0;
    int bishopColours = 0; // bit 0: a bishop on a dark square, bit 1: on a light one
    for (int y = 0; y < board.getHeight(); ++y) {
        for (int x = 0; x < board.getWidth(); ++x) {
            const Piece* p = board.getPiece(Position(x, y));
            if (!p)
                continue;
            switch (p->kind()) {
            case PieceKind::KING:
                break;
            case PieceKind::BISHOP:
                ++minors;
                bishopColours |= (x + y) % 2 == 0 ? 1 : 2;
                break;
            case PieceKind::KNIGHT:
                ++minors;
                ++knights;
                break;
            default:
                return false;
            }
        }
    }
    // A lone minor piece cannot mate; bishops all on one colour cannot either, whoever owns them.
    return minors <= 1 || (knights == 0 && bishopColours != 3);
}

bool cannotEverMate(const Board& board, Side side)
{
    bool bareKing = true;
    board.forEachPiece(side, [&](const Piece& piece) {
        if (piece.kind() != PieceKind::KING)
            bareKing = false;
    });
    return bareKing || insufficientMaterial(board);
}

int repetitions(const Board& board)
{
    const int reversible = std::min(halfmoveClock(board), board.moveCount());
    // A repetition needs at least four plies since the position was last seen.
    if (reversible < 4)
        return 1;
    const std::uint64_t now = positionKey(board);
    const std::unique_ptr<Board> walk = board.copy();
    int seen = 1;
    for (int ply = 1; ply <= reversible; ++ply) {
        walk->undo();
        // Only positions with the same side to move can be the same.
        if (ply % 2 == 0 && positionKey(*walk) == now)
            ++seen;
    }
    return seen;
}

std::optional<Outcome::Reason> drawReason(const Board& board)
{
    if (repetitions(board) >= 3)
        return Outcome::Reason::THREEFOLD_REPETITION;
    if (halfmoveClock(board) >= FIFTY_MOVE_PLIES)
        return Outcome::Reason::FIFTY_MOVE_RULE;
    if (insufficientMaterial(board))
        return Outcome::Reason::INSUFFICIENT_MATERIAL;
    return std::nullopt;
}

std::optional<Outcome> gameOutcome(Board& board, bool drawRules)
{
    const Side side = board.sideToMove();
    if (board.checkmate(side))
        return Outcome { Outcome::Reason::CHECKMATE, Piece::opposite(side) };
    if (board.stalemate(side))
        return Outcome { Outcome::Reason::STALEMATE, std::nullopt };
    if (drawRules) {
        if (const std::optional<Outcome::Reason> draw = drawReason(board))
            return Outcome { *draw, std::nullopt };
    }
    return std::nullopt;
}

} // namespace chess
