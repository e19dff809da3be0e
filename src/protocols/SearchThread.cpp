/*
 * Runs a brain search on one thread while an optional watch thread sleeps until the deadline or
 * until the search marks itself done, whichever comes first. start joins the previous pair before
 * making a new stop source, so no stop request carries over into the next search.
 */
#include "protocols/SearchThread.h"

#include <exception>
#include <iostream>

namespace chess::protocols {

SearchThread::SearchThread(Brain& brain)
    : m_brain(brain)
{}

SearchThread::~SearchThread()
{
    stop();
    wait();
}

void SearchThread::start(std::unique_ptr<Board> board, Side side, SearchLimits limits,
    Brain::Progress progress, Finished finished)
{
    wait();
    // A stop_source cannot be reset, so a fresh one gives this search an unrequested token.
    m_stopSource = std::stop_source();
    {
        std::lock_guard lock(m_mutex);
        m_done = false;
    }
    if (limits.deadline) {
        m_watch = std::thread([this, source = m_stopSource, deadline = *limits.deadline]() mutable {
            std::unique_lock lock(m_mutex);
            if (!m_doneChanged.wait_until(lock, deadline, [this] { return m_done; }))
                source.request_stop();
        });
    }
    m_search = std::thread([this, token = m_stopSource.get_token(), board = std::move(board), side, limits,
                               progress = std::move(progress),
                               finished = std::move(finished)]() mutable {
        // No exception may leave the thread: an out-of-memory search still answers, with
        // whatever it had (nothing), rather than end the process.
        SearchResult result;
        try {
            result = m_brain.search(std::move(board), side, limits, token, progress);
        } catch (const std::exception& error) {
            std::cerr << "search failed: " << error.what() << std::endl;
        }
        {
            std::lock_guard lock(m_mutex);
            // m_done is set under the lock before the notify, so the watch either sees it in its
            // predicate or is woken. Without this, wait() would block on the watch until the
            // deadline.
            m_done = true;
        }
        m_doneChanged.notify_all();
        try {
            finished(result);
        } catch (const std::exception& error) {
            std::cerr << "search report failed: " << error.what() << std::endl;
        }
    });
}

void SearchThread::stop()
{
    m_stopSource.request_stop();
}

void SearchThread::wait()
{
    if (m_search.joinable())
        m_search.join();
    if (m_watch.joinable())
        m_watch.join();
}

} // namespace chess::protocols
