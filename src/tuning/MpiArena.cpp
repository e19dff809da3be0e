/*
 * Shares matches out from rank 0 between a local match pool and the other MPI ranks, which run
 * serveMatches, using text messages tagged by kind. play repeatedly fills each remote rank's free
 * slots and the local idle workers from a RingReporter, then collects results from both until the
 * reporter is done. m_free counts, per rank, how many more matches that rank can take. The
 * destructor stops the local pool, sends stop to each other rank and waits for each to answer
 * done, so it must run on rank 0 while the others are still serving.
 */
#include "tuning/MpiArena.h"

#include <chrono>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tuning/StateFile.h"

namespace chess::tuning {

namespace {

    // Message tags. A match goes from rank 0 to a player rank, its result back; stop goes out
    // once at the end and each rank answers with done.
    constexpr int TAG_MATCH = 1;
    constexpr int TAG_RESULT = 2;
    constexpr int TAG_STOP = 3;
    constexpr int TAG_DONE = 4;

    // Between looks at the network and the local games. Games last seconds; a blocking MPI
    // receive would spin a processor the games need.
    constexpr std::chrono::milliseconds TICK(2);

    void send(const std::string& text, int rank, int tag, MPI_Comm comm)
    {
        // The text is sent as raw chars without a terminator; the receiver sizes its buffer from
        // the probe.
        MPI_Send(text.data(), static_cast<int>(text.size()), MPI_CHAR, rank, tag, comm);
    }

    // A message waiting from `source` (or any rank), received whole; absent when none waits.
    std::optional<std::pair<MPI_Status, std::string>> receive(int source, MPI_Comm comm)
    {
        int waiting = 0;
        MPI_Status status;
        // The probe does not block; the receive then uses the probed source and tag, so the
        // message measured is the one taken.
        MPI_Iprobe(source, MPI_ANY_TAG, comm, &waiting, &status);
        if (!waiting)
            return std::nullopt;
        int size = 0;
        MPI_Get_count(&status, MPI_CHAR, &size);
        std::string text(static_cast<std::size_t>(size), '\0');
        MPI_Recv(text.data(), size, MPI_CHAR, status.MPI_SOURCE, status.MPI_TAG, comm,
            MPI_STATUS_IGNORE);
        return std::pair { status, std::move(text) };
    }

    std::string seedText(const std::optional<std::uint64_t>& seed)
    {
        return seed ? std::to_string(*seed) : "-";
    }

    std::optional<std::uint64_t> readSeed(const std::string& text)
    {
        if (text == "-")
            return std::nullopt;
        // std::stoull throws on text that is not a number.
        return std::stoull(text);
    }

    // index, the two seeds and the two configurations, a line each.
    std::string writeMatch(const ai::Match& match)
    {
        // One field per line, so each configuration's toString must fit on a single line for
        // readConfigLine to read it back.
        return std::to_string(match.index) + '\n' + seedText(match.whiteSeed) + '\n'
            + seedText(match.blackSeed) + '\n' + match.white->toString() + '\n'
            + match.black->toString() + '\n';
    }

    ai::Match readMatch(const std::string& text)
    {
        std::istringstream in(text);
        std::string index;
        std::string whiteSeed;
        std::string blackSeed;
        std::string white;
        std::string black;
        std::getline(in, index);
        std::getline(in, whiteSeed);
        std::getline(in, blackSeed);
        std::getline(in, white);
        std::getline(in, black);
        const std::optional<ai::Config> whiteConfig = readConfigLine(white);
        const std::optional<ai::Config> blackConfig = readConfigLine(black);
        // The check on `in` catches a message with fewer than five lines.
        if (!in || !whiteConfig || !blackConfig)
            throw std::runtime_error("a match message that cannot be read");
        ai::Match match;
        match.index = std::stoi(index);
        match.whiteSeed = readSeed(whiteSeed);
        match.blackSeed = readSeed(blackSeed);
        match.white = std::make_shared<const ai::Config>(*whiteConfig);
        match.black = std::make_shared<const ai::Config>(*blackConfig);
        return match;
    }

    // The index and outcome on the first line, then the game's lines.
    std::string writeResult(int index, const ai::MatchResult& result)
    {
        // The console text follows the first newline and may run over many lines; readResult keeps
        // all of it.
        return std::to_string(index) + ' ' + std::to_string(static_cast<int>(result.outcome)) + '\n'
            + result.console;
    }

