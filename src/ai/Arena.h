#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

#include "ai/MatchPool.h"
#include "ai/MatchTable.h"

namespace chess::ai {

// Where the games of a generation are played: on this thread, on a pool of threads, or on
// other processes. Whatever the place, the results come back in ring order.
class Arena
{
public:
    // Called with each match's result in the order of the matches, as soon as it and every
    // match before it are done, on the thread that called play().
    using Report = std::function<void(const Match& match, const MatchResult& result)>;

    virtual ~Arena() = default;

    // Plays every match. `begun` is called once the first game has begun (or, where the games
    // run elsewhere, has been handed out). Returns false when stopped before every result was
    // reported; throws when a match cannot be played. From one thread at a time.
    virtual bool play(
        const std::vector<Match>& matches, const Report& report, const std::function<void()>& begun)
        = 0;
    // Ends the games in progress and makes play() return false, now and from now on. Any
    // thread.
    virtual void stop() = 0;
};

// Plays on this machine. With one job the games are played one after another on the calling
// thread and their lines go straight to the console as they come, so the reported results
// carry no text; with more, that many games run at once on a pool of threads, each into a
// buffer of its own that the report carries.
class LocalArena final : public Arena
{
public:
    LocalArena(const MatchSettings& settings, int jobs, std::ostream& console);

    bool play(const std::vector<Match>& matches, const Report& report,
        const std::function<void()>& begun) override;
    void stop() override;

private:
    bool playHere(const std::vector<Match>& matches, const Report& report,
        const std::function<void()>& begun);

    std::ostream& m_console;
    std::unique_ptr<MatchTable> m_table; // one job
    std::unique_ptr<MatchPool> m_pool; // several
};

// The bookkeeping of an arena that plays several matches at once: hands out the matches in
// ring order and reports the results in ring order, whatever order they finish in.
class RingReporter
{
public:
    RingReporter(const std::vector<Match>& matches, const Arena::Report& report);

    // The next match not yet handed out, or null.
    const Match* take();
    // Records a finished match and reports every result now due.
    void finish(int index, MatchResult result);
    bool isDone() const { return m_reported == m_matches.size(); }

private:
    const std::vector<Match>& m_matches;
    const Arena::Report& m_report;
    std::vector<std::unique_ptr<MatchResult>> m_results;
    std::size_t m_taken = 0;
    std::size_t m_reported = 0;
};

} // namespace chess::ai
