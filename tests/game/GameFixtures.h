#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "Diagram.h"
#include "ai/Minimax.h"
#include "boards/Notation.h"
#include "core/Game.h"
#include "core/GameListener.h"

namespace chess::test {

// Waits for a game to stop and ends it after a number of moves (without undo: after as many
// listener calls), as the tuning run does.
class StopWatcher : public GameListener
{
public:
    explicit StopWatcher(int maxMoves = 1000000)
        : m_maxMoves(maxMoves)
    {}

    void gameEvent(Game& game) override
    {
        // Counts its own calls (one at begin, one per move) rather than reading the board, which
        // an undo on another thread may be changing meanwhile.
        bool cap = false;
        {
            std::lock_guard lock(m_mutex);
            cap = ++m_events > m_maxMoves;
        }
        if (cap && !game.isDone())
            game.end();
        if (game.isDone()) {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            m_changed.notify_all();
        }
    }

    void waitUntilStopped()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped; });
    }

    int events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    const int m_maxMoves;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopped = false;
    int m_events = 0;
};

// The board's history, replayed move by move as legal moves into a fresh board, gives the
// board's own position: no move was applied out of turn or onto the wrong position.
inline ::testing::AssertionResult historyAgrees(const Board& board)
{
    std::string line;
    for (const Move& move : board.history()) {
        if (!line.empty())
            line += ' ';
        line += moveText(move);
    }
    std::string error;
    std::unique_ptr<Board> replayed = replay(board.kind(), line, error);
    if (!replayed)
        return ::testing::AssertionFailure() << "history is not a legal game: " << error;
    if (picture(*replayed) != picture(board))
        return ::testing::AssertionFailure() << "history disagrees with the position";
    return ::testing::AssertionSuccess();
}

inline std::shared_ptr<ai::Minimax> computer(int depth, std::uint64_t seed, std::ostream* console)
{
    ai::Properties props = ai::Minimax::getConfig("default");
    props["depth"] = std::to_string(depth);
    auto player = std::make_shared<ai::Minimax>(nullptr, props);
    player->setWorkerCount(2);
    player->setSeed(seed);
    player->setConsole(console);
    return player;
}

} // namespace chess::test
