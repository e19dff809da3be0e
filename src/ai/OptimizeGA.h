#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ai/Config.h"
#include "core/GameListener.h"

namespace chess {
class Game;
class Player;
} // namespace chess

namespace chess::ai {

// The tuning run: evolves engine configurations with a genetic algorithm. A population of
// POOL_SIZE configurations plays a ring of games on the standard board, member g as White
// against member g + 1 (the last against member 0); wins score +1, losses -1, over-long games
// -1 for both. Members with a positive score survive, children bred from them fill the rest,
// and the next generation starts at once. The run never ends by itself; stop() ends it.
//
// Threads: the first game is launched by the constructor on the calling thread; every later
// game is scored and the next one launched from gameEvent, on the turn thread that made the
// last move. One game runs at a time. m_mutex guards the population and the running game, and
// is released before a game is begun (begin calls gameEvent on the same thread) and before an
// old game is dropped (dropping joins its threads). stop() may come from any thread that is
// not a turn thread of the run.
class OptimizeGA final : public GameListener
{
public:
    static constexpr double PIECE_RANGE = 10.0;
    static constexpr int DEPTH = 4;
    static constexpr int MAX_MOVES = 75;
    static constexpr double MUTATION_RATE = 0.02;
    static constexpr double MUTATION_VAR = 2.0;
    static constexpr int POOL_SIZE = 20;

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

    private:
        std::mt19937_64 m_engine;
        std::mt19937_64 m_shuffleEngine;
    };

    struct Players
    {
        std::shared_ptr<Player> white;
        std::shared_ptr<Player> black;
    };
    // Makes the two players of a game from the members' configurations.
    using PlayerFactory = std::function<Players(const Config& white, const Config& black)>;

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
        // Called once, on the failing thread, when a game cannot be launched; the run then
        // stops launching games. Must return at once.
        std::function<void(const std::string& message)> onFailure;
    };

    // Builds the first generation and begins its first game; returns once it has begun.
    // Throws when the default configuration cannot be read or the first game not made.
    OptimizeGA();
    explicit OptimizeGA(Options options);
    // Stops the run.
    ~OptimizeGA() override;
    OptimizeGA(const OptimizeGA&) = delete;
    OptimizeGA& operator=(const OptimizeGA&) = delete;

    void gameEvent(Game& game) override;

    // Ends the running game, waits for every thread of the run and launches nothing after
    // it. Never from a turn thread or a player of the run.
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
    int getGene() const;
    // A game could not be launched and the run stopped by itself.
    bool hasFailed() const;

private:
    void newPool();
    void nextPool();
    // Advances to the next game of the ring, building the next generation after the last;
    // returns its White and Black members. With m_mutex held.
    std::pair<Gene, Gene> launchNext();
    void launch(const Gene& white, const Gene& black);
    Players makeComputers(const Config& white, const Config& black) const;
    void fail(const std::string& message);

    const std::unique_ptr<Random> m_random;
    const PlayerFactory m_players;
    const int m_depth;
    const int m_workers;
    std::ostream& m_console;
    const std::function<void(const std::string&)> m_onFailure;

    mutable std::mutex m_mutex; // guards everything below
    std::vector<Gene> m_genes;
    std::array<int, POOL_SIZE> m_geneScores {};
    int m_gene = 0;
    bool m_stopping = false;
    bool m_failed = false;
    std::shared_ptr<Game> m_current;
    // The game before the current one: its last thread launched the current game and may
    // still be returning, so stop() joins it too.
    std::shared_ptr<Game> m_previous;
};

} // namespace chess::ai
