#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <stop_token>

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
// given. While it thinks the status bar shows "Thinking (LEVEL) ..." and the bar fills with the
// positions searched (the levels held back by a node cap) or the time used (Strongest). The
// transposition table lives as long as the player, so later turns reuse earlier work.
//
// Threads: setActive runs on the game's turn thread; one turn at a time (a lock keeps a stale
// activation from overlapping the next). stop() may come from any thread and ends the turn
// being searched within a few milliseconds; so does the game's undo or end, which overtakes the
// turn. The settings change between turns only.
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
    void stop() override;

    // One turn without a game. A stop requested on `stopToken` during the turn stops it as
    // stop() would, and the move is the best found so far; one requested before the turn
    // begins leaves it without a move.
    Result think(std::unique_ptr<Board> board, Side side, std::stop_token stopToken = {});

    // Between turns only: makes the level's random choices repeatable.
    void setSeed(std::uint64_t seed) { m_random.seed(seed); }
    Level level() const { return m_level; }
    // "Computer (Hard)": the level beside the classic player's plain "Computer".
    std::string name() const override;
    // A ceiling on the time of each turn from now on, from the player's clock; any thread.
    // Nothing: the level's own limits alone.
    void setTimeBudget(std::optional<std::int64_t> millis)
    {
        m_timeBudget.store(millis.value_or(-1));
    }

private:
    Result playTurn(std::unique_ptr<Board> board, Side side, std::optional<TurnId> turn,
        std::stop_token stopToken);
    // False once stop() was called during the turn or the game has moved past it.
    bool isWanted(std::optional<TurnId> turn) const;

    StatusDisplay* const m_progress;
    const Level m_level;
    Game* m_game = nullptr;
    std::mt19937_64 m_random;
    std::mutex m_turnMutex; // held for a whole turn
    StrongSearch m_search;
    // Raised by stop(); lowered when a turn begins, before it asks whether it is still wanted,
    // so a stop that comes before the search has started is not lost.
    std::atomic<bool> m_stop { false };
    std::atomic<std::int64_t> m_timeBudget { -1 }; // milliseconds; -1 for none
};

} // namespace chess::ai::strong
