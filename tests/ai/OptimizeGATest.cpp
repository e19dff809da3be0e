#include "ai/OptimizeGA.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Patience.h"
#include "ai/Minimax.h"
#include "boards/Notation.h"
#include "core/Game.h"

namespace chess::ai {
namespace {

    using Gene = OptimizeGA::Gene;

    const std::string DEFAULT_LINE = "depth=4.0,Pawn=1.0,Knight=3.0,Bishop=3.0,Rook=5.0,"
                                     "Queen=9.0,King=1000.0,Chancellor=8.5,Archbishop=6.0,"
                                     "material=1.0,safety=0.15,mobility=0.01,";

    // Games from the starting position, as moves of both sides.
    const std::string WHITE_MATES = "e2e4 f7f6 d2d4 g7g5 d1h5";
    const std::string BLACK_MATES = "f2f3 e7e5 g2g4 d8h4";
    const std::string STALEMATE = "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 "
                                  "d7b7 d8d3 b7b8 d3h7 b8c8 f7g6 c8e6";

    // Both knights out and back, `plies` moves in all, then `tail`.
    std::string knightDance(int plies, const std::string& tail = "")
    {
        static const char* const steps[] = { "g1f3", "g8f6", "f3g1", "f6g8" };
        std::string line;
        for (int i = 0; i < plies; ++i)
            line += std::string(steps[i % 4]) + " ";
        return line + tail;
    }

    std::vector<std::string> words(const std::string& line)
    {
        std::istringstream in(line);
        std::vector<std::string> out;
        for (std::string word; in >> word;)
            out.push_back(word);
        return out;
    }

