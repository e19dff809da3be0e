#include "ai/strong/StrongPlayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Patience.h"
#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "core/Game.h"
#include "core/GameListener.h"
#include "core/StatusDisplay.h"

namespace chess::ai::strong {
namespace {

    using Clock = std::chrono::steady_clock;

    // A status bar that keeps every text and the bar's last maximum and value.
    class StatusLog : public StatusDisplay
    {
    public:
        void setStatus(const std::string& text) override
        {
            std::lock_guard lock(m_mutex);
            m_texts.push_back(text);
        }
        void setValue(int value) override
        {
            std::lock_guard lock(m_mutex);
            m_value = std::clamp(value, 0, m_maximum);
            int& largest = m_largest[m_maximum];
            largest = std::max(largest, m_value);
        }
        int getValue() const override
        {
            std::lock_guard lock(m_mutex);
            return m_value;
        }
        void setMaximum(int maximum) override
        {
            std::lock_guard lock(m_mutex);
            m_maximum = std::max(1, maximum);
        }
        // The fullest the bar was while its maximum was `maximum`; -1 if it never had that one.
        int largestValueFor(int maximum) const
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_largest.find(maximum);
            return it == m_largest.end() ? -1 : it->second;
        }
        std::vector<std::string> texts() const
        {
            std::lock_guard lock(m_mutex);
            return m_texts;
        }
        bool shows(const std::string& text) const
        {
            const std::vector<std::string> all = texts();
            return std::find(all.begin(), all.end(), text) != all.end();
        }

    private:
        mutable std::mutex m_mutex;
        std::vector<std::string> m_texts;
        int m_maximum = 1;
        int m_value = 0;
        std::map<int, int> m_largest;
    };

    // A side that never answers: its turns just wait.
    class IdlePlayer : public Player
    {
    public:
        void setActive(std::unique_ptr<Board> /*board*/, Side /*side*/, TurnId /*turn*/) override {}
        void setGame(Game* /*game*/) override {}
        void setBoard(Board& /*board*/) override {}
    };

    // Ends the game once it has seen `moves` moves.
    class MoveCap : public GameListener
    {
    public:
        explicit MoveCap(int moves)
            : m_moves(moves)
        {}
        void gameEvent(Game& game) override
        {
            // One call at the beginning, then one per move.
            if (++m_events > m_moves && !game.isDone())
                game.end();
        }

    private:
        const int m_moves;
        std::atomic<int> m_events { 0 };
    };

    bool waitUntil(const std::function<bool()>& done)
    {
        const auto deadline = Clock::now() + test::patient(std::chrono::seconds(60));
        while (!done()) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::int64_t millisSince(Clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    std::string lineOf(const Board& board)
    {
        std::string line;
        for (const Move& move : board.history()) {
            if (!line.empty())
                line += ' ';
            line += moveText(move);
        }
        return line;
    }

    // Two strong players play each other on both boards through the game driver: legal moves,
    // each side's level on the status line, the bar filled by the node cap.
    TEST(StrongPlayer, PlaysAGameOnBothBoardsAndShowsItsLevel)
    {
        for (const BoardKind kind : { BoardKind::STANDARD, BoardKind::GOTHIC }) {
            SCOPED_TRACE(kind == BoardKind::GOTHIC ? "gothic" : "standard");
            StatusLog status;
            // Medium searches on one thread: a helper could use up the whole node cap while the
            // main thread, descheduled on a busy machine, has not finished a depth to show.
            auto white = std::make_shared<StrongPlayer>(&status, Level::EASY, 2);
            auto black = std::make_shared<StrongPlayer>(&status, Level::MEDIUM, 1);
            white->setSeed(1);
            black->setSeed(2);
            MoveCap cap(6);
            const auto game = Game::create(nullptr, BoardFactory::create(kind), white, black);
            game->addListener(&cap);
            game->begin();
            ASSERT_TRUE(waitUntil([&] { return game->isDone(); }));
            game->join();

            const std::string line = lineOf(game->getBoard());
            EXPECT_EQ(game->getBoard().moveCount(), 6) << line;
            std::string error;
            EXPECT_TRUE(replay(kind, line, error)) << error;
            EXPECT_TRUE(status.shows("Thinking (Easy) ..."));
            EXPECT_TRUE(status.shows("Thinking (Medium) ..."));
            // Each level's node cap is the bar's maximum during its turns (whichever turn came
            // last: the next may begin before the cap ends the game).
            EXPECT_GE(status.largestValueFor(400), 0);
            EXPECT_GT(status.largestValueFor(6000), 0);
        }
    }

    // The game's undo and end overtake the turn being searched: the search ends at once rather
    // than after the 3 s of "Strongest" (1.5 s at the least), and its move is not played. The
    // bounds leave a loaded sanitizer build a second for what takes milliseconds.
    TEST(StrongPlayer, AnUndoOrAnEndStopsTheSearchAtOnce)
    {
        for (const bool undo : { true, false }) {
            SCOPED_TRACE(undo ? "undo" : "end");
            StatusLog status;
            std::string error;
            auto board = replay(BoardKind::STANDARD, "e2e4", error);
            ASSERT_TRUE(board) << error;
            const auto game
                = Game::create(nullptr, std::move(board), std::make_shared<IdlePlayer>(),
                    std::make_shared<StrongPlayer>(&status, Level::STRONGEST, 2));
            game->begin();
            ASSERT_TRUE(waitUntil([&] { return status.shows("Thinking (Strongest) ..."); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // well into the search

            const auto start = Clock::now();
            if (undo)
                game->undo(); // White is to move again, on this thread
            else
                game->end();
            game->join();
            EXPECT_LT(millisSince(start), 1000);
            EXPECT_EQ(game->getBoard().moveCount(), undo ? 0 : 1);
            EXPECT_EQ(game->isDone(), !undo);
        }
    }

    TEST(StrongPlayer, AStopTokenEndsThinkingWithTheBestMoveSoFar)
    {
        StrongPlayer player(nullptr, Level::STRONGEST, 1);
        {
            std::stop_source source;
            std::jthread stopper([&source] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                source.request_stop();
            });
            const auto start = Clock::now();
            const StrongPlayer::Result result = player.think(
                BoardFactory::create(BoardKind::STANDARD), Side::WHITE, source.get_token());
            EXPECT_LT(millisSince(start), 1500);
            EXPECT_TRUE(result.move);
        }
        // Requested before the turn began: nothing is searched, and the next turn is not held.
        std::stop_source early;
        early.request_stop();
        const auto start = Clock::now();
        EXPECT_FALSE(
            player.think(BoardFactory::create(BoardKind::STANDARD), Side::WHITE, early.get_token())
                .move);
        EXPECT_LT(millisSince(start), 1000); // far below the seconds of a search
        StrongPlayer easy(nullptr, Level::EASY, 1);
        easy.stop(); // between turns: the next turn plays in full
        EXPECT_TRUE(easy.think(BoardFactory::create(BoardKind::STANDARD), Side::WHITE).move);
    }

} // namespace
} // namespace chess::ai::strong
