#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include "ai/strong/Level.h"
#include "ai/strong/StrongSearch.h"
#include "core/Move.h"
#include "core/Player.h"

namespace chess {
class StatusDisplay;
}

namespace chess::ai::strong {

// The computer player at one of the strong levels: each turn it converts its board copy into
// a SearchBoard and runs the strong search within the level's limits, with every worker it is
// given. While it thinks the status bar shows the level and the bar fills with the time used.
// The transposition table lives as long as the player, so later turns reuse earlier work.
//
// Threads: setActive runs on the game's turn thread; one turn at a time (a lock keeps a stale
// activation from overlapping the next). The settings change between turns only.
class StrongPlayer : public Player
{
public:
    struct Result
    {
        std::optional<Move> move;
        SearchInfo info;
    };

    // `statusBar` may be null and must outlive the player. `threads` 0 means one per processor.
    StrongPlayer(StatusDisplay* statusBar, Level level, int threads = 0);

    void setActive(std::unique_ptr<Board> board, Side side, TurnId turn) override;
    void setGame(Game* game) override;
    void setBoard(Board& board) override;
    void stop() override { m_search.stop(); }

    // One turn without a game.
    Result think(std::unique_ptr<Board> board, Side side);

    // Between turns only: makes the level's random choices repeatable.
    void setSeed(std::uint64_t seed) { m_random.seed(seed); }
    Level level() const { return m_level; }

private:
    Result playTurn(std::unique_ptr<Board> board, Side side, std::optional<TurnId> turn);

    StatusDisplay* const m_progress;
    const Level m_level;
    Game* m_game = nullptr;
    std::mt19937_64 m_random;
    std::mutex m_turnMutex; // held for a whole turn
    StrongSearch m_search;
    std::unique_ptr<Board> m_shown; // the last turn's board, kept while the game may paint it
};

} // namespace chess::ai::strong
