#include "protocols/Moves.h"

#include "boards/DrawRules.h"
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
    const std::optional<Outcome> outcome = gameOutcome(board);
    if (!outcome)
        return std::nullopt;
    // The reasons as xboard hosts read a claim: they look for "mate", "stalemate", "repetition",
    // "fifty" and "material" in the comment.
    std::string reason;
    switch (outcome->reason) {
    case Outcome::Reason::CHECKMATE:
        reason = outcome->winner == Side::WHITE ? "White mates" : "Black mates";
        break;
    case Outcome::Reason::STALEMATE:
        reason = "Stalemate";
        break;
    case Outcome::Reason::THREEFOLD_REPETITION:
        reason = "Draw by repetition";
        break;
    case Outcome::Reason::FIFTY_MOVE_RULE:
        reason = "Draw by fifty-move rule";
        break;
    case Outcome::Reason::INSUFFICIENT_MATERIAL:
        reason = "Draw by insufficient material";
        break;
    case Outcome::Reason::TIME_FORFEIT: // decided by a clock or a player, never by the board
    case Outcome::Reason::TIMEOUT_VS_INSUFFICIENT:
    case Outcome::Reason::RESIGNATION:
    case Outcome::Reason::AGREEMENT:
    case Outcome::Reason::FORFEIT:
        reason = std::string(outcome->ruleText());
        break;
    }
    return GameEnd { std::string(outcome->resultToken()), reason };
}

int xboardScore(const Score& score)
{
    if (!score.isMate())
        return score.centipawns();
    const int moves = score.mateMoves();
    return moves > 0 ? XBOARD_MATE + moves : -XBOARD_MATE + moves;
}

} // namespace chess::protocols
