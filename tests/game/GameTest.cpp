#include <chrono>
#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "Patience.h"
#include "boards/BoardFactory.h"
#include "core/GameReaper.h"

namespace chess::test {
namespace {

    // A player the test moves by hand: it records each activation and can run a step inside it.
    class ScriptedPlayer : public Player
    {
    public:
        struct Activation
        {
            std::unique_ptr<Board> board;
            Side side;
            TurnId turn;
        };

        void setActive(std::unique_ptr<Board> board, Side side, TurnId turn) override
        {
            Board& own = *board;
            {
                std::lock_guard lock(m_mutex);
                m_activations.push_back({ std::move(board), side, turn });
                m_changed.notify_all();
            }
            if (onActive)
                onActive(own, turn);
        }
        void setGame(Game* owner) override { game = owner; }
        void setBoard(Board&) override {}
        bool isHuman() const override { return human; }

        // Waits for the n-th activation (1 = first) and gives its turn number.
        TurnId waitFor(std::size_t n)
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_activations.size() >= n; });
            return m_activations[n - 1].turn;
        }
        std::size_t activations()
        {
            std::lock_guard lock(m_mutex);
            return m_activations.size();
        }
        // The board handed over with the n-th activation.
        const Board& boardOf(std::size_t n)
        {
            std::lock_guard lock(m_mutex);
            return *m_activations[n - 1].board;
        }

        Game* game = nullptr;
        bool human = false; // set before the game is made
        std::function<void(Board&, TurnId)> onActive; // set before begin

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        std::vector<Activation> m_activations;
    };

    Move legal(Board& board, const char* text)
    {
        std::optional<Move> move = findLegalMove(board, text);
        if (!move)
            throw std::invalid_argument(std::string("no legal move ") + text);
        return *move;
    }

    TEST(GameWithComputers, TwoComputerPlayersPlayOnBothBoards)
    {
        for (const BoardKind kind : { BoardKind::STANDARD, BoardKind::GOTHIC }) {
            std::ostringstream whiteConsole;
            std::ostringstream blackConsole;
            StopWatcher watcher(24);
            const auto game = Game::create(nullptr, BoardFactory::create(kind),
                computer(2, 1, &whiteConsole), computer(2, 2, &blackConsole));
            game->addListener(&watcher);
            game->begin();
            watcher.waitUntilStopped();
            game->join();

            EXPECT_TRUE(game->isDone());
            const int moves = game->getBoard().moveCount();
            EXPECT_EQ(moves, 24);
            EXPECT_TRUE(historyAgrees(game->getBoard()));
            const std::regex turn("AI using 2 threads\\.\nTook [0-9]+\\.[0-9]+ seconds\\.\n");
            for (auto* console : { &whiteConsole, &blackConsole }) {
                const std::string text = console->str();
                const auto turns = std::distance(
                    std::sregex_iterator(text.begin(), text.end(), turn), std::sregex_iterator());
                EXPECT_EQ(turns, moves / 2);
                EXPECT_TRUE(std::regex_match(text,
                    std::regex("(AI using 2 threads\\.\nTook [0-9]+\\.[0-9]+ seconds\\.\n)+")));
            }
        }
    }

    TEST(GameWithComputers, ComputerMatesThroughTheGame)
    {
        std::string error;
        auto board = replay(BoardKind::STANDARD, "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6", error);
        StopWatcher watcher;
        const auto black = std::make_shared<ScriptedPlayer>();
        const auto game = Game::create(nullptr, std::move(board), computer(2, 3, nullptr), black);
        game->addListener(&watcher);
        game->begin();
        watcher.waitUntilStopped();
        game->join();
        EXPECT_EQ(game->getWinner(), Side::WHITE);
        EXPECT_EQ(moveText(*game->getBoard().last()), "h5f7");
        EXPECT_EQ(black->activations(), 0u);
    }

    TEST(GameDecisions, StaleMoveAfterUndoIsDropped)
    {
        const auto white = std::make_shared<ScriptedPlayer>();
        const auto black = std::make_shared<ScriptedPlayer>();
        const auto game
            = Game::create(nullptr, BoardFactory::create(BoardKind::STANDARD), white, black);
        game->begin();
        const TurnId first = white->waitFor(1);
        game->move(legal(game->getBoard(), "e2e4"), first);
        const TurnId blackTurn = black->waitFor(1);

        // Black is thinking when White takes its move back: the turn returns to White at once.
        game->undo();
        EXPECT_EQ(white->activations(), 2u);
        const TurnId again = white->waitFor(2);
        EXPECT_EQ(game->getBoard().moveCount(), 0);

        // Black's answer to the position that is gone must not be applied.
        std::string error;
        auto old = replay(BoardKind::STANDARD, "e2e4", error);
        game->move(legal(*old, "e7e5"), blackTurn);
        EXPECT_EQ(game->getBoard().moveCount(), 0);
        // Nor a second answer for a turn already answered.
        const Move d4 = legal(game->getBoard(), "d2d4");
        const Move a3 = legal(game->getBoard(), "a2a3");
        game->move(d4, again);
        game->move(a3, again);
        EXPECT_EQ(game->getBoard().moveCount(), 1);
        black->waitFor(2);
        game->end();
        game->join();
        EXPECT_TRUE(historyAgrees(game->getBoard()));
        EXPECT_EQ(moveText(*game->getBoard().last()), "d2d4");
    }

    TEST(GameDecisions, UndoWithEmptyHistoryDoesNothing)
    {
        const auto white = std::make_shared<ScriptedPlayer>();
        const auto black = std::make_shared<ScriptedPlayer>();
        const auto game
            = Game::create(nullptr, BoardFactory::create(BoardKind::STANDARD), white, black);
        game->begin();
        white->waitFor(1);
        game->undo();
        EXPECT_EQ(white->activations(), 1u);
        EXPECT_EQ(black->activations(), 0u);
        EXPECT_EQ(game->getBoard().moveCount(), 0);
        game->end();
        game->join();
    }

    TEST(GameDecisions, SetUpPositionStartsWithItsSideToMove)
    {
        auto setup = std::make_shared<chess::Setup>(); // gtest has a Test::Setup
        // A rook, so that the position is no draw by insufficient material.
        setup->pieces = { { Position(0, 0), PieceKind::ROOK, Side::WHITE, 1 },
            { Position(4, 0), PieceKind::KING, Side::WHITE, 1 },
            { Position(4, 7), PieceKind::KING, Side::BLACK, 1 } };
        setup->sideToMove = Side::BLACK;
        const auto white = std::make_shared<ScriptedPlayer>();
        const auto black = std::make_shared<ScriptedPlayer>();
        const auto game = Game::create(nullptr, BoardFactory::create(setup), white, black);
        game->begin();
        black->waitFor(1);
        EXPECT_EQ(white->activations(), 0u);
        game->end();
        game->join();
    }

    TEST(GameDecisions, MoveAfterEndIsDropped)
    {
        const auto white = std::make_shared<ScriptedPlayer>();
        const auto black = std::make_shared<ScriptedPlayer>();
        const auto game
            = Game::create(nullptr, BoardFactory::create(BoardKind::STANDARD), white, black);
        StopWatcher watcher;
        game->addListener(&watcher);
        game->begin();
        const TurnId turn = white->waitFor(1);
        game->end();
        const int events = watcher.events();
        game->move(legal(game->getBoard(), "e2e4"), turn);
        game->join();
        EXPECT_EQ(game->getBoard().moveCount(), 0);
        EXPECT_EQ(watcher.events(), events);
        EXPECT_FALSE(game->getWinner());
    }

    TEST(GameDecisions, TurnThreadStartedBeforeEndActivatesNobody)
    {
        const auto white = std::make_shared<ScriptedPlayer>();
        const auto black = std::make_shared<ScriptedPlayer>();
        // White answers inside its turn and ends the game before returning: the next turn thread
        // exists by then but waits for this one, so it runs its switch after the end.
        white->onActive = [&](Board& board, TurnId turn) {
            white->game->move(legal(board, "e2e4"), turn);
            white->game->end();
        };
        const auto game
            = Game::create(nullptr, BoardFactory::create(BoardKind::STANDARD), white, black);
        game->begin();
        white->waitFor(1);
        game->join();
        EXPECT_EQ(game->getBoard().moveCount(), 1);
        EXPECT_EQ(black->activations(), 0u);
    }

    // Turn numbers are not reused by the next game, so a late answer from a replaced game (whose
    // player the next game may share) cannot land in it.
    TEST(GameDecisions, AnswerForAReplacedGameIsDropped)
    {
        const auto white = std::make_shared<ScriptedPlayer>();
        const auto old = Game::create(nullptr, BoardFactory::create(BoardKind::STANDARD), white,
            std::make_shared<ScriptedPlayer>());
        old->begin();
        const TurnId oldTurn = white->waitFor(1);
        old->end();
        old->join();

        const auto game = Game::create(nullptr, BoardFactory::create(BoardKind::STANDARD), white,
            std::make_shared<ScriptedPlayer>());
        game->begin();
        white->waitFor(2);
        game->move(legal(game->getBoard(), "e2e4"), oldTurn);
        EXPECT_EQ(game->getBoard().moveCount(), 0);
        game->end();
        game->join();
    }

    // Thinks until the test opens the gate, whatever it is told; counts the stops it was told.
    class GatedPlayer : public Player
    {
    public:
        void setActive(std::unique_ptr<Board>, Side, TurnId) override
        {
            std::unique_lock lock(m_mutex);
            m_thinking = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
            m_thinking = false;
        }
        void setGame(Game*) override {}
        void setBoard(Board&) override {}
        void stop() override { ++stops; }

        void waitUntilThinking()
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_thinking; });
        }
        void open()
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
            m_changed.notify_all();
        }
        bool isThinking()
        {
            std::lock_guard lock(m_mutex);
            return m_thinking;
        }

        std::atomic<int> stops { 0 };

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_open = false;
        bool m_thinking = false;
    };

    // Retiring ends the game and tells its player to stop, but never waits for it: a player that
    // will not stop holds up only the reaper's join, and the reaper's destructor.
    TEST(GameReaper, RetireReturnsAtOnceAndJoinWaitsForTheThreads)
    {
        const auto slow = std::make_shared<GatedPlayer>();
        const auto game = Game::create(nullptr, BoardFactory::create(BoardKind::STANDARD), slow,
            std::make_shared<ScriptedPlayer>());
        {
            GameReaper reaper;
            game->begin();
            slow->waitUntilThinking();
            reaper.retire(game);
            reaper.retire(game); // twice is harmless
            reaper.retire(nullptr);
            EXPECT_TRUE(game->isDone());
            EXPECT_GE(slow->stops, 1);
            EXPECT_TRUE(slow->isThinking());

            std::thread opener([&slow] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                slow->open();
            });
            reaper.join();
            EXPECT_FALSE(slow->isThinking());
            opener.join();

            // A game retired last is joined by the destructor.
            const auto second = Game::create(nullptr, BoardFactory::create(BoardKind::STANDARD),
                std::make_shared<ScriptedPlayer>(), std::make_shared<ScriptedPlayer>());
            second->begin();
            reaper.retire(second);
        }
        EXPECT_EQ(game.use_count(), 1); // the reaper let go of it
    }

    // Two scripted players the test moves by hand; `human` says which of them count as human.
    struct TakeBackFixture
    {
        TakeBackFixture(bool whiteHuman, bool blackHuman, const char* opening = "")
        {
            white->human = whiteHuman;
            black->human = blackHuman;
            std::string error;
            game = Game::create(nullptr, replay(BoardKind::STANDARD, opening, error), white, black);
            game->begin();
        }
        ~TakeBackFixture()
        {
            game->end();
            game->join();
        }
        ScriptedPlayer& playerOf(Side side) { return side == Side::WHITE ? *white : *black; }
        // The turn the side to move holds now, once its player has been activated for it.
        TurnId currentTurn()
        {
            const auto deadline
                = std::chrono::steady_clock::now() + chess::test::patient(std::chrono::seconds(60));
            while (std::chrono::steady_clock::now() < deadline) {
                ScriptedPlayer& player = playerOf(game->sideToMove());
                if (const std::size_t n = player.activations(); n > 0) {
                    const TurnId turn = player.waitFor(n);
                    if (game->isCurrentTurn(turn))
                        return turn;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            throw std::runtime_error("the side to move was never activated");
        }
        void waitForTurn() { currentTurn(); }
        void play(const char* text) { game->move(legal(game->getBoard(), text), currentTurn()); }
        std::string line() const
        {
            std::string text;
            for (const Move& move : game->getBoard().history()) {
                if (!text.empty())
                    text += ' ';
                text += moveText(move);
            }
            return text;
        }

        const std::shared_ptr<ScriptedPlayer> white = std::make_shared<ScriptedPlayer>();
        const std::shared_ptr<ScriptedPlayer> black = std::make_shared<ScriptedPlayer>();
        std::shared_ptr<Game> game;
    };

    TEST(GameTakeBack, AgainstTheComputerReturnsToTheHumansTurn)
    {
        TakeBackFixture f(true, false); // a human White against a computer Black
        f.play("e2e4");
        f.play("e7e5");
        f.play("g1f3");
        // The computer is thinking: only the human's move goes, and its answer would be stale.
        f.game->takeBack();
        EXPECT_EQ(f.line(), "e2e4 e7e5");
        EXPECT_EQ(f.game->sideToMove(), Side::WHITE);
        // The human is to move: the computer's reply goes with the human's move before it.
        f.game->takeBack();
        EXPECT_EQ(f.line(), "");
        EXPECT_FALSE(f.game->canTakeBack());

        // Redo goes forward to the human's next turn, then to the computer's pending one.
        f.game->redo();
        EXPECT_EQ(f.line(), "e2e4 e7e5");
        EXPECT_EQ(f.white->boardOf(f.white->activations()).moveCount(), 2);
        f.game->redo();
        EXPECT_EQ(f.line(), "e2e4 e7e5 g1f3");
        EXPECT_FALSE(f.game->canRedo());
        f.waitForTurn(); // the computer is asked again, on a turn thread

        // A new move drops what is left to redo.
        f.game->takeBack();
        EXPECT_TRUE(f.game->canRedo());
        f.play("d2d4");
        EXPECT_FALSE(f.game->canRedo());
        EXPECT_EQ(f.line(), "e2e4 e7e5 d2d4");
    }

    TEST(GameTakeBack, AHumanBlackCannotTakeBackTheComputersFirstMove)
    {
        TakeBackFixture f(false, true);
        f.play("e2e4");
        f.waitForTurn();
        EXPECT_FALSE(f.game->canTakeBack());
        f.game->takeBack();
        EXPECT_EQ(f.line(), "e2e4");
        f.play("e7e5");
        f.play("g1f3");
        f.waitForTurn();
        f.game->takeBack();
        EXPECT_EQ(f.line(), "e2e4");
        EXPECT_EQ(f.game->sideToMove(), Side::BLACK);
    }

    TEST(GameTakeBack, TwoHumansOrTwoComputersTakeBackOneMove)
    {
        for (const bool humans : { true, false }) {
            SCOPED_TRACE(humans ? "two humans" : "two computers");
            TakeBackFixture f(humans, humans);
            f.play("e2e4");
            f.play("e7e5");
            f.waitForTurn();
            f.game->takeBack();
            EXPECT_EQ(f.line(), "e2e4");
            f.waitForTurn(); // Black is asked again
            f.game->redo();
            EXPECT_EQ(f.line(), "e2e4 e7e5");
            f.waitForTurn();
        }
    }

    TEST(GameTakeBack, ALostGameCanBeTakenBackAndPlayedOn)
    {
        // The human's g4 lets the computer mate with Qh4.
        TakeBackFixture f(true, false, "f2f3 e7e5");
        f.play("g2g4");
        f.play("d8h4");
        ASSERT_TRUE(f.game->isDone());
        EXPECT_EQ(f.game->getWinner(), Side::BLACK);

        EXPECT_TRUE(f.game->canTakeBack());
        f.game->takeBack();
        EXPECT_FALSE(f.game->isDone());
        EXPECT_FALSE(f.game->getWinner());
        EXPECT_EQ(f.line(), "f2f3 e7e5");
        // Redone, the mate ends the game again.
        f.game->redo();
        EXPECT_TRUE(f.game->isDone());
        EXPECT_EQ(f.game->getWinner(), Side::BLACK);
        f.game->takeBack();
        f.play("d2d4");
        EXPECT_EQ(f.line(), "f2f3 e7e5 d2d4");
        EXPECT_FALSE(f.game->isDone());
    }

    TEST(GameTakeBack, AGameBegunOnAFinishedPositionEndsAtOnceAndCanBeTakenBack)
    {
        TakeBackFixture f(true, false, "f2f3 e7e5 g2g4 d8h4");
        EXPECT_TRUE(f.game->isDone());
        EXPECT_EQ(f.game->getWinner(), Side::BLACK);
        EXPECT_EQ(f.white->activations() + f.black->activations(), 0u);
        f.game->takeBack();
        EXPECT_EQ(f.line(), "f2f3 e7e5");
        f.play("d2d4");
        EXPECT_EQ(f.line(), "f2f3 e7e5 d2d4");
    }

    TEST(GameTakeBack, NothingAfterEnd)
    {
        TakeBackFixture f(true, true);
        f.play("e2e4");
        f.game->takeBack();
        f.game->end();
        EXPECT_FALSE(f.game->canRedo());
        f.game->redo();
        EXPECT_FALSE(f.game->canTakeBack());
        EXPECT_EQ(f.line(), "");
    }

} // namespace
} // namespace chess::test
