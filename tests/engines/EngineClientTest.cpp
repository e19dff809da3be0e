/*
 * Drives EngineClient and EnginePlayer against the fake engine program at FAKE_ENGINE, which is
 * given a protocol name and a behaviour name as its two arguments. The tests probe an engine for
 * its name, author, boards and options. They ask it for moves on standard, gothic and FEN set-up
 * boards, stream analysis lines and interrupt a search. Each misbehaviour must come back as an
 * EngineFailure of the expected kind and message. After a client, player or game is released,
 * test::isGone checks that the engine process has ended. The EnginePlayer tests run whole Games
 * watched by a test::Watcher and check the outcome and status text.
 */
#include "engines/EngineClient.h"

#include <thread>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "core/Game.h"
#include "engines/EnginePlayer.h"
#include "formats/Fen.h"

namespace chess::engines {
namespace {

    using namespace std::chrono_literals;
    using Kind = EngineFailure::Kind;

    EngineCommand fake(Protocol protocol, const char* behaviour)
    {
        // The first argument selects the fake's protocol; the second selects what it does.
        return { FAKE_ENGINE, { protocol == Protocol::UCI ? "uci" : "xboard", behaviour } };
    }

    // Short waits where the engine is known not to answer; long ones for what it does answer.
    EngineTimeouts quick()
    {
        // Timeouts not set here keep their EngineTimeouts defaults.
        EngineTimeouts timeouts;
        timeouts.handshake = 500ms;
        timeouts.grace = 300ms;
        timeouts.quit = 100ms;
        return timeouts;
    }

    std::unique_ptr<EngineClient> startFake(Protocol protocol, const char* behaviour)
    {
        EngineFailure failure;
        std::unique_ptr<EngineClient> client
            = EngineClient::start(fake(protocol, behaviour), protocol, quick(), failure);
        // A failed start is reported with its message, yet null is still returned, so the caller's
        // ASSERT_TRUE ends the test.
        EXPECT_TRUE(client) << failure.message;
        return client;
    }

    SearchLimits perMove(std::chrono::milliseconds time)
    {
        // Only a fixed time per move is set; every other limit keeps its default.
        SearchLimits limits;
        limits.moveTime = time;
        return limits;
    }

    TEST(EngineClient, ProbeTellsTheProtocolAndWhatTheEngineAnnounces)
    {
        EngineFailure failure;
        const std::optional<EngineInfo> uci
            = EngineClient::probe(fake(Protocol::UCI, "options"), quick(), failure);
        ASSERT_TRUE(uci) << failure.message;
        EXPECT_EQ(uci->protocol, Protocol::UCI);
        EXPECT_EQ(uci->name, "Fake options");
        EXPECT_EQ(uci->author, "Tests");
        // The engine's announced variants map onto both board kinds.
        EXPECT_EQ(uci->boards, (std::vector { BoardKind::STANDARD, BoardKind::GOTHIC }));
        // The readable options, the broken ones left out.
        std::vector<std::string> names;
        for (const EngineOption& option : uci->options)
            names.push_back(option.name);
        // The order is the order of announcement with the unreadable entries dropped; "Hash Size"
        // and "Wild Thing" show that spaces in names and values survive.
        EXPECT_EQ(names,
            (std::vector<std::string> { "UCI_Variant", "MultiPV", "Hash Size", "Style",
                "Clear Hash", "Book File", "Ponder" }));
        // Looking up "style" finds "Style", so the lookup ignores case.
        ASSERT_TRUE(uci->option("style"));
        EXPECT_EQ(
            uci->option("style")->choices, (std::vector<std::string> { "Solid", "Wild Thing" }));

        // An xboard engine that asks for more time with done=0 before its done=1: the wait is
        // extended past the handshake's.
        EngineTimeouts timeouts = quick();
        // At 100 ms the handshake alone is too short for "slowdone", so success shows that its
        // done=0 extended the wait.
        timeouts.handshake = 100ms;
        const std::optional<EngineInfo> xboard
            = EngineClient::probe(fake(Protocol::XBOARD, "slowdone"), timeouts, failure);
        ASSERT_TRUE(xboard) << failure.message;
        EXPECT_EQ(xboard->protocol, Protocol::XBOARD);
        EXPECT_EQ(xboard->name, "Fake slowdone");
        EXPECT_EQ(xboard->boards, (std::vector { BoardKind::STANDARD, BoardKind::GOTHIC }));
        ASSERT_EQ(xboard->options.size(), 4u);
        EXPECT_EQ(xboard->options[1].defaultValue, "Wild Thing");

        // Neither protocol, and no program at all.
        EXPECT_FALSE(EngineClient::probe({ "cat", {} }, quick(), failure));
        EXPECT_EQ(failure.kind, Kind::NO_PROTOCOL);
        EXPECT_FALSE(EngineClient::probe(fake(Protocol::UCI, "mute"), quick(), failure));
        EXPECT_EQ(failure.kind, Kind::NO_PROTOCOL);
        EXPECT_FALSE(EngineClient::probe({ "/nonexistent/engine", {} }, quick(), failure));
        EXPECT_EQ(failure.kind, Kind::START);
    }

