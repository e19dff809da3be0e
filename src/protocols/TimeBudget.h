#pragma once

#include <chrono>
#include <optional>

namespace chess::protocols {

// What the host told us about the clock for this move.
struct ClockState
{
    std::optional<std::chrono::milliseconds> remaining; // on the engine's own clock
    std::chrono::milliseconds increment {};
    std::optional<int> movesToGo; // until the next time control; absent for a whole game
    std::optional<std::chrono::milliseconds> moveTime; // a fixed time for this move
};

// How long after receiving the command the search is stopped. It leaves room for the brain to
// answer a stop (it may take STOP_LATENCY) and for a loaded machine and the host's own lag
// (RESERVE stays on the clock), so the engine never loses on time; absent when the clock sets
// no limit.
std::optional<std::chrono::milliseconds> thinkingTime(const ClockState& clock);

inline constexpr std::chrono::milliseconds STOP_LATENCY { 50 };
inline constexpr std::chrono::milliseconds RESERVE { 150 };
// A game without a moves-to-go count is budgeted as if this many moves remained.
inline constexpr int EXPECTED_MOVES = 30;

} // namespace chess::protocols
