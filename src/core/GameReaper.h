#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace chess {

class Game;

// Ends games and waits for their threads on a thread of its own, so that whoever replaces a
// game (the window's event thread) never waits for a search to wind down.
//
// Owned by whoever drops the games; a retired game lives here until its threads have ended.
// Its display and listeners must outlive it: the owner calls join() before they go.
//
// Threads: retire and join from any thread but a turn thread or a player; one lock guards the
// queue, and the reaper's own thread never holds it while it joins a game.
class GameReaper
{
public:
    GameReaper() = default;
    // Joins every retired game.
    ~GameReaper();
    GameReaper(const GameReaper&) = delete;
    GameReaper& operator=(const GameReaper&) = delete;

    // Ends `game` (its thinking player is told to stop) and returns at once; its threads are
    // joined later on the reaper's thread. Null, or a game retired before, is fine.
    void retire(std::shared_ptr<Game> game);
    // Waits until every game retired so far has no thread left.
    void join();

private:
    void run();

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Game>> m_games; // retired, not yet taken by the reaper
    int m_joining = 0; // games taken by the reaper and not yet joined
    bool m_closing = false;
    std::thread m_thread; // started by the first retire
};

} // namespace chess
