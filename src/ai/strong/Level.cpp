/*
 * Looks levels up by name and by rating and turns a level into search limits, either from its own
 * time per move or by tightening limits a clock already set.
 */
#include "ai/strong/Level.h"

#include <algorithm>
#include <cctype>

namespace chess::ai::strong {

const LevelSettings& settingsOf(Level level)
{
    // Indexes LEVELS by the enum's value, so the table rows must follow the enum's order.
    return LEVELS[static_cast<std::size_t>(level)];
}

std::optional<Level> levelFromName(std::string_view name)
{
    for (const LevelSettings& s : LEVELS) {
        if (std::equal(s.name.begin(), s.name.end(), name.begin(), name.end(),
                [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a))
                        == std::tolower(static_cast<unsigned char>(b));
                }))
            return s.level;
    }
    return std::nullopt;
}

Level levelForElo(int elo)
{
    Level best = Level::EASY;
    for (const LevelSettings& s : LEVELS) {
        // Keeps the last qualifying row; with ratings rising down the table that is the highest:
        // 1500 gives Medium, and 500 none, so Easy.
        if (s.level != Level::STANDARD && s.elo <= elo)
            best = s.level;
    }
    return best;
}

Limits levelLimits(Level level, std::uint64_t seed)
{
    Limits limits;
    const LevelSettings& s = settingsOf(level);
    // Stopping at a ceiling, never early for the time: the node cap is the level.
    limits.softMillis = s.nodes != 0 ? 2 * s.millis : s.millis;
    limits.hardMillis = s.millis * 2;
    applyLevel(limits, level, seed);
    return limits;
}

void applyLevel(Limits& limits, Level level, std::uint64_t seed)
{
    const LevelSettings& s = settingsOf(level);
    auto tighten = [](auto& bound, auto cap) {
        // A cap of 0 leaves the bound alone; a bound of 0, unbounded, takes any cap.
        if (cap != 0 && (bound == 0 || bound > cap))
            bound = cap;
    };
    tighten(limits.depth, s.depth);
    tighten(limits.nodes, s.nodes);
    // The lower levels also keep to their own pace on a long clock.
    if (s.nodes != 0) {
        tighten(limits.softMillis, static_cast<std::int64_t>(s.millis) * 2);
        tighten(limits.hardMillis, static_cast<std::int64_t>(s.millis) * 2);
    }
    limits.margin = s.margin;
    limits.seed = seed;
}

} // namespace chess::ai::strong
