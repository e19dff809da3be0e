#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ai/strong/SearchBoard.h"
#include "ai/strong/TransTable.h"
#include "core/Score.h"

namespace chess::ai::strong {

inline constexpr int MATE = 32000;
// Scores beyond this are mates: MATE minus the plies to the mate.
inline constexpr int MATE_BOUND = MATE - 1000;
inline constexpr int MAX_PLY = 120;

// What bounds one search; zero means no bound. The search stops at whichever comes first.
struct Limits
{
    int depth = 0;
    std::uint64_t nodes = 0; // summed over the threads
    std::int64_t softMillis = 0; // no new iteration is begun after half of this
    std::int64_t hardMillis = 0; // the search stops at once
    // Deliberate imperfection: the move is drawn at random among those scoring within this
    // many centipawns of the best.
    int margin = 0;
    std::uint64_t seed = 0;
};

// One finished iteration, or the result.
struct SearchInfo
{
    int depth = 0;
    int score = 0; // centipawns for the side to move, or ±(MATE - plies)
    std::uint64_t nodes = 0;
    std::int64_t millis = 0;
    std::vector<MoveCode> pv;
};

struct SearchResult
{
    MoveCode move = 0; // 0 when the side to move has no legal move
    SearchInfo info;
};

// The strong search: iterative deepening over principal-variation alpha-beta with a shared
// transposition table, null-move and late-move reductions, quiescence over captures and
// promotions, check extension, killer and history ordering, and lazy SMP: every thread runs
// its own iterative deepening on its own board, and they share what they find only through
// the table. The calling thread is the main one; its result is the answer.
//
// Threads: search runs on one thread at a time; stop may be called from any thread. Settings
// change between searches only. One thread with a node or depth bound and a fresh table
// repeats exactly.
class StrongSearch
{
public:
    explicit StrongSearch(std::size_t hashMegabytes = 64);

    void setThreads(int threads);
    int threads() const { return m_threads; }
    void setHash(std::size_t megabytes) { m_table.resize(megabytes); }
    // Forgets everything learnt: for a new game, or to make a search repeatable.
    void clear() { m_table.clear(); }

    // Searches `root` (the side to move is the board's); `progress` is called on this thread
    // after each iteration of the main thread. `wanted`, when given, is asked now and then on
    // this thread; once it answers false the search ends as if stopped.
    SearchResult search(const SearchBoard& root, const Limits& limits,
        const std::function<void(const SearchInfo&)>& progress = {},
        const std::function<bool()>& wanted = {});
    // Ends the running search soon; its best move so far is the answer.
    void stop() { m_stop.store(true); }

    // The time for one move on a clock: `remaining` and `increment` in milliseconds,
    // `movesToGo` 0 for the whole game. Sets softMillis and hardMillis of `limits`.
    static void budget(
        Limits& limits, std::int64_t remaining, std::int64_t increment, int movesToGo);

    // A score of this search (centipawns, or MATE less the plies to a mate) as centipawns or
    // the moves to the mate.
    static Score score(int searchScore);
    // "mate 3" / "cp 25" as UCI writes a score.
    static std::string scoreText(int searchScore) { return score(searchScore).text(); }

private:
    TransTable m_table;
    int m_threads = 1;
    std::atomic<bool> m_stop { false };
};

} // namespace chess::ai::strong
