/*
 * Plays a list of matches in one of two ways, chosen once by the constructor from the job count. A
 * MatchTable plays them one after another on the calling thread, or a MatchPool plays several at
 * once. With a pool, RingReporter hands matches out in list order and holds early results until
 * every match before them is reported. play() and stop() pick the path by which of the two
 * pointers is set.
 */
#include "ai/Arena.h"

#include <chrono>
#include <stdexcept>

namespace chess::ai {

LocalArena::LocalArena(const MatchSettings& settings, int jobs, std::ostream& console)
    : m_console(console)
{
    // A job count of zero or less also gets the single table.
    if (jobs <= 1)
        m_table = std::make_unique<MatchTable>(settings);
    else
        m_pool = std::make_unique<MatchPool>(settings, jobs);
}

bool LocalArena::play(
    const std::vector<Match>& matches, const Report& report, const std::function<void()>& begun)
{
    if (m_table)
        return playHere(matches, report, begun);
    RingReporter ring(matches, report);
    bool first = true;
    while (!ring.isDone()) {
        // Only idle workers get a match, so no more matches are in flight than the pool has jobs.
        for (int idle = m_pool->idle(); idle > 0; --idle) {
            const Match* match = ring.take();
            if (!match)
                break;
            m_pool->submit(*match);
        }
        // begun runs once, after the first batch is handed out, not when a game actually starts.
        if (first && begun)
            begun();
        first = false;
        // A minute with no result loops again unless the pool was stopped, so one long game does
        // not end play().
        std::optional<MatchPool::Finished> finished = m_pool->next(std::chrono::minutes(1));
        if (!finished) {
            if (m_pool->isStopped())
                return false;
            continue;
        }
        ring.finish(finished->index, std::move(finished->result));
    }
    return true;
}

bool LocalArena::playHere(
    const std::vector<Match>& matches, const Report& report, const std::function<void()>& begun)
{
    bool first = true;
    for (const Match& match : matches) {
        const std::optional<MatchOutcome> outcome
            = m_table->play(match, m_console, first ? begun : nullptr);
        first = false;
        if (!outcome)
            return false;
        // The table wrote the game's lines straight to the console, so the report carries no text.
        report(match, { *outcome, {} });
    }
    return true;
}

void LocalArena::stop()
{
    if (m_table)
        m_table->stop();
    else
        m_pool->stop();
}

RingReporter::RingReporter(const std::vector<Match>& matches, const Arena::Report& report)
    : m_matches(matches)
    , m_report(report)
    , m_results(matches.size())
{}

const Match* RingReporter::take()
{
    return m_taken < m_matches.size() ? &m_matches[m_taken++] : nullptr;
}

void RingReporter::finish(int index, MatchResult result)
{
    // Matches are found by their place in the ring, which is also their place in the list.
    const auto place = static_cast<std::size_t>(index);
    // Rejects an index past the list, a match whose own index differs from its place, and a second
    // result for the same match.
    if (place >= m_matches.size() || m_matches[place].index != index || m_results[place])
        throw std::runtime_error("a result for an unknown game: " + std::to_string(index));
    m_results[place] = std::make_unique<MatchResult>(std::move(result));
    // Reports the unbroken run of stored results from the first unreported one. With matches 0, 1
    // and 2, if 2 finishes first nothing is reported; then 0 reports 0; then 1 reports 1 and 2.
    // The reset frees each result once it is reported.
    while (m_reported < m_matches.size() && m_results[m_reported]) {
        m_report(m_matches[m_reported], *m_results[m_reported]);
        m_results[m_reported].reset();
        ++m_reported;
    }
}

} // namespace chess::ai