    std::pair<int, ai::MatchResult> readResult(const std::string& text)
    {
        const std::size_t end = text.find('\n');
        std::istringstream head(text.substr(0, end));
        int index = -1;
        int outcome = -1;
        head >> index >> outcome;
        // Refuses a first line without both numbers, or an outcome outside 0 to TIMEOUT's value.
        if (end == std::string::npos || !head || outcome < 0
            || outcome > static_cast<int>(ai::MatchOutcome::TIMEOUT))
            throw std::runtime_error("a result message that cannot be read");
        return { index, { static_cast<ai::MatchOutcome>(outcome), text.substr(end + 1) } };
    }

    int commSize(MPI_Comm comm)
    {
        int size = 0;
        MPI_Comm_size(comm, &size);
        return size;
    }

} // namespace

MpiArena::MpiArena(const ai::MatchSettings& settings, int jobs, MPI_Comm comm)
    : m_comm(comm)
    , m_pool(settings, jobs)
    , m_free(static_cast<std::size_t>(commSize(comm)), jobs)
{}

MpiArena::~MpiArena()
{
    m_pool.stop();
    const int size = static_cast<int>(m_free.size());
    for (int rank = 1; rank < size; ++rank)
        send({}, rank, TAG_STOP, m_comm);
    // Only done messages are counted; a late result from any rank is received and discarded.
    for (int done = 1; done < size;) {
        std::optional<std::pair<MPI_Status, std::string>> message = receive(MPI_ANY_SOURCE, m_comm);
        if (!message)
            std::this_thread::sleep_for(TICK);
        else if (message->first.MPI_TAG == TAG_DONE)
            ++done;
    }
}

bool MpiArena::play(
    const std::vector<ai::Match>& matches, const Report& report, const std::function<void()>& begun)
{
    ai::RingReporter ring(matches, report);
    bool first = true;
    while (!ring.isDone()) {
        if (m_stopped)
            return false;
        // Other ranks first: this one also has the bookkeeping to do.
        for (std::size_t rank = 1; rank < m_free.size(); ++rank) {
            // A slot is spent for each match sent and given back when that rank's result arrives:
            // with 4 jobs, rank 1 gets four matches and then none until one comes back.
            for (; m_free[rank] > 0; --m_free[rank]) {
                const ai::Match* match = ring.take();
                if (!match)
                    break;
                send(writeMatch(*match), static_cast<int>(rank), TAG_MATCH, m_comm);
            }
        }
        for (int idle = m_pool.idle(); idle > 0; --idle) {
            const ai::Match* match = ring.take();
            if (!match)
                break;
            m_pool.submit(*match);
        }
        // begun is called once, after the first round of matches has gone out.
        if (first && begun)
            begun();
        first = false;

        while (std::optional<std::pair<MPI_Status, std::string>> message
            = receive(MPI_ANY_SOURCE, m_comm)) {
            // Only results are expected during play; any other tag ends it with an exception.
            if (message->first.MPI_TAG != TAG_RESULT)
                throw std::runtime_error(
                    "an unexpected message from rank " + std::to_string(message->first.MPI_SOURCE));
            auto [index, result] = readResult(message->second);
            ++m_free[static_cast<std::size_t>(message->first.MPI_SOURCE)];
            ring.finish(index, std::move(result));
        }
        // Waiting up to one TICK for a local game also paces the loop between polls of the
        // network.
        if (std::optional<ai::MatchPool::Finished> finished = m_pool.next(TICK))
            ring.finish(finished->index, std::move(finished->result));
    }
    return true;
}

void MpiArena::stop()
{
    // play sees this at the top of its next pass and returns false; matches already sent to other
    // ranks keep running.
    m_stopped = true;
    m_pool.stop();
}

void serveMatches(const ai::MatchSettings& settings, int jobs, MPI_Comm comm)
{
    ai::MatchPool pool(settings, jobs);
    for (;;) {
        // Only rank 0 is listened to; stop ends the loop even while local games are unfinished,
        // and pool.stop then ends them before done is sent.
        if (std::optional<std::pair<MPI_Status, std::string>> message = receive(0, comm)) {
            if (message->first.MPI_TAG == TAG_STOP)
                break;
            pool.submit(readMatch(message->second));
        }
        if (std::optional<ai::MatchPool::Finished> finished = pool.next(TICK))
            send(writeResult(finished->index, finished->result), 0, TAG_RESULT, comm);
    }
    pool.stop();
    send({}, 0, TAG_DONE, comm);
}

} // namespace chess::tuning