    std::vector<std::string> lines(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

    // Plays the moves of a script that fall to its side, taken from the legal moves of its own
    // copy, from inside setActive as the computer player does. Past the end of the script it
    // keeps the turn forever (the run then waits for stop()).
    class ScriptPlayer : public Player
    {
    public:
        explicit ScriptPlayer(std::vector<std::string> script)
            : m_script(std::move(script))
        {}

        void setActive(std::unique_ptr<Board> board, Side /*side*/, TurnId turn) override
        {
            const auto ply = static_cast<std::size_t>(board->moveCount());
            if (ply >= m_script.size())
                return;
            const std::optional<Move> move = findLegalMove(*board, m_script[ply]);
            ASSERT_TRUE(move) << m_script[ply] << " at ply " << ply;
            m_game->move(*move, turn);
        }
        void setGame(Game* game) override { m_game = game; }
        void setBoard(Board& /*board*/) override {}

        Game* game() const { return m_game; }

    private:
        const std::vector<std::string> m_script;
        Game* m_game = nullptr;
    };

    // Draws doubles from a list; integers and shuffles from the seeded generator.
    class ScriptedRandom : public OptimizeGA::Random
    {
    public:
        explicit ScriptedRandom(std::deque<double> draws)
            : Random(1)
            , m_draws(std::move(draws))
        {}
        double nextDouble() override
        {
            if (m_draws.empty()) {
                ADD_FAILURE() << "more draws than scripted";
                return 0.5;
            }
            const double r = m_draws.front();
            m_draws.pop_front();
            return r;
        }
        std::size_t left() const { return m_draws.size(); }

    private:
        std::deque<double> m_draws;
    };

    // Drives a run with scripted games. The n-th launched game plays script(n); each launch
    // records the two members and lets the test look at the run from the launching thread,
    // where the run is between two games and nothing else touches it.
    class ScriptedRun
    {
    public:
        struct Launch
        {
            const Config* white;
            const Config* black;
            std::vector<Gene> genes;
            std::array<int, OptimizeGA::POOL_SIZE> scores;
            int gene;
            // The length of the game launched before this one, which has just been scored.
            int previousMoves;
        };

        // Runs until `launches` games have been launched (the last of them is not played).
        ScriptedRun(std::function<std::string(int)> script, int launches, std::uint64_t seed = 7)
            : m_script(std::move(script))
            , m_launches(launches)
        {
            OptimizeGA::Options options;
            options.random = std::make_unique<OptimizeGA::Random>(seed);
            options.console = &m_console;
            options.players
                = [this](const Config& white, const Config& black) { return launch(white, black); };
            auto run = std::make_unique<OptimizeGA>(std::move(options));
            std::unique_lock lock(m_mutex);
            // Later launches come from turn threads that may have started before this.
            m_run = std::move(run);
            m_changed.notify_all();
            const bool reached
                = m_changed.wait_for(lock, chess::test::patient(std::chrono::seconds(60)),
                    [this] { return static_cast<int>(m_log.size()) >= m_launches; });
            OptimizeGA& started = *m_run;
            lock.unlock();
            started.stop();
            EXPECT_TRUE(reached) << "the run launched " << m_log.size() << " games";
        }

        const Launch& at(int n) const { return m_log.at(static_cast<std::size_t>(n)); }
        std::string console() const { return m_console.str(); }
        OptimizeGA& run() { return *m_run; }

    private:
        OptimizeGA::Players launch(const Config& white, const Config& black)
        {
            std::unique_lock lock(m_mutex);
            const int n = static_cast<int>(m_log.size());
            // The first launch comes from the run's constructor, before there is a run to ask.
            Launch entry { &white, &black, {}, {}, 0, 0 };
            if (n > 0) {
                m_changed.wait(lock, [this] { return m_run != nullptr; });
                // The run is between two games: its own lock is free and nothing changes it.
                entry.genes = m_run->getGenes();
                entry.scores = m_run->getScores();
                entry.gene = m_run->getGene();
                // This thread has just made that game's last move; nothing else touches it.
                entry.previousMoves = m_lastWhite->game()->getBoard().moveCount();
            }
            const std::vector<std::string> script
                = n < m_launches - 1 ? words(m_script(n)) : std::vector<std::string> {};
            m_lastWhite = std::make_shared<ScriptPlayer>(script);
            OptimizeGA::Players players { m_lastWhite, std::make_shared<ScriptPlayer>(script) };
            m_log.push_back(std::move(entry));
            m_changed.notify_all();
            return players;
        }

        const std::function<std::string(int)> m_script;
        const int m_launches;
        std::ostringstream m_console;
        std::mutex m_mutex;
        std::condition_variable m_changed;
        std::vector<Launch> m_log;
        std::shared_ptr<ScriptPlayer> m_lastWhite;
        std::unique_ptr<OptimizeGA> m_run;
    };

    TEST(OptimizeGA, CreateDrawsEachKeyInOrderWithinItsRange)
    {
        ScriptedRandom random({ 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95 });
        const Config config = OptimizeGA::create(random);
        EXPECT_EQ(random.left(), 0U);
        EXPECT_EQ(config.toString(),
            "depth=4.0,Pawn=0.0,Knight=1.0,Bishop=2.0,Rook=3.0,Queen=4.0,King=500.0,"
            "Chancellor=6.0,Archbishop=7.0,material=0.8,safety=0.9,mobility=0.95,");

        OptimizeGA::Random seeded(3);
        for (int i = 0; i < 200; ++i) {
            const Config c = OptimizeGA::create(seeded);
            for (const std::string_view key : Config::PLIST) {
                const double v = *c.get(key);
                const double top = key == "depth"                               ? 4.0
                    : key == "King"                                             ? 1000.0
                    : key == "material" || key == "safety" || key == "mobility" ? 1.0
                                                                                : 10.0;
                if (key == "depth")
                    EXPECT_EQ(v, 4.0);
                else
                    EXPECT_TRUE(v >= 0.0 && v < top) << key << "=" << v;
            }
        }
    }

    Config uniform(double piece, double king, double weight)
    {
        Config c;
        for (const std::string_view key : Config::PLIST)
            c.put(key, piece);
        c.put("depth", 2.0);
        c.put("King", king);
        for (const char* key : { "material", "safety", "mobility" })
            c.put(key, weight);
        return c;
    }

    TEST(OptimizeGA, BreedAveragesMutatesUpwardAndClampsOnlyMutatedValues)
    {
        Config a = uniform(9.5, 999.5, 0.25);
        Config b = uniform(10.0, 1000.0, 0.75);
        a.put("Pawn", -30.0); // an average out of range that does not mutate stays as it is
        b.put("Pawn", -2.0);
        // One draw per key but depth, a second one for each mutation, in key order.
        ScriptedRandom random({
            0.5, // Pawn: kept
            0.019, 0.25, // Knight: 9.75 + 0.25
            0.02, // Bishop: the rate is a strict bound
            0.0, 0.9, // Rook: 9.75 + 0.9 clamps to 10
            0.9, // Queen
            0.01, 0.5, // King: 999.75 + 0.5 clamps to 1000
            0.3, 0.3, // Chancellor, Archbishop
            0.0, 0.0, // material: 0.5 + 0.0
            0.7, 0.7 // safety, mobility
        });
        const Config child = OptimizeGA::breed(a, b, random);
        EXPECT_EQ(random.left(), 0U);
        EXPECT_EQ(child.toString(),
            "depth=4.0,Pawn=-16.0,Knight=10.0,Bishop=9.75,Rook=10.0,Queen=9.75,King=1000.0,"
            "Chancellor=9.75,Archbishop=9.75,material=0.5,safety=0.5,mobility=0.5,");
    }

    TEST(OptimizeGA, MutationNeverPassesTheBounds)
    {
        const Config a = uniform(9.5, 999.5, 9.5);
        const Config b = uniform(10.0, 1000.0, 10.0);
        OptimizeGA::Random random(11);
        int mutated = 0;
        int clamped = 0;
        const int children = 5000;
        for (int i = 0; i < children; ++i) {
            const Config child = OptimizeGA::breed(a, b, random);
            EXPECT_EQ(*child.get("depth"), 4.0);
            for (const std::string_view key : Config::PLIST) {
                if (key == "depth")
                    continue;
                const double v = *child.get(key);
                const double average = key == "King" ? 999.75 : 9.75;
                const double bound = key == "King" ? 1000.0 : 10.0;
                EXPECT_GE(v, average) << key;
                EXPECT_LE(v, bound) << key;
                mutated += v != average;
                clamped += v == bound;
            }
        }
        // 11 keys at a rate of 0.02: about 1100 mutations, most of them clamped here.
        EXPECT_GT(mutated, 900);
        EXPECT_LT(mutated, 1300);
        EXPECT_GT(clamped, mutated / 2);
    }

    TEST(OptimizeGA, FreshRunPrintsTheDefaultConfigurationAgainstMemberOne)
    {
        std::ostringstream console;
        std::vector<Gene> genes;
        {
            OptimizeGA::Options options;
            options.console = &console;
            options.depth = 1;
            options.workers = 1;
            OptimizeGA run(std::move(options));
            genes = run.getGenes();
            run.stop(); // joins the game's threads, so the console is ours again
        }
        ASSERT_EQ(genes.size(), 20U);
        const std::vector<std::string> out = lines(console.str());
        ASSERT_GE(out.size(), 2U);
        EXPECT_EQ(out[0], DEFAULT_LINE);
        EXPECT_EQ(out[1], genes[1]->toString());
        EXPECT_EQ(genes[0]->toString(), DEFAULT_LINE);
        // Every member of a fresh population searches 4 plies.
        for (const Gene& gene : genes)
            EXPECT_EQ(*gene->get("depth"), 4.0);
        // Whatever the players managed before the stop are their own two lines per turn.
        for (std::size_t i = 2; i < out.size(); ++i)
            EXPECT_TRUE(out[i] == "AI using 1 threads." || out[i].rfind("Took ", 0) == 0) << out[i];
    }

    TEST(OptimizeGA, StopsCleanlyBetweenAndDuringGames)
    {
        // Depth 1 plays a game in a few milliseconds, so the stops land in searches, in
        // scoring and in launches alike; each must end the run with every thread joined.
        for (const int millis : { 0, 3, 10, 30, 100, 300 }) {
            SCOPED_TRACE(std::to_string(millis) + " ms");
            std::ostringstream console;
            OptimizeGA::Options options;
            options.console = &console;
            options.depth = 1;
            options.workers = 1;
            OptimizeGA run(std::move(options));
            std::this_thread::sleep_for(std::chrono::milliseconds(millis));
            run.stop();
            const std::string before = console.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(console.str(), before) << "the run went on after stop";
            EXPECT_FALSE(run.hasFailed());

            const std::vector<std::string> out = lines(before);
            ASSERT_GE(out.size(), 2U);
            EXPECT_EQ(out[0], DEFAULT_LINE);
            for (const std::string& line : out) {
                const bool known = line.rfind("depth=4.0,", 0) == 0 || line == "AI using 1 threads."
                    || line.rfind("Took ", 0) == 0 || line == "Game complete: "
                    || line == "White wins." || line == "Black wins." || line == "Stalemate."
                    || line == "Game timeout!";
                EXPECT_TRUE(known) << line;
            }
        }
    }

    TEST(OptimizeGA, ScoresRingTimeoutsAndResults)
    {
        // Game 1 runs past the limit; game 2 is mated on its 76th move, which also passes the
        // limit; games 0, 3 and 4 have each result once; game 19 closes the ring.
        const auto script = [](int n) -> std::string {
            switch (n) {
            case 1:
                return knightDance(200);
            case 2:
                return knightDance(72, BLACK_MATES);
            case 3:
                return WHITE_MATES;
            case 4:
            case 19:
                return BLACK_MATES;
            default:
                return STALEMATE;
            }
        };
        ScriptedRun scripted(script, 21);

        // The event after the 76th move stops game 1; game 2 ends by its mate at the same count.
        EXPECT_EQ(scripted.at(2).previousMoves, 76);
        EXPECT_EQ(scripted.at(3).previousMoves, 76);
        EXPECT_EQ(scripted.at(4).previousMoves, 5);

        const std::vector<Gene>& genes = scripted.at(1).genes;
        ASSERT_EQ(genes.size(), 20U);
        for (int g = 0; g < 20; ++g) {
            SCOPED_TRACE("game " + std::to_string(g));
            EXPECT_EQ(scripted.at(g).white, genes[static_cast<std::size_t>(g)].get());
            EXPECT_EQ(scripted.at(g).black, genes[static_cast<std::size_t>((g + 1) % 20)].get());
            EXPECT_EQ(scripted.at(g).gene, g);
        }
        // Before game 19: member 1 lost on time, member 2 on time and as White, 3 won twice,
        // 4 lost twice and 5 won as Black; a stalemate counts nothing.
        const std::array<int, 20> before19
            = { 0, -1, -2, 2, -2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        EXPECT_EQ(scripted.at(19).scores, before19);

        // The console: each game's two members, then its result, in ring order.
        std::string expected;
        for (int g = 0; g < 20; ++g) {
            expected += genes[static_cast<std::size_t>(g)]->toString() + "\n"
                + genes[static_cast<std::size_t>((g + 1) % 20)]->toString() + "\n";
            const std::string result = script(g);
            if (g == 1)
                expected += "Game timeout!\n";
            else if (result.find(BLACK_MATES) != std::string::npos)
                expected += "Game complete: \nBlack wins.\n";
            else if (result == WHITE_MATES)
                expected += "Game complete: \nWhite wins.\n";
            else
                expected += "Game complete: \nStalemate.\n";
        }
        const std::string console = scripted.console();
        EXPECT_EQ(console.substr(0, expected.size()), expected);

        // Game 19 credited member 0 (Black) and debited member 19: survivors 0, 3 and 5.
        const ScriptedRun::Launch& next = scripted.at(20);
        EXPECT_EQ(next.gene, 0);
        EXPECT_EQ(next.scores, (std::array<int, 20> {}));
        std::set<const Config*> survivors = { genes[0].get(), genes[3].get(), genes[5].get() };
        std::set<const Config*> old;
        for (const Gene& gene : genes)
            old.insert(gene.get());
        ASSERT_EQ(next.genes.size(), 20U);
        std::vector<int> survivorPlaces;
        for (int i = 0; i < 20; ++i) {
            const Gene& gene = next.genes[static_cast<std::size_t>(i)];
            if (survivors.count(gene.get())) {
                survivorPlaces.push_back(i);
                continue;
            }
            EXPECT_FALSE(old.count(gene.get())) << "place " << i << " holds a dead member";
            // A child: each value between its parents' extremes, or mutated at most 1 above.
            EXPECT_EQ(*gene->get("depth"), 4.0);
            for (const std::string_view key : Config::PLIST) {
                double low = 1e9;
                double high = -1e9;
                for (const Config* parent : survivors) {
                    low = std::min(low, *parent->get(key));
                    high = std::max(high, *parent->get(key));
                }
                if (key != "depth") {
                    EXPECT_GE(*gene->get(key), low) << key;
                    EXPECT_LT(*gene->get(key), high + 1.0) << key;
                }
            }
        }
        EXPECT_EQ(survivorPlaces.size(), 3U);
        EXPECT_NE(survivorPlaces, (std::vector<int> { 0, 1, 2 })) << "not reshuffled";
        EXPECT_EQ(next.white, next.genes[0].get());
        EXPECT_EQ(next.black, next.genes[1].get());
        EXPECT_FALSE(scripted.run().hasFailed());
    }

    TEST(OptimizeGA, GenerationWithoutSurvivorsStartsAFreshPopulation)
    {
        ScriptedRun scripted([](int) { return STALEMATE; }, 22);
        const std::vector<Gene>& first = scripted.at(1).genes;
        const ScriptedRun::Launch& next = scripted.at(20);
        ASSERT_EQ(next.genes.size(), 20U);
        EXPECT_EQ(next.genes[0]->toString(), DEFAULT_LINE);
        for (std::size_t i = 1; i < 20; ++i) {
            for (const Gene& gene : first)
                EXPECT_NE(next.genes[i], gene);
            EXPECT_EQ(*next.genes[i]->get("depth"), 4.0);
        }
        EXPECT_EQ(next.scores, (std::array<int, 20> {}));
        EXPECT_EQ(next.gene, 0);
        EXPECT_EQ(next.white, next.genes[0].get());
        const std::vector<std::string> out = lines(scripted.console());
        ASSERT_GT(out.size(), 80U);
        EXPECT_EQ(out[80], DEFAULT_LINE) << "generation 1 begins with the default configuration";
    }

    // Runs `generations` generations and returns the console. Each game's script follows from
    // its White member alone, so every arena plays the same games; the dances make their
    // lengths differ, so games played at once finish out of ring order.
    std::string finishedRun(int jobs, int generations, int depth = 0)
    {
        std::ostringstream console;
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        {
            OptimizeGA::Options options;
            options.random = std::make_unique<OptimizeGA::Random>(21);
            options.seed = 21;
            options.console = &console;
            options.jobs = jobs;
            options.generations = generations;
            options.workers = 1;
            if (depth > 0) {
                options.depth = depth;
            } else {
                options.players = [](const Config& white, const Config& /*black*/) {
                    const std::size_t hash = std::hash<std::string> {}(white.toString());
                    const int plies = static_cast<int>(hash / 8 % 16) * 4;
                    const std::string endings[]
                        = { WHITE_MATES, BLACK_MATES, STALEMATE, knightDance(200) };
                    const std::vector<std::string> script
                        = words(knightDance(plies, endings[hash % 4]));
                    return OptimizeGA::Players { std::make_shared<ScriptPlayer>(script),
                        std::make_shared<ScriptPlayer>(script) };
                };
            }
            options.onFinished = [&] {
                std::lock_guard lock(mutex);
                done = true;
                finished.notify_all();
            };
            OptimizeGA run(std::move(options));
            std::unique_lock lock(mutex);
            EXPECT_TRUE(finished.wait_for(
                lock, chess::test::patient(std::chrono::seconds(120)), [&] { return done; }))
                << jobs << " jobs did not finish";
            lock.unlock();
            run.stop();
            EXPECT_TRUE(run.hasFinished());
            EXPECT_EQ(run.getGeneration(), generations);
        }
        // The times differ from run to run; everything else must not.
        std::string text;
        for (const std::string& line : lines(console.str())) {
            if (line.rfind("Took ", 0) != 0)
                text += line + "\n";
        }
        return text;
    }

    // A snapshot that cannot be saved stops the run, which says why on its error stream: the
    // console is the run's result, and the failure is no part of it.
    TEST(OptimizeGA, AFailureIsReportedOnTheErrorStreamNotTheConsole)
    {
        std::ostringstream console;
        std::ostringstream errors;
        std::mutex mutex;
        std::condition_variable changed;
        bool failed = false;
        {
            OptimizeGA::Options options;
            options.random = std::make_unique<OptimizeGA::Random>(5);
            options.console = &console;
            options.errors = &errors;
            options.depth = 1;
            options.workers = 1;
            options.onGeneration = [](const OptimizeGA::Snapshot&) {
                throw std::runtime_error("cannot write run.state.tmp: No space left on device");
            };
            options.onFailure = [&](const std::string&) {
                std::lock_guard lock(mutex);
                failed = true;
                changed.notify_all();
            };
            OptimizeGA run(std::move(options));
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(
                lock, chess::test::patient(std::chrono::seconds(120)), [&] { return failed; }));
            lock.unlock();
            run.stop();
            EXPECT_TRUE(run.hasFailed());
        }
        EXPECT_EQ(errors.str(),
            "Tuning run stopped: cannot write run.state.tmp: No space left on device\n");
        EXPECT_EQ(console.str().find("Tuning run stopped"), std::string::npos);
    }

    TEST(OptimizeGA, GamesPlayedAtOncePrintWhatOneAtATimePrints)
    {
        const std::string serial = finishedRun(1, 3);
        const std::vector<std::string> out = lines(serial);
        EXPECT_EQ(std::count_if(out.begin(), out.end(),
                      [](const std::string& line) { return line.rfind("depth=", 0) == 0; }),
            3 * 20 * 2);
        for (const char* result : { "White wins.", "Black wins.", "Stalemate.", "Game timeout!" })
            EXPECT_NE(std::find(out.begin(), out.end(), result), out.end()) << result;
        EXPECT_EQ(finishedRun(4, 3), serial);
        // Computer players with seeded shuffles and one worker each play the same games too.
        EXPECT_EQ(finishedRun(3, 1, 1), finishedRun(1, 1, 1));
    }

} // namespace
} // namespace chess::ai
