#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ai/MatchTable.h"

namespace chess::ai {

// Plays matches on threads of its own, one match per thread at a time, each game's lines into
// a buffer of its own. The owner hands out matches while threads are idle and collects the
// results in the order they finish.
//
// Threads: the methods are called by the owner's thread (stop() by any thread); the pool's
// threads touch only their own table and buffer and, under m_mutex, the queues.
class MatchPool
{
public:
    struct Finished
    {
        int index = 0;
        MatchResult result;
    };

    MatchPool(const MatchSettings& settings, int threads);
    // Stops and joins every thread.
    ~MatchPool();
    MatchPool(const MatchPool&) = delete;
    MatchPool& operator=(const MatchPool&) = delete;

    // Threads neither playing nor holding a match.
    int idle() const;
    // Queues a match for the next idle thread.
    void submit(Match match);
    // Waits up to `timeout` for a finished match. Absent on timeout and once stopped. Rethrows,
    // once, what a thread's match threw (players that could not be made).
    std::optional<Finished> next(std::chrono::milliseconds timeout);
    // Ends the games in progress and drops the queued ones; any thread.
    void stop();
    bool isStopped() const;

private:
    void work(MatchTable& table);

    std::vector<std::unique_ptr<MatchTable>> m_tables;

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_changed;
    std::deque<Match> m_queue;
    std::deque<Finished> m_finished;
    std::exception_ptr m_error;
    int m_busy = 0;
    bool m_stopped = false;

    // Last, so the threads go first.
    std::vector<std::jthread> m_threads;
};

} // namespace chess::ai
