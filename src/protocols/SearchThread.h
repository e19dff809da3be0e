#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "protocols/Brain.h"

namespace chess::protocols {

// Runs one brain search at a time on a thread of its own, and stops it at the deadline of its
// limits from a second, sleeping thread.
//
// Threads: start, stop and wait are called by the owner (the protocol's reader thread) only; the
// watch stops the search through its own copy of the stop source. `progress` and `finished` run
// on the search thread. Both threads are joined by wait() and by the destructor, which stops the
// search first.
class SearchThread
{
public:
    using Finished = std::function<void(const SearchResult&)>;

    explicit SearchThread(Brain& brain);
    ~SearchThread();
    SearchThread(const SearchThread&) = delete;
    SearchThread& operator=(const SearchThread&) = delete;

    // Waits for the previous search, then starts this one.
    void start(std::unique_ptr<Board> board, Side side, SearchLimits limits,
        Brain::Progress progress, Finished finished);
    // Asks the running search to end within the brain's 50 ms; returns at once. Its result is
    // still reported.
    void stop();
    // Returns when the search and its watch have ended.
    void wait();

private:
    Brain& m_brain;
    std::stop_source m_stopSource; // the running search's; replaced by start only
    std::mutex m_mutex; // guards m_done, for the watch's sleep
    std::condition_variable m_doneChanged;
    bool m_done = true;
    std::thread m_search;
    std::thread m_watch;
};

} // namespace chess::protocols
