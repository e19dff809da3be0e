#pragma once

#include <atomic>
#include <mpi.h>
#include <vector>

#include "ai/Arena.h"
#include "ai/MatchPool.h"

namespace chess::tuning {

// The games of a generation spread over the processes of an MPI job. Rank 0 keeps the run
// and this arena: it hands each match, as plain text in one message, to a rank with a free
// slot, plays `jobs` matches at once itself, and reports the results in ring order. Every
// other rank runs serveMatches: it plays what it is sent, `jobs` at a time, and sends back the
// outcome and the game's lines. Which process plays a match changes nothing in the game.
//
// Threads: play() and the destructor make every MPI call of rank 0, one after the other, so
// MPI_THREAD_SERIALIZED suffices; stop() only sets a flag and stops the local games.
class MpiArena final : public ai::Arena
{
public:
    MpiArena(const ai::MatchSettings& settings, int jobs, MPI_Comm comm);
    // Tells every other rank to stop and waits until each has, dropping their late results,
    // so that MPI_Finalize finds nothing in flight.
    ~MpiArena() override;
    MpiArena(const MpiArena&) = delete;
    MpiArena& operator=(const MpiArena&) = delete;

    bool play(const std::vector<ai::Match>& matches, const Report& report,
        const std::function<void()>& begun) override;
    void stop() override;

private:
    const MPI_Comm m_comm;
    ai::MatchPool m_pool;
    // Free slots of each rank; rank 0's are the pool's.
    std::vector<int> m_free;
    std::atomic<bool> m_stopped { false };
};

// The loop of every rank but 0: plays the matches rank 0 sends until it says stop.
void serveMatches(const ai::MatchSettings& settings, int jobs, MPI_Comm comm);

} // namespace chess::tuning
