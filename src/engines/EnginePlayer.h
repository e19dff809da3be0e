#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/Player.h"
#include "engines/EngineClient.h"

namespace chess::engines {

// An engine program as one side of a game. Each turn it tells the engine the position and
// waits for its move, on the thread that activated it (the game's turn thread), never longer
// than the search's time and the grace period. A move that is not legal, a crash, no answer
// in time, garbage or a resignation ends the game by forfeit, with a status text that names
// the engine and what it did.
//
// Owns its client: the engine is quit (and, failing that, terminated) when the player goes.
// Threads: setActive on the turn thread, one turn at a time; stop() from any thread ends the
// turn's search without an answer; the limits change between turns only.
class EnginePlayer : public Player
{
public:
    // The limits of a search by `side` on `board`: a window with clocks reads them here.
    using LimitsSource = std::function<SearchLimits(const Board& board, Side side)>;

    EnginePlayer(std::unique_ptr<EngineClient> client, SearchLimits limits);
    ~EnginePlayer() override;
    EnginePlayer(const EnginePlayer&) = delete;
    EnginePlayer& operator=(const EnginePlayer&) = delete;

    void setActive(std::unique_ptr<Board> board, Side side, TurnId turn) override;
    void setGame(Game* game) override
    {
        m_game = game;
        m_newGameOwed = true;
    }
    void setBoard(Board& /*board*/) override {}
    void stop() override;

    // Between turns only.
    void setLimitsSource(LimitsSource source) { m_limitsSource = std::move(source); }
    // The engine's own name, which saved games give it too.
    std::string name() const override { return m_client->info().name; }
    // The engine's process, for tests that check it is gone.
    pid_t pid() const { return m_client->pid(); }

private:
    const std::unique_ptr<EngineClient> m_client;
    const SearchLimits m_limits;
    LimitsSource m_limitsSource;
    // Set for a new game while a turn of the last one may still be winding down.
    std::atomic<Game*> m_game { nullptr };
    std::atomic<bool> m_newGameOwed { false }; // the engine is yet to hear of the game
    std::mutex m_turnMutex; // held for a whole turn: the client serves one caller at a time
};

} // namespace chess::engines
