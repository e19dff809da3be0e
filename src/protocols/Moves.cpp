#include "protocols/Moves.h"

#include <cmath>

#include "boards/Notation.h"

namespace chess::protocols {

std::optional<Move> readMove(Board& board, std::string_view text)
{
    // A move is at most two squares of a letter and two digits, and a piece letter.
    if (text.size() < 4 || text.size() > 7)
        return std::nullopt;
    return findLegalMove(board, text);
}

std::string writeMove(const Move& move)
{
    return moveText(move);
}

std::optional<GameEnd> gameEnd(Board& board)
{
    const Side side = sideToMove(board);
    if (board.checkmate(side)) {
        return side == Side::WHITE ? GameEnd { "0-1", "Black mates" }
                                   : GameEnd { "1-0", "White mates" };
    }
    if (board.stalemate(side))
        return GameEnd { "1/2-1/2", "Stalemate" };
    return std::nullopt;
}

int centipawns(double pawns)
{
    const double cp = std::round(pawns * 100.0);
    if (std::isnan(cp))
        return 0;
    if (cp >= INFINITE_CENTIPAWNS)
        return INFINITE_CENTIPAWNS;
    if (cp <= -INFINITE_CENTIPAWNS)
        return -INFINITE_CENTIPAWNS;
    return static_cast<int>(cp);
}

} // namespace chess::protocols