    TEST(EngineClient, MisbehavingEnginesFailWithTheReasonAndLeaveNoProcess)
    {
        struct Case
        {
            const char* behaviour;
            Kind kind;
            const char* message;
        };
        // Each case gives a behaviour, the failure kind and the start of the message. starts_with
        // is used because the binary case's message goes on to quote the line it received.
        const Case cases[] = {
            { "play", Kind::STOPPED, "" }, // no failure: see below
            { "crash", Kind::CRASH, "crashed (killed by signal 6)" },
            { "hang", Kind::TIMEOUT, "did not answer in time" },
            { "flood", Kind::TIMEOUT, "did not answer in time" },
            { "illegal", Kind::ILLEGAL_MOVE, "made an illegal move: \"e2e5\"" },
            { "huge", Kind::GARBAGE, "sent garbage: a line longer than 32768 bytes" },
            { "binary", Kind::GARBAGE, "sent garbage: \"" }, // the line, quoted
        };
        for (const Protocol protocol : { Protocol::UCI, Protocol::XBOARD }) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(protocolName(protocol)) + " " + c.behaviour);
                std::unique_ptr<EngineClient> client = startFake(protocol, c.behaviour);
                ASSERT_TRUE(client);
                // The pid is read while the client still exists, so that the process can be
                // checked after reset.
                const pid_t pid = client->pid();
                // A faulty engine must fail on the first board, and break then skips the second;
                // "play" must answer on both.
                for (const BoardKind kind : { BoardKind::STANDARD, BoardKind::GOTHIC }) {
                    std::unique_ptr<Board> board = BoardFactory::create(kind);
                    const EngineClient::Answer answer = client->bestMove(*board, perMove(10ms));
                    if (std::string(c.behaviour) == "play") {
                        ASSERT_FALSE(answer.failure) << answer.failure->message;
                        EXPECT_TRUE(answer.move);
                        continue;
                    }
                    ASSERT_TRUE(answer.failure);
                    EXPECT_EQ(answer.failure->kind, c.kind);
                    EXPECT_TRUE(answer.failure->message.starts_with(c.message))
                        << answer.failure->message;
                    break;
                }
                // Releasing the client must end the process, whatever state the misbehaving engine
                // was left in.
                client.reset();
                EXPECT_TRUE(test::isGone(pid));
            }
        }
    }

    TEST(EngineClient, FollowsTheGameAndSetUpPositions)
    {
        for (const Protocol protocol : { Protocol::UCI, Protocol::XBOARD }) {
            SCOPED_TRACE(protocolName(protocol));
            std::unique_ptr<EngineClient> client = startFake(protocol, "play");
            ASSERT_TRUE(client);
            // Both sides played by the engine from a set-up position, then another with Black
            // to move: the engine's answers are legal only if it was told each position right.
            std::unique_ptr<Board> board
                = std::move(formats::boardFromFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1").value());
            for (int ply = 0; ply < 6; ++ply) {
                const EngineClient::Answer answer = client->bestMove(*board, perMove(10ms));
                ASSERT_FALSE(answer.failure) << answer.failure->message;
                // The board advances by the engine's own answer, so each later request carries a
                // longer game.
                board->move(*answer.move);
            }
            std::unique_ptr<Board> other
                = std::move(formats::boardFromFen("4k3/8/8/8/8/8/8/R3K3 b Q - 0 1").value());
            const EngineClient::Answer answer = client->bestMove(*other, perMove(10ms));
            ASSERT_FALSE(answer.failure) << answer.failure->message;
            EXPECT_EQ(answer.text, "e8d7");
        }
    }

    TEST(EngineClient, APromotionIsLegalWhenTheBoardPlaysIt)
    {
        struct Case
        {
            Promotions promotions;
            // An empty string means no failure is expected.
            const char* failure; // none when empty
        };
        const Case cases[] = {
            { Promotions::ALL, "" },
            { Promotions::QUEEN,
                "made an illegal move: \"e7e8n\" (this game promotes to a queen only)" },
        };
        for (const Protocol protocol : { Protocol::UCI, Protocol::XBOARD }) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(protocolName(protocol)) + " " + c.failure);
                // The "knight" fake answers with an underpromotion on e8, and the board's
                // Promotions setting alone decides whether that move is legal.
                std::unique_ptr<EngineClient> client = startFake(protocol, "knight");
                ASSERT_TRUE(client);
                std::unique_ptr<Board> board = std::move(
                    formats::boardFromFen("8/4P3/8/8/8/8/k7/4K3 w - - 0 1", c.promotions).value());
                const EngineClient::Answer answer = client->bestMove(*board, perMove(10ms));
                EXPECT_EQ(answer.text, "e7e8n");
                if (*c.failure == '\0') {
                    ASSERT_FALSE(answer.failure) << answer.failure->message;
                    board->move(*answer.move);
                    // Position(4, 7) is e8, counted from zero.
                    EXPECT_EQ(board->getPiece(Position(4, 7))->kind(), PieceKind::KNIGHT);
                } else {
                    ASSERT_TRUE(answer.failure);
                    // The message also names the rule that made the move illegal.
                    EXPECT_EQ(answer.failure->message, c.failure);
                }
            }
        }
    }

    TEST(EngineClient, AnalysisStreamsLinesUntilStoppedAndTheEngineStaysInStep)
    {
        for (const Protocol protocol : { Protocol::UCI, Protocol::XBOARD }) {
            SCOPED_TRACE(protocolName(protocol));
            std::unique_ptr<EngineClient> client = startFake(protocol, "play");
            ASSERT_TRUE(client);
            std::unique_ptr<Board> board = BoardFactory::create(BoardKind::GOTHIC);
            // UCI is asked for two ranked lines; xboard shows one.
            const int lines = protocol == Protocol::UCI ? 2 : 1; // xboard shows one line
            // A returned value would be a failure, so none is expected.
            ASSERT_FALSE(client->startAnalysis(*board, lines));
            int deepest = 0;
            int rank = 0;
            const auto deadline = EngineClock::now() + 60s;
            // Events are read until depth 3 and the highest rank asked for have both been seen,
            // under a 60-second deadline in case the engine stalls.
            while ((deepest < 3 || rank < lines) && EngineClock::now() < deadline) {
                const EngineClient::AnalysisEvent event = client->pollAnalysis(deadline);
                ASSERT_FALSE(event.failure) << event.failure->message;
                ASSERT_FALSE(event.finished);
                // Events with neither a line, a failure nor a finish are skipped.
                if (!event.line)
                    continue;
                deepest = std::max(deepest, event.line->depth);
                rank = std::max(rank, event.line->multipv);
                ASSERT_EQ(event.line->pv.size(), 1u);
                // Each line from the fake is one move long, and that move must be legal in the
                // analysed position.
                EXPECT_TRUE(findLegalMove(*board, event.line->pv[0]));
            }
            // Rank is the maximum seen, so equality also means that no rank above the number asked
            // for arrived.
            EXPECT_EQ(rank, lines);
            client->stopAnalysis();
            // The lines still on their way are not taken for the answer to a search.
            board->move(*findLegalMove(*board, "a2a3"));
            const EngineClient::Answer answer = client->bestMove(*board, perMove(10ms));
            ASSERT_FALSE(answer.failure) << answer.failure->message;
            EXPECT_EQ(board->getPiece(*answer.move->getOrigin())->getSide(), Side::BLACK);
            EXPECT_FALSE(client->broken());
        }
    }

    TEST(EngineClient, InterruptStopsASearch)
    {
        for (const Protocol protocol : { Protocol::UCI, Protocol::XBOARD }) {
            SCOPED_TRACE(protocolName(protocol));
            std::unique_ptr<EngineClient> client = startFake(protocol, "hang");
            ASSERT_TRUE(client);
            std::unique_ptr<Board> board = BoardFactory::create(BoardKind::STANDARD);
            // A second thread interrupts after 20 ms while bestMove blocks on this one; the lambda
            // refers to `client`, so the thread is joined before the client is released.
            std::thread stopper([&client] {
                std::this_thread::sleep_for(20ms);
                client->interrupt();
            });
            // An hour per move, so the engine's own time limit cannot end the search.
            SearchLimits limits = perMove(3600s); // only the interrupt ends it
            const EngineClient::Answer answer = client->bestMove(*board, limits);
            stopper.join();
            ASSERT_TRUE(answer.failure);
            EXPECT_EQ(answer.failure->kind, Kind::STOPPED);
            const pid_t pid = client->pid();
            client.reset(); // it ignores quit and SIGTERM: SIGKILL ends it
            EXPECT_TRUE(test::isGone(pid));
        }
    }

    TEST(EnginePlayer, AMisbehavingEngineLosesByForfeitNamingItself)
    {
        struct Case
        {
            Protocol protocol;
            const char* behaviour;
            const char* status;
        };
        // Black is always the faulty engine and White a working UCI engine, and the status names
        // the engine and its side.
        const Case cases[] = {
            { Protocol::UCI, "illegal",
                "Fake illegal (Black) made an illegal move: \"e2e5\". White wins by forfeit." },
            { Protocol::XBOARD, "crash",
                "Fake crash (Black) crashed (killed by signal 6). White wins by forfeit." },
            { Protocol::UCI, "hang",
                "Fake hang (Black) did not answer in time. White wins by forfeit." },
            { Protocol::XBOARD, "resign", "Fake resign (Black) resigns. White wins by forfeit." },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.behaviour);
            test::Watcher watcher;
            auto white
                = std::make_shared<EnginePlayer>(startFake(Protocol::UCI, "play"), perMove(10ms));
            auto black
                = std::make_shared<EnginePlayer>(startFake(c.protocol, c.behaviour), perMove(10ms));
            const pid_t pids[] = { white->pid(), black->pid() };
            std::shared_ptr<Game> game
                = Game::create(&watcher, BoardFactory::create(BoardKind::STANDARD), white, black);
            game->addListener(&watcher);
            game->begin();
            // The game must end without being told, before it is joined.
            ASSERT_TRUE(watcher.waitFor(*game, 1000));
            game->join();
            ASSERT_TRUE(game->getOutcome());
            EXPECT_EQ(*game->getOutcome(), (Outcome { Outcome::Reason::FORFEIT, Side::WHITE }));
            EXPECT_EQ(watcher.status(), c.status);
            // One move means that White's first move was played and Black's faulty answer never
            // was.
            EXPECT_EQ(game->getBoard().moveCount(), 1);
            // The game and both players are released before the processes are checked, since the
            // game holds shared pointers to the players.
            game.reset();
            white.reset();
            black.reset();
            for (const pid_t pid : pids)
                EXPECT_TRUE(test::isGone(pid));
        }
    }

    TEST(EnginePlayer, EndingTheGameStopsTheEngine)
    {
        test::Watcher watcher;
        // White hangs with an hour per move, so the game stays on White's first move until it is
        // ended.
        auto white
            = std::make_shared<EnginePlayer>(startFake(Protocol::XBOARD, "hang"), perMove(3600s));
        auto black
            = std::make_shared<EnginePlayer>(startFake(Protocol::UCI, "play"), perMove(10ms));
        std::shared_ptr<Game> game
            = Game::create(&watcher, BoardFactory::create(BoardKind::GOTHIC), white, black);
        game->begin();
        std::this_thread::sleep_for(20ms);
        game->end(); // the engine thinking for an hour is told to stop
        game->join();
        // A game ended from outside records no outcome.
        EXPECT_FALSE(game->getOutcome());
    }

} // namespace
} // namespace chess::engines
