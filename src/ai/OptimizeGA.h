#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ai/Arena.h"
#include "ai/Config.h"
#include "ai/MatchTable.h"

namespace chess::ai {

// The tuning run: evolves engine configurations with a genetic algorithm. A population of
// POOL_SIZE configurations plays a ring of games on the standard board, member g as White
// against member g + 1 (the last against member 0); wins score +1, losses -1, over-long games
// -1 for both. Members with a positive score survive, children bred from them fill the rest,
// and the next generation starts at once. The run goes on until stop(), or until it has
// completed the generations it was asked for.
//
// The games of a generation are played by an arena: one after another on this machine, a few
// at a time on threads, or on other processes; their lines reach the console in ring order
// either way, and with seeded players and one search worker per game every arena prints the
// same games. After each generation the run hands a snapshot to its owner (who may save it),
// and a run may begin from such a snapshot.
//
// Threads: the run has a thread of its own that plays the generations; the constructor starts
// it and returns once the first game has begun. m_mutex guards the population and the flags
// and is never held while the arena plays. The callbacks come on the run's thread. stop() may
// come from any other thread that is not a thread of the run's games.
class OptimizeGA final
{
public:
    static constexpr double PIECE_RANGE = 10.0;
    static constexpr int DEPTH = 4;
    static constexpr int MAX_MOVES = MatchTable::MAX_MOVES;
    static constexpr double MUTATION_RATE = 0.02;
    static constexpr double MUTATION_VAR = 2.0;
    static constexpr int POOL_SIZE = 20;
    // The most generations a resumed run may have behind it: far beyond any real run (a
    // generation takes seconds), and far enough below the counter's limit that counting on
    // can never overflow it.
    static constexpr std::int64_t MAX_GENERATION = 1'000'000'000'000'000;

    // A member of the population; survivors pass into the next generation as the same record.
    using Gene = std::shared_ptr<const Config>;

    // Every random choice of the run: uniform doubles in [0, 1) and integers in [0, n) for
    // create, breed and the choice of parents, and a separate source for the reshuffle of each
    // new generation. Tests may script the draws.
    class Random
    {
    public:
        explicit Random(std::uint64_t seed);
        // Seeded from the clock, so no two runs are alike.
        static std::unique_ptr<Random> fromClock();
        virtual ~Random() = default;

        virtual double nextDouble();
        virtual int nextInt(int n);
        virtual void shuffle(std::vector<Gene>& genes);

        // The state of both sources as one line of decimal numbers, and back; restore leaves
        // the state as it was and returns false when the text is not such a line.
        std::string state() const;
        bool restore(const std::string& text);

    private:
        std::mt19937_64 m_engine;
        std::mt19937_64 m_shuffleEngine;
    };

    using Players = MatchPlayers;
    using PlayerFactory = MatchPlayerFactory;

    // What the run keeps between generations: enough to go on exactly where it stopped.
    struct Snapshot
    {
        // Generations completed; the population and scores are those of the last of them.
        std::int64_t generation = 0;
        std::vector<Gene> genes;
        std::array<int, POOL_SIZE> scores {};
        // Random::state() after the last generation was scored.
        std::string random;
        // The players' seed, when the run seeds them.
        std::optional<std::uint64_t> seed;
    };

    // The shipped program uses the defaults; tests make games short and repeatable.
    struct Options
    {
        // Clock-seeded when absent.
        std::unique_ptr<Random> random;
        // Two computer players without a status bar when empty.
        PlayerFactory players;
        // When above 0, the computer players search this many plies instead of the
        // configuration's depth (which stays as it is in the population and on the console).
        int depth = 0;
        // Search workers per computer turn; 0 means one per processor.
        int workers = 0;
        // Where the run and its computer players write their lines.
        std::ostream* console = nullptr;
        // Where the run says why it stopped on a failure; standard error when absent.
        std::ostream* errors = nullptr;
        // Called once, on the run's thread, when a game cannot be played or a snapshot not
        // taken; the run then stops. Must return at once.
        std::function<void(const std::string& message)> onFailure;

        // When present, every computer player's shuffle is seeded from it, the generation and
        // the game, so that the run repeats exactly with one search worker per game.
        std::optional<std::uint64_t> seed;
        // Games of a generation played at once on this machine.
        int jobs = 1;
        // Plays the games instead of this machine (depth, workers, players and jobs are then
        // the arena's business).
        std::unique_ptr<Arena> arena;
        // Stop after this many generations, counted from the first generation of the run,
        // resumed ones included; 0 never stops.
        std::int64_t generations = 0;
        // Called after each generation has been scored, before the next is bred. A throw
        // stops the run as failed.
        std::function<void(const Snapshot& snapshot)> onGeneration;
        // Called once the last generation asked for is complete; the run has then stopped.
        std::function<void()> onFinished;
        // Begins with the generation after this one instead of a fresh population; its
        // seed, when it has one, replaces `seed`.
        std::optional<Snapshot> resume;
    };

    // Builds the first generation and begins its first game; returns once it has begun.
    // Throws when the default configuration cannot be read, the first game not made or the
    // snapshot to resume from is not whole.
    OptimizeGA();
    explicit OptimizeGA(Options options);
    // Stops the run.
    ~OptimizeGA();
    OptimizeGA(const OptimizeGA&) = delete;
    OptimizeGA& operator=(const OptimizeGA&) = delete;

    // Ends the games in progress, waits for every thread of the run and plays nothing after
    // it. Never from a thread of the run.
    void stop();

    // A random configuration: piece values in [0, PIECE_RANGE), the king's in
    // [0, PIECE_RANGE cubed), weights in [0, 1), depth DEPTH.
    static Config create(Random& random);
    // The average of two parents, each key but "depth" now and then nudged upward and then
    // clamped; "depth" is DEPTH.
    static Config breed(const Config& a, const Config& b, Random& random);

    // Snapshots, for observers and tests.
    std::vector<Gene> getGenes() const;
    std::array<int, POOL_SIZE> getScores() const;
    // The first game of the ring whose result is not in yet.
    int getGene() const;
    // Generations completed.
    std::int64_t getGeneration() const;
    // A game could not be played or a snapshot not taken, and the run stopped by itself.
    bool hasFailed() const;
    // The generations asked for are complete.
    bool hasFinished() const;

private:
    void newPool();
    void nextPool();
    // The games of the current generation, in ring order. With m_mutex held.
    std::vector<Match> ring() const;
    // Scores one game and prints its buffered lines.
    void score(const Match& match, const MatchResult& result);
    // The body of the run's thread.
    void drive();
    // Plays one generation; false once stopped.
    bool playGeneration();
    void fail(const std::string& message);

    const std::unique_ptr<Random> m_random;
    std::ostream& m_console;
    std::ostream& m_errors;
    const std::function<void(const std::string&)> m_onFailure;
    const std::optional<std::uint64_t> m_seed;
    const std::int64_t m_generations;
    const std::function<void(const Snapshot&)> m_onGeneration;
    const std::function<void()> m_onFinished;
    const std::unique_ptr<Arena> m_arena;

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_changed;
    std::vector<Gene> m_genes;
    std::array<int, POOL_SIZE> m_geneScores {};
    int m_gene = 0;
    std::int64_t m_generation = 0;
    bool m_resumed = false;
    bool m_begun = false;
    bool m_ended = false;
    bool m_stopping = false;
    bool m_failed = false;
    bool m_finished = false;
    std::string m_failure;

    std::mutex m_joinMutex; // one stop() joins the thread
    std::thread m_thread;
};

} // namespace chess::ai
