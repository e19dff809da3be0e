#pragma once

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>

#include "core/Game.h"
#include "core/GameDisplay.h"
#include "core/GameListener.h"
#include "core/StatusDisplay.h"

namespace chess::engines::test {

// Whether no process with `pid` exists any more (the client reaps its child, so a process
// left behind is one that is still running).
inline bool isGone(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) != 0;
}

// Records the game's status texts and wakes a waiter at each event.
class Watcher : public GameDisplay, public GameListener, public StatusDisplay
{
public:
    void setStatus(const std::string& text) override
    {
        std::lock_guard lock(m_mutex);
        m_status = text;
    }
    StatusDisplay& getProgress() override { return *this; }
    void endGame() override {}
    void setValue(int) override {}
    int getValue() const override { return 0; }
    void setMaximum(int) override {}
    void gameEvent(Game& game) override
    {
        std::lock_guard lock(m_mutex);
        m_plies = game.getBoard().moveCount();
        m_changed.notify_all();
    }
    std::string status()
    {
        std::lock_guard lock(m_mutex);
        return m_status;
    }
    // Waits until the game is done or has `plies` moves; the deadline only catches a hang.
    bool waitFor(Game& game, int plies, std::chrono::seconds deadline = std::chrono::seconds(300))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(
            lock, deadline, [&] { return game.isDone() || m_plies >= plies; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_status;
    int m_plies = 0;
};

} // namespace chess::engines::test
