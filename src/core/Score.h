#pragma once

#include <algorithm>
#include <string>

namespace chess {

// What a search makes of a position for the side to move: whole centipawns, or a forced mate
// counted in moves. The protocols write it in their own forms ("score mate 3", xboard's
// 100003), so a mate reaches a GUI as a mate and never as a large number of pawns.
class Score
{
public:
    // Centipawns are kept within this bound, well apart from any protocol's mate values.
    static constexpr int MAX_CENTIPAWNS = 30'000;

    constexpr Score() = default;
    static constexpr Score cp(int centipawns)
    {
        return Score(false, std::clamp(centipawns, -MAX_CENTIPAWNS, MAX_CENTIPAWNS));
    }
    // The side to move mates with its `moves`th move when positive, is mated after -`moves` of
    // its moves when negative, and is mated already at 0.
    static constexpr Score mate(int moves) { return Score(true, moves); }

    constexpr bool isMate() const { return m_mate; }
    // Without a mate: the centipawns. With one: 0.
    constexpr int centipawns() const { return m_mate ? 0 : m_value; }
    // With a mate: its moves, signed as for mate(). Without one: 0.
    constexpr int mateMoves() const { return m_mate ? m_value : 0; }

    // "cp 25" or "mate -3", as UCI writes a score after "score".
    std::string text() const { return (m_mate ? "mate " : "cp ") + std::to_string(m_value); }

    constexpr bool operator==(const Score&) const = default;

private:
    constexpr Score(bool mate, int value)
        : m_mate(mate)
        , m_value(value)
    {}

    bool m_mate = false;
    int m_value = 0;
};

} // namespace chess
