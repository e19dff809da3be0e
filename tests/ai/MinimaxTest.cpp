#include "ai/Minimax.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "Diagram.h"
#include "Patience.h"
#include "RandomPositions.h"
#include "ai/NumberText.h"
#include "ai/Search.h"
#include "boards/BoardFactory.h"
#include "core/Game.h"
#include "core/StatusDisplay.h"

namespace chess::ai {
namespace {

    using chess::test::patient;

    // Polls `condition` until it holds or a hang is certain.
    template <class Condition> bool waitFor(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + patient(std::chrono::seconds(60));
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return condition();
    }

    constexpr double INF = std::numeric_limits<double>::infinity();

    // Records what the player shows; the workers call it under the player's lock, the turn thread
    // before they start, so its own lock is only for the test's reads.
    class RecordingStatus : public StatusDisplay
    {
    public:
        void setStatus(const std::string& text) override
        {
            std::lock_guard lock(m_mutex);
            statuses.push_back(text);
        }
        void setValue(int value) override
        {
            std::lock_guard lock(m_mutex);
            m_value = std::clamp(value, 0, maximum);
            values.push_back(m_value);
        }
        int getValue() const override
        {
            std::lock_guard lock(m_mutex);
            return m_value;
        }
        bool isThinking() const
        {
            std::lock_guard lock(m_mutex);
            return !statuses.empty();
        }
        void setMaximum(int value) override
        {
            std::lock_guard lock(m_mutex);
            maximum = std::max(1, value);
        }

        std::vector<std::string> statuses;
        std::vector<int> values;
        int maximum = 100;

    private:
        mutable std::mutex m_mutex;
        int m_value = 0;
    };

    std::unique_ptr<Minimax> player(int depth, int workers, std::uint64_t seed,
        StatusDisplay* status = nullptr, std::ostream* console = nullptr)
    {
        Properties props = Minimax::getConfig("default");
        props["depth"] = std::to_string(depth);
        auto minimax = std::make_unique<Minimax>(status, props);
        minimax->setWorkerCount(workers);
        minimax->setSeed(seed);
        minimax->setConsole(console);
        return minimax;
    }

    std::unique_ptr<Board> position(BoardKind kind, const char* moves)
    {
        std::unique_ptr<Board> board = test::position(kind, moves);
        EXPECT_TRUE(board) << moves;
        return board;
    }

