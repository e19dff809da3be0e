// Games and analysis against the engines Debian installs, and our own chess-engine through both
// protocols. Each test is skipped when its program is not installed. The deadlines only catch a
// hang: the engines are given a short time per move and a generous grace period.

#include <unistd.h>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "ai/strong/StrongPlayer.h"
#include "boards/BoardFactory.h"
#include "core/Board.h"
#include "core/Game.h"
#include "engines/EngineClient.h"
#include "engines/EnginePlayer.h"
#include "formats/Fen.h"

namespace chess::engines {
namespace {

    using namespace std::chrono_literals;

    EngineTimeouts generous()
    {
        EngineTimeouts timeouts;
        timeouts.handshake = 60s;
        timeouts.grace = 60s;
        timeouts.quit = 2s;
        return timeouts;
    }

    struct Real
    {
        const char* label;
        EngineCommand command;
        Protocol protocol;
        BoardKind board;
        bool clock; // plays with a clock rather than a time per move
    };

    std::vector<Real> realEngines()
    {
        return {
            { "stockfish", { "/usr/games/stockfish", {} }, Protocol::UCI, BoardKind::STANDARD,
                true },
            { "fairy-stockfish", { "/usr/games/fairy-stockfish", {} }, Protocol::UCI,
                BoardKind::GOTHIC, false },
            { "fairymax", { "/usr/games/fairymax", {} }, Protocol::XBOARD, BoardKind::GOTHIC,
                true },
            { "chess-engine uci", { CHESS_ENGINE, {} }, Protocol::UCI, BoardKind::GOTHIC, false },
            { "chess-engine xboard", { CHESS_ENGINE, {} }, Protocol::XBOARD, BoardKind::STANDARD,
                true },
        };
    }

    bool installed(const Real& engine)
    {
        return ::access(engine.command.program.c_str(), X_OK) == 0;
    }

    TEST(RealEngines, ProbeAndPlayAShortGameOnTheirBoard)
    {
        for (const Real& real : realEngines()) {
            SCOPED_TRACE(real.label);
            if (!installed(real)) {
                std::cout << "skipped " << real.label << ": not installed\n";
                continue;
            }
            EngineFailure failure;
            const std::optional<EngineInfo> info
                = EngineClient::probe(real.command, generous(), failure);
            ASSERT_TRUE(info) << failure.message;
            EXPECT_TRUE(info->plays(real.board));
            std::unique_ptr<EngineClient> client
                = EngineClient::start(real.command, real.protocol, generous(), failure);
            ASSERT_TRUE(client) << failure.message;
            if (client->info().option("Threads"))
                client->setOption("Threads", "1");
            SearchLimits limits;
            limits.moveTime = 50ms;
            auto engine = std::make_shared<EnginePlayer>(std::move(client), limits);
            if (real.clock) {
                // Two seconds left each and 50 ms a move: the engine plans with the clock.
                engine->setLimitsSource([](const Board&, Side) {
                    SearchLimits clock;
                    clock.clock = SearchLimits::Clock { 2000ms, 2000ms, 50ms, 50ms, 0 };
                    return clock;
                });
            }
            const pid_t pid = engine->pid();
            test::Watcher watcher;
            // A level that is quick even in a sanitizer build.
            auto level
                = std::make_shared<ai::strong::StrongPlayer>(nullptr, ai::strong::Level::MEDIUM, 1);
            std::shared_ptr<Game> game
                = Game::create(&watcher, BoardFactory::create(real.board), level, engine);
            game->addListener(&watcher);
            game->begin();
            // Eight moves each, or the end of the game if it comes first.
            ASSERT_TRUE(watcher.waitFor(*game, 16));
            game->end();
            game->join();
            EXPECT_EQ(watcher.status().find("forfeit"), std::string::npos) << watcher.status();
            EXPECT_GE(game->getBoard().moveCount(), 2);
            game.reset();
            engine.reset();
            EXPECT_TRUE(test::isGone(pid));
        }
    }

    TEST(RealEngines, AnalysisFindsAMateInTwo)
    {
        // White mates in two: Nf6+ gxf6 Bxf7#.
        const char* const FEN = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1";
        // Fairymax cannot be given a position (it has no setboard); our own engine analyses
        // through UCI only and reports a mate as "cp 32000".
        for (const Real& real : realEngines()) {
            if (real.protocol == Protocol::XBOARD || real.command.program == CHESS_ENGINE)
                continue;
            SCOPED_TRACE(real.label);
            if (!installed(real))
                continue;
            EngineFailure failure;
            std::unique_ptr<EngineClient> client
                = EngineClient::start(real.command, real.protocol, generous(), failure);
            ASSERT_TRUE(client) << failure.message;
            std::unique_ptr<Board> board = std::move(formats::boardFromFen(FEN).value());
            ASSERT_FALSE(client->startAnalysis(*board, 2));
            std::optional<AnalysisLine> mate;
            const auto deadline = EngineClock::now() + 120s;
            while (!mate && EngineClock::now() < deadline) {
                const EngineClient::AnalysisEvent event = client->pollAnalysis(deadline);
                ASSERT_FALSE(event.failure) << event.failure->message;
                if (event.finished)
                    break;
                if (event.line && event.line->multipv == 1 && event.line->score
                    && event.line->score->mate == 2)
                    mate = event.line;
            }
            client->stopAnalysis();
            ASSERT_TRUE(mate);
            ASSERT_FALSE(mate->pv.empty());
            EXPECT_EQ(mate->pv[0], "d5f6");
            EXPECT_FALSE(client->broken());
        }
    }

} // namespace
} // namespace chess::engines
