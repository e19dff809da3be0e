/*
 * Runs matches on a fixed set of worker threads, each playing on its own MatchTable. submit()
 * queues a match, a worker takes it and plays it into a private string buffer, then posts the
 * result, or the first exception, for next() to collect. One mutex and one condition variable
 * cover the queue, the results, the error and the busy count. stop() wakes every waiter and ends
 * the games in progress.
 */
#include "ai/MatchPool.h"

#include <sstream>
#include <utility>

namespace chess::ai {

MatchPool::MatchPool(const MatchSettings& settings, int threads)
{
    for (int i = 0; i < threads; ++i)
        m_tables.push_back(std::make_unique<MatchTable>(settings));
    for (const std::unique_ptr<MatchTable>& table : m_tables)
        m_threads.emplace_back([this, &table = *table] { work(table); });
}

MatchPool::~MatchPool()
{
    stop();
    // Must follow stop(): the jthreads join as they are destroyed, and a worker blocked waiting
    // for the queue would otherwise never return.
    m_threads.clear(); // joins
}

int MatchPool::idle() const
{
    std::lock_guard lock(m_mutex);
    // For example, 4 tables, 1 busy and 2 queued give 1; queuing more matches than there are
    // tables makes this negative.
    return static_cast<int>(m_tables.size()) - m_busy - static_cast<int>(m_queue.size());
}

void MatchPool::submit(Match match)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(match));
    m_changed.notify_all();
}

std::optional<MatchPool::Finished> MatchPool::next(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(
        lock, timeout, [this] { return m_stopped || m_error || !m_finished.empty(); });
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    // Once stopped, results that were already finished are no longer handed out.
    if (m_stopped || m_finished.empty())
        return std::nullopt;
    Finished finished = std::move(m_finished.front());
    m_finished.pop_front();
    return finished;
}

void MatchPool::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_queue.clear();
        m_changed.notify_all();
    }
    // A worker in play() waits on its table, not on the pool, so each table has to be stopped too.
    for (const std::unique_ptr<MatchTable>& table : m_tables)
        table->stop();
}

bool MatchPool::isStopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void MatchPool::work(MatchTable& table)
{
    for (;;) {
        Match match;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
            if (m_stopped)
                return;
            match = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_busy;
        }
        std::ostringstream console;
        std::optional<MatchOutcome> outcome;
        std::exception_ptr error;
        try {
            outcome = table.play(match, console);
        } catch (...) {
            // Nothing may leave a thread body: the owner rethrows it.
            error = std::current_exception();
        }
        std::lock_guard lock(m_mutex);
        --m_busy;
        // Only the first error is kept. A stopped play gives no outcome, so nothing is posted for
        // it.
        if (error && !m_error)
            m_error = error;
        else if (outcome)
            m_finished.push_back({ match.index, { *outcome, console.str() } });
        m_changed.notify_all();
    }
}

} // namespace chess::ai