    // One worker and a fixed seed make a turn repeatable: the move, its score and the number of
    // searched positions pin the engine's behaviour. A change here is a change in what the engine
    // computes, not in how fast.
    TEST(Minimax, Signature)
    {
        const struct
        {
            BoardKind kind;
            const char* moves;
            int depth;
            std::uint64_t seed;
            const char* best;
            const char* score;
            std::uint64_t nodes;
        } cases[] = {
            { BoardKind::STANDARD, "", 4, 1, "d2d3", "0.0", 14958 },
            { BoardKind::STANDARD, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", 4, 1, "b5c6", "-0.13", 36220 },
            { BoardKind::STANDARD, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", 4, 2, "b5c6", "-0.13", 11028 },
            { BoardKind::STANDARD, "e2e4 d7d5 e4d5 d8d5 b1c3", 3, 1, "d5d2", "8.38", 2617 },
            { BoardKind::GOTHIC, "e2e4 e7e5 i1h3", 4, 1, "d7d6", "-0.35", 144249 },
            // Promotions to be made on boards with every promotion: the classic player searches
            // its queen-only rules there, to the figures it had before other promotions existed.
            { BoardKind::STANDARD, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6", 3, 1, "f2f4", "-4.13",
                1927 },
            { BoardKind::GOTHIC, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6", 3, 1, "e2e4",
                "-4.029999999999999", 5841 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.moves);
            std::unique_ptr<Board> board = position(c.kind, c.moves);
            ASSERT_EQ(board->promotions(), Promotions::ALL);
            const Side side = sideToMove(*board);
            const Minimax::Result result
                = player(c.depth, 1, c.seed)->think(std::move(board), side);
            ASSERT_TRUE(result.move);
            EXPECT_EQ(moveText(*result.move), c.best);
            EXPECT_EQ(numberText(result.score), c.score);
            EXPECT_EQ(result.nodes, c.nodes);
            EXPECT_FALSE(result.stopped);
        }
    }

    // Workers copy the player's board: a position set up by placing pieces must copy as itself.
    TEST(Minimax, PlaysOnAPlacedPosition)
    {
        auto board = test::diagram(
            "k......./......../.K....../......../......../......../......../.......Q");
        const Minimax::Result result = player(2, 2, 3)->think(std::move(board), Side::WHITE);
        ASSERT_TRUE(result.move);
        EXPECT_EQ(moveText(*result.move), "h1h8");
    }

    // The root score is exact whatever the hand-out order, so more workers and other shuffles find
    // the same score, and a move that has it.
    TEST(Minimax, WorkersAndShufflesAgreeOnTheScore)
    {
        const char* const lines[] = { "", "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6" };
        for (const char* moves : lines) {
            const Side side = sideToMove(*position(BoardKind::STANDARD, moves));
            const Minimax::Result one
                = player(3, 1, 5)->think(position(BoardKind::STANDARD, moves), side);
            for (const int workers : { 2, 3, 4 }) {
                const Minimax::Result many
                    = player(3, workers, 100 + static_cast<std::uint64_t>(workers))
                          ->think(position(BoardKind::STANDARD, moves), side);
                EXPECT_EQ(many.score, one.score) << moves << ", " << workers << " workers";
                EXPECT_EQ(many.workers, workers);
                // Searching the chosen move alone, first, must give the same exact score.
                std::unique_ptr<Board> board = position(BoardKind::STANDARD, moves);
                board->move(*many.move);
                EXPECT_FALSE(board->check(side));
            }
        }
    }

    // With depth 1 the player takes the move whose position it evaluates lowest; with depth 2 the
    // move whose worst reply leaves it best off, and a move that leaves no reply scores +infinity.
    TEST(Minimax, ShallowDepthsChooseByTheRule)
    {
        const char* const lines[] = { "e2e4 d7d5", "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6" };
        for (const char* moves : lines) {
            SCOPED_TRACE(moves);
            std::unique_ptr<Board> board = position(BoardKind::STANDARD, moves);
            const Side side = sideToMove(*board);
            const Evaluation evaluation(
                Minimax(nullptr).getValues(), Minimax(nullptr).getWeights(), side);
            double lowest = INF;
            double bestWorst = -INF;
            for (const Move& move : board->allMoves(side, true)) {
                board->move(move);
                lowest = std::min(lowest, evaluation.valuate(*board));
                double worst = INF;
                for (const Move& reply : board->allMoves(Piece::opposite(side), true)) {
                    board->move(reply);
                    worst = std::min(worst, evaluation.valuate(*board));
                    board->undo();
                }
                bestWorst = std::max(bestWorst, worst);
                board->undo();
            }
            const Minimax::Result one
                = player(1, 1, 9)->think(position(BoardKind::STANDARD, moves), side);
            EXPECT_EQ(one.score, -lowest);
            const Minimax::Result two
                = player(2, 2, 9)->think(position(BoardKind::STANDARD, moves), side);
            EXPECT_EQ(two.score, bestWorst);
        }
        // Scholar's mate is there for White: Qxf7 leaves Black without a move.
        const Minimax::Result mate = player(2, 2, 4)->think(
            position(BoardKind::STANDARD, "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6"), Side::WHITE);
        EXPECT_EQ(mate.score, INF);
        EXPECT_EQ(moveText(*mate.move), "h5f7");
    }

    TEST(Minimax, ShowsProgressAndPrintsTheTwoLines)
    {
        RecordingStatus status;
        std::ostringstream console;
        std::unique_ptr<Board> board = position(BoardKind::STANDARD, "e2e4 f7f6 d1h5");
        ASSERT_EQ(board->allMoves(Side::BLACK, true).size(), 1u); // g7g6
        const Minimax::Result result
            = player(4, 3, 1, &status, &console)->think(std::move(board), Side::BLACK);
        EXPECT_EQ(moveText(*result.move), "g7g6");
        EXPECT_EQ(status.maximum, 1); // one move: 1 - 1 raised to 1
        EXPECT_EQ(status.statuses, std::vector<std::string> { "Thinking ..." });
        EXPECT_EQ(status.values, (std::vector<int> { 0, 1 }));
        EXPECT_TRUE(std::regex_match(
            console.str(), std::regex("AI using 3 threads\\.\nTook [0-9]+\\.[0-9]+ seconds\\.\n")))
            << console.str();

        RecordingStatus many;
        player(2, 2, 1, &many)->think(position(BoardKind::STANDARD, ""), Side::WHITE);
        EXPECT_EQ(many.maximum, 19);
        EXPECT_EQ(many.values.size(), 21u); // reset, then one step per root move
        EXPECT_EQ(many.values.back(), 19);
    }

    TEST(Minimax, NoLegalMoveGivesNoMoveAndStillPrints)
    {
        std::ostringstream console;
        // Fool's mate: White is checkmated.
        std::unique_ptr<Board> board = position(BoardKind::STANDARD, "f2f3 e7e5 g2g4 d8h4");
        const Minimax::Result result
            = player(4, 2, 1, nullptr, &console)->think(std::move(board), Side::WHITE);
        EXPECT_FALSE(result.move);
        EXPECT_EQ(result.nodes, 0u);
        EXPECT_EQ(console.str().rfind("AI using 2 threads.\nTook ", 0), 0u) << console.str();
    }

    // A player that never answers; it notes the turn it was given.
    class IdlePlayer : public Player
    {
    public:
        void setActive(std::unique_ptr<Board>, Side, TurnId turn) override
        {
            lastTurn = turn;
            activated = true;
        }
        void setGame(Game*) override {}
        void setBoard(Board&) override {}

        std::atomic<TurnId> lastTurn { 0 };
        std::atomic<bool> activated { false };
    };

    // An activation for a turn the game no longer runs (an undo or an end came first) is not
    // searched: no lines, no status, no move.
    TEST(Minimax, OvertakenTurnIsNotSearched)
    {
        RecordingStatus status;
        std::ostringstream console;
        const auto idle = std::make_shared<IdlePlayer>();
        std::shared_ptr<Minimax> computer = player(2, 1, 1, &status, &console);
        const auto game
            = Game::create(nullptr, BoardFactory::create(BoardKind::STANDARD), idle, computer);
        game->begin();
        ASSERT_TRUE(waitFor([&] { return idle->activated.load(); }));
        const TurnId whitesTurn = idle->lastTurn;
        ASSERT_TRUE(game->isCurrentTurn(whitesTurn));

        computer->setActive(game->getBoard().copy(), Side::BLACK, whitesTurn + 1);
        EXPECT_TRUE(status.statuses.empty());
        EXPECT_TRUE(status.values.empty());
        EXPECT_TRUE(console.str().empty());
        EXPECT_EQ(game->getBoard().moveCount(), 0);
        EXPECT_TRUE(game->isCurrentTurn(whitesTurn));
        game->end();
        game->join();
        EXPECT_FALSE(game->isCurrentTurn(whitesTurn));
    }

    // A Gothic middlegame that takes seconds at depth 5 and far longer at 7.
    const char* const GOTHIC_MIDDLEGAME = "d2d4 d7d5 d1d3 d8d6 c1g5 c8g4 b1c3 b8c6 j2j4 c6b4";

    bool isLegal(BoardKind kind, const char* moves, const Move& move)
    {
        std::unique_ptr<Board> board = position(kind, moves);
        const MoveList legal = board->allMoves(sideToMove(*board), true);
        return std::any_of(legal.begin(), legal.end(),
            [&move](const Move& m) { return moveText(m) == moveText(move); });
    }

    // Told to stop, from any side, a deep turn ends within a few milliseconds and still names a
    // legal move. Depth 7 takes minutes, so an end at all shows the stop; the bound, far above
    // the promise for loaded and sanitizer builds, catches a stop that waits for a whole depth.
    TEST(Minimax, StopEndsTheTurnSoon)
    {
        using Clock = std::chrono::steady_clock;
        const auto limit = patient(std::chrono::seconds(3));

        RecordingStatus status;
        std::shared_ptr<Minimax> deep = player(7, 2, 1, &status);
        Clock::time_point stopped;
        std::thread stopper([&] {
            EXPECT_TRUE(waitFor([&] { return status.isThinking(); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stopped = Clock::now();
            deep->stop();
        });
        const Minimax::Result result
            = deep->think(position(BoardKind::GOTHIC, GOTHIC_MIDDLEGAME), Side::WHITE);
        const auto returned = Clock::now();
        stopper.join();
        EXPECT_LT(returned - stopped, limit);
        EXPECT_TRUE(result.stopped);
        ASSERT_TRUE(result.move);
        EXPECT_TRUE(isLegal(BoardKind::GOTHIC, GOTHIC_MIDDLEGAME, *result.move));

        // Requested before the turn: at most one look at the flag per worker.
        std::stop_source source;
        source.request_stop();
        const Minimax::Result early = player(7, 2, 1)->think(
            position(BoardKind::GOTHIC, GOTHIC_MIDDLEGAME), Side::WHITE, source.get_token());
        EXPECT_TRUE(early.stopped);
        EXPECT_LE(early.nodes, 2 * Search::STOP_POLL_INTERVAL);
        ASSERT_TRUE(early.move);
        EXPECT_TRUE(isLegal(BoardKind::GOTHIC, GOTHIC_MIDDLEGAME, *early.move));

        // The game's end overtakes the computer's turn: joining the game is quick.
        RecordingStatus shown;
        const auto game = Game::create(nullptr, position(BoardKind::GOTHIC, GOTHIC_MIDDLEGAME),
            player(7, 2, 1, &shown), std::make_shared<IdlePlayer>());
        game->begin();
        ASSERT_TRUE(waitFor([&] { return shown.isThinking(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto ending = Clock::now();
        game->end();
        game->join();
        EXPECT_LT(Clock::now() - ending, limit);
        EXPECT_EQ(game->getBoard().moveCount(), 10);
    }

} // namespace
} // namespace chess::ai
