#pragma once

#include <random>

#include "ai/strong/Level.h"
#include "ai/strong/StrongSearch.h"
#include "protocols/Brain.h"
#include "protocols/MinimaxBrain.h"

namespace chess::protocols {

// The computer player at a chosen strength: the classic player (level Standard, the default,
// through MinimaxBrain with all its options) or the strong search at Easy, Medium, Hard or
// Strongest. The level comes from the Level option, or from the UCI conventions: Skill Level
// (0 to 20) picks a strong level, and UCI_LimitStrength with UCI_Elo maps a rating onto one.
// Threads serve both players; Hash sizes the strong search's table.
class LevelBrain : public Brain
{
public:
    static constexpr int MAX_HASH = 4096; // megabytes
    static constexpr int MIN_ELO = 600;
    static constexpr int MAX_ELO = 2400;

    LevelBrain();

    std::vector<EngineOption> options() const override;
    std::optional<std::string> setOption(std::string_view name, std::string_view value) override;
    void newGame() override;
    SearchResult search(std::unique_ptr<Board> board, Side side, const SearchLimits& limits,
        std::stop_token stop, const Progress& progress) override;

    // The level the next search plays at.
    ai::strong::Level level() const;

private:
    MinimaxBrain m_standard;
    ai::strong::StrongSearch m_strong;
    ai::strong::Level m_level = ai::strong::Level::STANDARD;
    int m_skill = 20;
    bool m_limitStrength = false;
    int m_elo = MAX_ELO;
    int m_hash = 64;
    std::mt19937_64 m_random;
};

} // namespace chess::protocols
