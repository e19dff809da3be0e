#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ai/strong/StrongSearch.h"

namespace chess::ai::strong {

// The computer player's levels. STANDARD is the classic player (Minimax); the four others
// are the strong search held back by time, depth, a node cap and a random margin, the way
// engines implement skill levels.
enum class Level
{
    STANDARD,
    EASY,
    MEDIUM,
    HARD,
    STRONGEST
};

struct LevelSettings
{
    Level level;
    std::string_view name; // as the window and the protocols show it
    int millis; // time per move when no clock says otherwise
    int depth; // 0: unbounded
    std::uint64_t nodes; // 0: unbounded
    int margin; // centipawns
    int elo; // the rating UCI_Elo maps onto this level (rough, for ordering)
};

// The lower levels are held back by nodes, so they play alike on a fast and on a loaded
// machine; their time is only a ceiling.
inline constexpr std::array<LevelSettings, 5> LEVELS = { {
    { Level::STANDARD, "Standard", 0, 0, 0, 0, 900 },
    { Level::EASY, "Easy", 1000, 2, 400, 150, 700 },
    { Level::MEDIUM, "Medium", 2000, 0, 6000, 40, 1300 },
    { Level::HARD, "Hard", 3000, 0, 80000, 12, 1800 },
    { Level::STRONGEST, "Strongest", 3000, 0, 0, 0, 2300 },
} };

const LevelSettings& settingsOf(Level level);
// By name, ignoring case; absent for an unknown name.
std::optional<Level> levelFromName(std::string_view name);
// The highest level whose rating is at most `elo` (the lowest level below every rating).
Level levelForElo(int elo);
// The limits of a move at `level` on its own time per move.
Limits levelLimits(Level level, std::uint64_t seed);
// Tightens `limits` (already holding a clock's time) to what `level` allows.
void applyLevel(Limits& limits, Level level, std::uint64_t seed);

} // namespace chess::ai::strong
