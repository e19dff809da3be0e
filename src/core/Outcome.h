#pragma once

#include <optional>
#include <string_view>

#include "core/Piece.h"

namespace chess {

// How a finished game ended: who won (nobody in a draw) and why. The texts for people and for
// files are made here, in one place.
struct Outcome
{
    enum class Reason
    {
        CHECKMATE,
        STALEMATE,
        THREEFOLD_REPETITION,
        FIFTY_MOVE_RULE,
        INSUFFICIENT_MATERIAL,
        FORFEIT, // the loser broke off: an engine that crashed, hung or moved illegally
        TIME_FORFEIT, // the loser's time ran out
        TIMEOUT_VS_INSUFFICIENT, // time ran out, but the other side could never mate: a draw
        RESIGNATION, // the loser resigned
        AGREEMENT // a draw offered and accepted
    };

    Reason reason = Reason::CHECKMATE;
    std::optional<Side> winner;

    bool operator==(const Outcome&) const = default;

    // The status bar's text: "White wins by checkmate.", "Black wins by checkmate.", "Stalemate!",
    // "Draw by threefold repetition.", "Draw by the fifty-move rule.",
    // "Draw by insufficient material.", "White wins on time.", "Black wins on time.",
    // "Draw: time ran out, but the other side cannot mate.", "White resigns. Black wins.",
    // "Black resigns. White wins.", "Draw by agreement.", "White wins by forfeit.",
    // "Black wins by forfeit.".
    std::string_view statusText() const;
    // The PGN result token: "1-0", "0-1" or "1/2-1/2".
    std::string_view resultToken() const;
    // What the rules say, for tools: "checkmate", "stalemate", "draw: threefold repetition",
    // "draw: fifty-move rule", "draw: insufficient material", "time forfeit",
    // "draw: time forfeit against insufficient material", "resignation", "draw: agreement",
    // "forfeit".
    std::string_view ruleText() const;
};

} // namespace chess
