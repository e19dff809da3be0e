#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "Patience.h"
#include "boards/BoardFactory.h"

namespace chess::test {
namespace {

    // Many short computer games, with undo and end coming from another thread at random moments:
    // every game must stop, and the game board must hold a legal history that matches its squares.
    TEST(Soak, ComputerGamesSurviveRandomUndoAndEnd)
    {
        std::mt19937 random(2024);
        for (int round = 0; round < 150; ++round) {
            const BoardKind kind = round % 2 ? BoardKind::GOTHIC : BoardKind::STANDARD;
            StopWatcher watcher(30);
            const auto game = Game::create(nullptr, BoardFactory::create(kind),
                computer(1 + round % 2, random(), nullptr), computer(2, random(), nullptr));
            game->addListener(&watcher);
            game->begin();

            // Undo a few times at random moments, then maybe end the game early.
            std::thread meddler([&game, seed = random()] {
                std::mt19937 local(seed);
                for (int i = 0; i < 6; ++i) {
                    std::this_thread::sleep_for(std::chrono::microseconds(local() % 5000));
                    if (local() % 4 == 0)
                        game->end();
                    else
                        game->undo();
                }
                if (local() % 2 == 0)
                    game->end();
            });
            meddler.join();
            // The move cap or the meddler's end stops the game; end() tells no listener, so poll.
            const auto deadline
                = std::chrono::steady_clock::now() + chess::test::patient(std::chrono::seconds(60));
            while (!game->isDone() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(game->isDone()) << "round " << round << " did not stop";
            game->join();
            EXPECT_TRUE(game->isDone());
            EXPECT_TRUE(historyAgrees(game->getBoard())) << "round " << round;
        }
    }

} // namespace
} // namespace chess::test
