/*
 * Decides whether a computer player takes a draw offer by asking its own evaluation about the
 * current position, seen from the side it plays.
 */
#include "ai/strong/DrawOffer.h"

#include <optional>

#include "ai/Evaluation.h"
#include "ai/Minimax.h"
#include "ai/strong/Evaluator.h"
#include "ai/strong/SearchBoard.h"
#include "ai/strong/StrongPlayer.h"

namespace chess::ai::strong {

std::optional<int> strongScore(Board& board, Side side)
{
    const Side toMove = board.sideToMove();
    const std::optional<SearchBoard> root = SearchBoard::from(board, toMove);
    // A board the compact search board cannot hold (size, piece count, one king per side) gives no
    // score, and acceptsDraw then declines.
    if (!root)
        return std::nullopt;
    const int score = evaluate(*root); // for the side to move
    // The strong evaluation scores for the side to move, so the other side's view is its negation.
    return toMove == side ? score : -score;
}

bool acceptsDraw(const Player& player, Board& board, Side side)
{
    if (const auto* classic = dynamic_cast<const Minimax*>(&player)) {
        const Evaluation evaluation(classic->getValues(), classic->getWeights(), side);
        return evaluation.valuate(board) <= 0.0;
    }
    if (dynamic_cast<const StrongPlayer*>(&player)) {
        const std::optional<int> score = strongScore(board, side);
        return score && *score <= DRAW_ACCEPT_CENTIPAWNS;
    }
    return false;
}

} // namespace chess::ai::strong
