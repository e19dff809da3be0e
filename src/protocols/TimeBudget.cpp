#include "protocols/TimeBudget.h"

#include <algorithm>

namespace chess::protocols {

std::optional<std::chrono::milliseconds> thinkingTime(const ClockState& clock)
{
    using std::chrono::milliseconds;
    constexpr milliseconds MIN_THINK { 5 };
    std::optional<milliseconds> budget;
    if (clock.remaining) {
        const milliseconds usable = std::max(*clock.remaining - RESERVE, milliseconds(0));
        const int moves = std::clamp(clock.movesToGo.value_or(EXPECTED_MOVES), 1, EXPECTED_MOVES);
        // The increment arrives after the move, so only most of it is counted on; never more
        // than three quarters of what is left, whatever the count of moves says.
        budget = std::min(usable / moves + clock.increment * 3 / 4, usable * 3 / 4);
    }
    if (clock.moveTime)
        budget = budget ? std::min(*budget, *clock.moveTime) : *clock.moveTime;
    if (!budget)
        return std::nullopt;
    return std::max(*budget - STOP_LATENCY, MIN_THINK);
}

} // namespace chess::protocols
