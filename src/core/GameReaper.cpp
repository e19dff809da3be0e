#include "core/GameReaper.h"

#include "core/Game.h"

namespace chess {

GameReaper::~GameReaper()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void GameReaper::retire(std::shared_ptr<Game> game)
{
    if (!game)
        return;
    game->end();
    {
        std::lock_guard lock(m_mutex);
        m_games.push_back(std::move(game));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

void GameReaper::join()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_games.empty() && m_joining == 0; });
}

void GameReaper::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_closing || !m_games.empty(); });
        // The destructor's promise: everything retired is joined before the reaper goes.
        if (m_games.empty())
            return;
        std::shared_ptr<Game> game = std::move(m_games.front());
        m_games.pop_front();
        ++m_joining;
        lock.unlock();
        game->join();
        game.reset(); // the last owner may be this: the game goes here, off the caller's thread
        lock.lock();
        --m_joining;
        m_changed.notify_all();
    }
}

} // namespace chess
