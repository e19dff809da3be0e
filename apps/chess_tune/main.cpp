// chess-tune: evolves engine configurations over computer-against-computer games. Without
// options it runs until it is stopped (Ctrl-C or SIGTERM); the options repeat a run, save and
// resume it, and spread its games over threads or, under mpirun, over processes and hosts.

#include <chrono>
#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

#include "TuneOptions.h"
#include "ai/OptimizeGA.h"
#include "common/StandardOptions.h"
#include "io/StandardOutput.h"
#include "tuning/StateFile.h"

#ifdef CHESS_WITH_MPI
#include <mpi.h>

#include "tuning/MpiArena.h"
#endif

namespace {

using chess::ai::OptimizeGA;
using chess::tune::TuneOptions;

const std::string HELP = std::string(R"(Usage: chess-tune [OPTION]...
Evolve the computer player's weights with a genetic algorithm.

Twenty configurations play a ring of computer-against-computer games on the standard
board; those that score above zero survive and breed the next generation. The run
prints each game's two configurations, the players' lines and the result, and goes
on until Ctrl-C or SIGTERM (status 0). A bad option is one line on standard error
and exit status 2.

Options:
      --seed N         seed the run and every player's move shuffle: with one
                       search worker per game the run repeats exactly
      --workers K      search workers per computer turn (default: one per
                       processor shared among the games played at once; one
                       under --mpi)
      --jobs N         games of a generation played at once (default 1); each
                       game's lines are printed together, in ring order
      --generations G  stop with status 0 once G generations are complete,
                       resumed ones included
      --state FILE     save the run to FILE after every generation and, when
                       FILE exists, resume from it; a damaged or foreign FILE is
                       refused (status 2) and left as it is
      --depth D        search depth of every player (default 4)
      --mpi            under mpirun: rank 0 keeps the run and prints, every
                       rank plays games (--jobs at a time each)
)") + chess::app::STANDARD_OPTIONS_HELP
    + R"(
Examples:
  chess-tune --seed 7 --workers 1 --jobs 2 --state run.state
  mpirun -np 64 --hostfile hosts chess-tune --mpi --state run.state
)";

// The one line a refused command line or state file gets, and its status.
int usageError(const std::string& message)
{
    std::cerr << "chess-tune: " << message << std::endl;
    return 2;
}

// Search workers per game when the command line does not say.
int defaultWorkers(const TuneOptions& options)
{
    if (options.mpi)
        return 1;
    if (options.jobs == 1)
        return 0; // one per processor, as the classic run
    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return std::max(1, processors / options.jobs);
}

