/*
 * Turns an outcome into text. statusText is the sentence a display shows, resultToken the score
 * written as 1-0, 0-1 or 1/2-1/2, and ruleText a short lowercase name of what decided the game.
 * Both switches name every reason listed here, and anything else yields an empty view. Every
 * returned view points at a string literal, so it stays valid after the outcome is gone.
 */
#include "core/Outcome.h"

namespace chess {

std::string_view Outcome::statusText() const
{
    switch (reason) {
    case Reason::CHECKMATE:
        // Only a Black winner reads as Black; any other winner value, none included, reads as
        // White.
        return winner == Side::BLACK ? "Black wins by checkmate." : "White wins by checkmate.";
    case Reason::STALEMATE:
        return "Stalemate!";
    case Reason::THREEFOLD_REPETITION:
        return "Draw by threefold repetition.";
    case Reason::FIFTY_MOVE_RULE:
        return "Draw by the fifty-move rule.";
    case Reason::INSUFFICIENT_MATERIAL:
        return "Draw by insufficient material.";
    case Reason::FORFEIT:
        return winner == Side::BLACK ? "Black wins by forfeit." : "White wins by forfeit.";
    case Reason::TIME_FORFEIT:
        return winner == Side::BLACK ? "Black wins on time." : "White wins on time.";
    case Reason::TIMEOUT_VS_INSUFFICIENT:
        return "Draw: time ran out, but the other side cannot mate.";
    case Reason::RESIGNATION:
        // The resigning side is the loser, so a Black winner means White resigned.
        return winner == Side::BLACK ? "White resigns. Black wins." : "Black resigns. White wins.";
    case Reason::AGREEMENT:
        return "Draw by agreement.";
    }
    return "";
}

std::string_view Outcome::resultToken() const
{
    // Any outcome without a winner scores as a draw, whatever its reason.
    if (!winner)
        return "1/2-1/2";
    // A winner that is not White scores as a Black win.
    return *winner == Side::WHITE ? "1-0" : "0-1";
}

std::string_view Outcome::ruleText() const
{
    switch (reason) {
    case Reason::CHECKMATE:
        return "checkmate";
    case Reason::STALEMATE:
        return "stalemate";
    case Reason::THREEFOLD_REPETITION:
        return "draw: threefold repetition";
    case Reason::FIFTY_MOVE_RULE:
        return "draw: fifty-move rule";
    case Reason::INSUFFICIENT_MATERIAL:
        return "draw: insufficient material";
    case Reason::FORFEIT:
        return "forfeit";
    case Reason::TIME_FORFEIT:
        return "time forfeit";
    case Reason::TIMEOUT_VS_INSUFFICIENT:
        return "draw: time forfeit against insufficient material";
    case Reason::RESIGNATION:
        return "resignation";
    case Reason::AGREEMENT:
        return "draw: agreement";
    }
    return "";
}

} // namespace chess