std::uint64_t clockSeed()
{
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// What the state file gives the run: a snapshot to resume from, or nothing. Throws
// UsageError for a file that is refused.
std::optional<OptimizeGA::Snapshot> readStateOption(const TuneOptions& options)
{
    if (!options.state)
        return std::nullopt;
    auto loaded = chess::tuning::loadState(*options.state);
    if (const auto* error = std::get_if<chess::tuning::StateError>(&loaded))
        throw chess::tune::UsageError(error->message);
    try {
        chess::tuning::probeStateFolder(*options.state);
    } catch (const std::exception& error) {
        throw chess::tune::UsageError(error.what());
    }
    auto* snapshot = std::get_if<OptimizeGA::Snapshot>(&loaded);
    if (!snapshot)
        return std::nullopt;
    if (options.seed && snapshot->seed != options.seed) {
        throw chess::tune::UsageError("--seed " + std::to_string(*options.seed)
            + " differs from the seed of the run saved in " + *options.state);
    }
    return std::move(*snapshot);
}

// Plays the run on this process until it finishes, fails or a stop signal comes; rank 0 of
// an MPI job passes the arena that reaches the other ranks. Returns the exit status.
int runTuning(const TuneOptions& options, std::optional<OptimizeGA::Snapshot> resume,
    std::unique_ptr<chess::ai::Arena> arena)
{
    // Blocked before any thread starts, so every thread of the run inherits the mask and the
    // signals wait here for sigwait instead of interrupting a search. Under mpirun the stop
    // signals keep their default: mpirun ends every rank, and the state file is always whole.
    const int wake = options.mpi ? SIGUSR1 : SIGTERM;
    sigset_t waitFor;
    sigemptyset(&waitFor);
    sigaddset(&waitFor, wake);
    if (!options.mpi)
        sigaddset(&waitFor, SIGINT);
    pthread_sigmask(SIG_BLOCK, &waitFor, nullptr);
    // A failed write ends the run as a stop signal would; the exit then reports it.
    chess::io::watchStandardOutput("chess-tune", [wake] { kill(getpid(), wake); });

    bool failed = false;
    try {
        const std::uint64_t seed = options.seed.value_or(clockSeed());
        OptimizeGA::Options run;
        run.random = std::make_unique<OptimizeGA::Random>(seed);
        run.seed = seed;
        run.depth = options.depth.value_or(0);
        run.workers = options.workers.value_or(defaultWorkers(options));
        run.jobs = options.jobs;
        run.arena = std::move(arena);
        run.generations = options.generations;
        run.resume = std::move(resume);
        if (options.state) {
            run.onGeneration = [path = *options.state](const OptimizeGA::Snapshot& snapshot) {
                chess::tuning::saveState(path, snapshot);
            };
        }
        // A run that fails or completes wakes this thread as a stop signal would.
        run.onFailure = [wake](const std::string& /*message*/) { kill(getpid(), wake); };
        run.onFinished = [wake] { kill(getpid(), wake); };
        OptimizeGA tuning(std::move(run));

        int signal = 0;
        sigwait(&waitFor, &signal);
        tuning.stop();
        failed = tuning.hasFailed();
    } catch (const std::exception& error) {
        std::cerr << "Tuning run failed: " << error.what() << std::endl;
        return 1;
    }
    return failed ? 1 : 0;
}

#ifdef CHESS_WITH_MPI
// Every rank runs this: rank 0 reads the state file and keeps the run, the others play.
int runMpi(const TuneOptions& options, int& argc, char**& argv)
{
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
    int rank = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    if (provided < MPI_THREAD_SERIALIZED) {
        if (rank == 0)
            usageError("this MPI cannot be called from more than one thread");
        MPI_Finalize();
        return 2;
    }
    const chess::ai::MatchSettings settings { {}, options.depth.value_or(0),
        options.workers.value_or(defaultWorkers(options)) };

    // Only rank 0 reads the file; the others learn whether the run goes ahead.
    std::optional<OptimizeGA::Snapshot> resume;
    int status = 0;
    if (rank == 0) {
        try {
            resume = readStateOption(options);
        } catch (const chess::tune::UsageError& error) {
            status = usageError(error.what());
        }
    }
    MPI_Bcast(&status, 1, MPI_INT, 0, MPI_COMM_WORLD);
    if (status == 0) {
        try {
            if (rank == 0) {
                status = runTuning(options, std::move(resume),
                    std::make_unique<chess::tuning::MpiArena>(
                        settings, options.jobs, MPI_COMM_WORLD));
            } else {
                chess::tuning::serveMatches(settings, options.jobs, MPI_COMM_WORLD);
            }
        } catch (const std::exception& error) {
            // A rank that cannot play ends the whole job, as a rank that dies does.
            std::cerr << "Tuning run failed on rank " << rank << ": " << error.what() << std::endl;
            MPI_Abort(MPI_COMM_WORLD, 1);
        }
    }
    MPI_Finalize();
    return status;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (const auto status
        = chess::app::answerStandardOptions(argc, argv, "chess-tune", HELP.c_str()))
        return *status;
    const std::vector<std::string> args(argv + 1, argv + argc);
    TuneOptions options;
    try {
        options = chess::tune::parseTuneOptions(args);
    } catch (const chess::tune::UsageError& error) {
        return usageError(error.what());
    }
    if (options.mpi) {
#ifdef CHESS_WITH_MPI
        return runMpi(options, argc, argv);
#else
        return usageError("--mpi: this chess-tune was built without MPI");
#endif
    }
    std::optional<OptimizeGA::Snapshot> resume;
    try {
        resume = readStateOption(options);
    } catch (const chess::tune::UsageError& error) {
        return usageError(error.what());
    }
    return runTuning(options, std::move(resume), nullptr);
}
