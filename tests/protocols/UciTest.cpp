/*
 * Drives the UCI side of EngineSession through a Transcript: each test sends commands line by line
 * as a host would, then checks the collected answers against exact protocol lines or replays the
 * answered move with isLegalAfter or isLegalIn. Many tests send "isready" after a command and take
 * everything before "readyok" as that command's whole reply, so a command that should print
 * nothing can be checked too. The order of setoption, position and go matters: go searches the
 * last accepted position with the options then in force, and most tests set Threads to 1 or a
 * small Depth first to keep searches short.
 */
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "Transcript.h"
#include "protocols/LevelBrain.h"

namespace chess::protocols::test {
namespace {

    using namespace std::chrono_literals;

    // Skips the 9 characters of "bestmove " and keeps the move text; an absent line, or a line
    // with any other start, gives an empty string.
    std::string bestMoveOf(const std::optional<std::string>& line)
    {
        return line && line->starts_with("bestmove ") ? line->substr(9) : "";
    }

    // The reply to "uci" is compared whole, so an added, dropped or reordered line fails. The
    // Threads default follows the machine: std::max keeps it at 1 when hardware_concurrency
    // reports 0.
    TEST(Uci, HandshakeNamesTheEngineAndItsOptions)
    {
        Transcript t;
        // "readyok" itself is not in lines, so the expected list ends with "uciok".
        const std::vector<std::string> lines = t.replyTo("uci", "isready", "readyok");
        const std::vector<std::string> expected = {
            "id name test-engine 1.0",
            "id author the testers",
            "option name Threads type spin default "
                + std::to_string(std::max(1U, std::thread::hardware_concurrency()))
                + " min 1 max 256",
            "option name Depth type spin default 4 min 1 max 30",
            "option name ConfigFile type string default <empty>",
            "option name UCI_Variant type combo default chess var chess var gothic",
            "uciok",
        };
        EXPECT_EQ(lines, expected);
    }

    // Each case runs a depth-4 search and checks both that the move is legal and which depths
    // report an info line.
    TEST(Uci, SearchesEachDepthAndAnswersALegalMove)
    {
        struct Case
        {
            const char* variant;
            BoardKind kind;
            const char* moves;
        };
        const Case cases[] = {
            { "chess", BoardKind::STANDARD, "" },
            { "chess", BoardKind::STANDARD, "e2e4 d7d5 e4d5 d8d5 b1c3" },
            // White can only promote (to a queen) or move the king.
            { "chess", BoardKind::STANDARD, "h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6 g7h8q" },
            { "gothic", BoardKind::GOTHIC, "" },
            { "gothic", BoardKind::GOTHIC, "e2e4 e7e5 d1g4 g8h6 g4g5" },
        };
        // Captures the depth; nps may be absent, and pv must hold at least one move.
        const std::regex info(
            R"(info depth (\d+) score (cp|mate) -?\d+ nodes \d+( nps \d+)? time \d+ pv \S+)");
        Transcript t;
        t.send("uci");
        t.send("setoption name Threads value 1");
        // All cases share one session, so the variant is set before each position, which is read
        // on the current board.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.variant) + ": " + c.moves);
            t.send(std::string("setoption name UCI_Variant value ") + c.variant);
            t.send(std::string("position startpos moves ") + c.moves);
            // Drops the output of earlier commands and cases, so until sees only this search's
            // lines.
            t.unread();
            t.send("go depth 4");
            // until stops at the bestmove line, so lines.back() is that line; after a timeout it
            // is the last line seen, and bestMoveOf then gives "".
            const std::vector<std::string> lines = t.until("bestmove", 60s);
            ASSERT_FALSE(lines.empty());
            EXPECT_TRUE(isLegalAfter(c.kind, c.moves, bestMoveOf(lines.back()))) << lines.back();
            std::vector<int> depths;
            for (const std::string& line : lines) {
                std::smatch m;
                if (std::regex_match(line, m, info))
                    depths.push_back(std::stoi(m[1]));
            }
            // Only the depths of the configured one's parity: 2, then the full 4.
            EXPECT_EQ(depths, (std::vector<int> { 2, 4 }));
        }
    }

    // Each FEN, with its moves, must be accepted without a word; a depth-2 search must then answer
    // a move legal in that position, and the mate-in-one cases must answer exactly the mating
    // move.
    TEST(Uci, PositionFenOnBothBoards)
    {
        struct Case
        {
            const char* variant;
            const char* fen;
            const char* moves;
            const char* best; // the only good move, where there is one
        };
        const Case cases[] = {
            { "chess", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "", nullptr },
            { "chess", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e7e5 g1f3",
                nullptr },
            // Black mates in one: a move for White would be read as the wrong side's.
            { "chess", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "", "a8a1" },
            { "chess", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "", nullptr },
            { "chess", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "", nullptr },
            { "chess", "8/8/8/8/8/8/6k1/4K2R w K -", "", nullptr },
            { "gothic", "rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1",
                "e2e4 e7e5", nullptr },
            { "gothic", "rnbqckabnr/pppppppppp/10/10/4P5/10/PPPP1PPPPP/RNBQCKABNR b KQkq e3 0 1",
                "", nullptr },
            { "gothic", "r8k/10/10/10/10/10/7PPP/8K1 b - - 0 1", "", "a8a1" },
        };
        Transcript t;
        t.send("uci");
        t.send("setoption name Threads value 1");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.variant) + ": " + c.fen + " moves " + c.moves);
            t.send(std::string("setoption name UCI_Variant value ") + c.variant);
            // An empty reply before readyok means the position was accepted with no error line.
            EXPECT_EQ(t.replyTo(std::string("position fen ") + c.fen + " moves " + c.moves,
                          "isready", "readyok"),
                std::vector<std::string> {});
            t.send("go depth 2");
            const std::string best = bestMoveOf(t.expect("bestmove"));
            // isLegalIn replays the FEN and moves on its own board, apart from the engine.
            EXPECT_TRUE(isLegalIn(c.fen, c.moves, best)) << best;
            if (c.best) {
                EXPECT_EQ(best, c.best);
            }
        }
        // A FEN of the other board is refused and the Gothic position stays.
        const std::vector<std::string> reply
            = t.replyTo(std::string("position fen ") + std::string(formats::STANDARD_START_FEN),
                "isready", "readyok");
        // The refusal is exactly one line, with the full message below.
        ASSERT_EQ(reply.size(), 1U);
        EXPECT_EQ(reply[0],
            "info string error: a FEN of the chess board, but UCI_Variant is gothic; position "
            "unchanged");
    }

    // Games with under-promotions of both sides, on both boards, are read whole; a refused
    // position is never searched in the old one's place: until a position is accepted, go
    // answers with an error and the null move.
    TEST(Uci, UnderPromotionsAreReadAndARefusedPositionIsNeverSearched)
    {
        struct Case
        {
            const char* variant;
            BoardKind kind;
            const char* moves;
        };
        const Case cases[] = {
            { "chess", BoardKind::STANDARD,
                "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8n g7g5 h2h4 g5h4 g2g3 h4g3 h1h2 g3h2 "
                "f1g2 h2g1r" },
            { "chess", BoardKind::STANDARD, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8b" },
            { "gothic", BoardKind::GOTHIC,
                "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8c d8a8 e2e4 i7i5 e4e5 i5i4 e5e6 i4i3 "
                "e6f7 f8f7 b2b3 i3h2 b3b4 h2g1a" },
        };
        Transcript t;
        t.send("uci");
        t.send("setoption name Threads value 1");
        // With Depth set as an option, the bare "go" below searches two plies.
        t.send("setoption name Depth value 2");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.moves);
            t.send(std::string("setoption name UCI_Variant value ") + c.variant);
            EXPECT_EQ(
                t.replyTo(std::string("position startpos moves ") + c.moves, "isready", "readyok"),
                std::vector<std::string> {});
            t.send("go");
            const std::string best = bestMoveOf(t.expect("bestmove"));
            EXPECT_TRUE(isLegalAfter(c.kind, c.moves, best)) << best;
        }

        // The FEN below is on the 8x8 board, so the chess variant must be set first or it is
        // refused.
        t.send("setoption name UCI_Variant value chess");
        // Black king h8, black rook d8, white pawn e7, Black to move: after h8g7 the pawn can take
        // the rook and under-promote with e7d8n.
        const char* const fen = "3r3k/4P3/8/8/8/8/8/K7 b - - 0 1";
        EXPECT_EQ(t.replyTo(std::string("position fen ") + fen + " moves h8g7 e7d8n", "isready",
                      "readyok"),
            std::vector<std::string> {});
        t.send("go");
        const std::string reply = bestMoveOf(t.expect("bestmove"));
        EXPECT_TRUE(isLegalIn(fen, "h8g7 e7d8n", reply)) << reply;

        // Three refused lines: a promotion to a king, a promotion to the Gothic-only letter c on
        // the chess board, and d8d1 after h8h7, which would move Black's rook on White's turn.
        for (const char* refused :
            { "moves h8g7 e7d8k", "moves h8g7 e7d8c", "moves h8h7 d8d1 a1b1" }) {
            SCOPED_TRACE(refused);
            // Only the count is checked: each refusal is a single line.
            EXPECT_EQ(
                t.replyTo(std::string("position fen ") + fen + " " + refused, "isready", "readyok")
                    .size(),
                1U);
            // Both lines come before readyok, so go answers the refused position at once, without
            // waiting on a search.
            EXPECT_EQ(t.replyTo("go depth 2", "isready", "readyok"),
                (std::vector<std::string> {
                    "info string error: no position to search: the last 'position' was refused",
                    "bestmove 0000" }));
        }
        // An accepted position ends the refused state, and go searches again; here it answers for
        // Black after 1. e4.
        t.send("position startpos moves e2e4");
        t.send("go");
        const std::string black = bestMoveOf(t.expect("bestmove"));
        EXPECT_TRUE(isLegalAfter(BoardKind::STANDARD, "e2e4", black)) << black;
    }

    // A mate leaves as "score mate N", N in moves and negative for the side being mated, from
    // the classic player (Standard level) and the strong search alike, on both boards.
    TEST(Uci, MatesGoOutAsMateScores)
    {
        struct Case
        {
            const char* level;
            const char* variant;
            const char* fen;
            const char* best;
            const char* score; // of the deepest depth
        };
        const char* const mateInOne = "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1";
        // Black king a8, White king b6 and rook h1: a8b8 is Black's only legal move, and Rh8 then
        // mates, hence "score mate -1".
        const char* const matedInOne = "k7/8/1K6/8/8/8/8/7R b - - 0 1";
        const char* const mateInTwo = "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 0 1";
        const char* const gothicMateInOne = "r8k/10/10/10/10/10/7PPP/8K1 b - - 0 1";
        const Case cases[] = {
            { "Standard", "chess", mateInOne, "a8a1", "score mate 1" },
            { "Standard", "chess", matedInOne, "a8b8", "score mate -1" },
            { "Standard", "chess", mateInTwo, "d5d8", "score mate 2" },
            { "Standard", "gothic", gothicMateInOne, "a8a1", "score mate 1" },
            { "Strongest", "chess", mateInOne, "a8a1", "score mate 1" },
            { "Strongest", "chess", matedInOne, "a8b8", "score mate -1" },
            { "Strongest", "chess", mateInTwo, "d5d8", "score mate 2" },
            { "Strongest", "gothic", gothicMateInOne, "a8a1", "score mate 1" },
        };
        // Captures the whole "score cp|mate N" text; the loop keeps the last match, which is the
        // deepest depth.
        const std::regex info(R"(info depth \d+ (score (cp|mate) -?\d+) nodes .*)");
        // LevelBrain is the brain that takes the Level option set below.
        Transcript t(std::make_unique<LevelBrain>());
        t.send("uci");
        t.send("setoption name Threads value 1");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.level) + ": " + c.fen);
            // Level, variant and position are set in that order on the one session, each case
            // overriding the last.
            t.send(std::string("setoption name Level value ") + c.level);
            t.send(std::string("setoption name UCI_Variant value ") + c.variant);
            t.send(std::string("position fen ") + c.fen);
            t.unread();
            t.send("go depth 4");
            const std::vector<std::string> lines = t.until("bestmove", 60s);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(bestMoveOf(lines.back()), c.best);
            std::string last;
            for (const std::string& line : lines) {
                std::smatch m;
                if (std::regex_match(line, m, info))
                    last = m[1];
            }
            EXPECT_EQ(last, c.score);
        }
    }

    // Positions with no legal move: checkmate reports "score mate 0", stalemate "score cp 0", and
    // both answer the null move at depth 0.
    TEST(Uci, AsideWithoutLegalMovesAnswersNullMove)
    {
        struct Case
        {
            const char* variant;
            const char* position;
            const char* score;
        };
        const Case cases[] = {
            { "chess", "startpos moves f2f3 e7e5 g2g4 d8h4", "info depth 0 score mate 0" },
            { "chess",
                "startpos moves e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 "
                "d8d3 b7b8 d3h7 b8c8 f7g6 c8e6",
                "info depth 0 score cp 0" },
            { "chess", "fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score mate 0" },
            { "chess", "fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0" },
            { "gothic", "fen 9k/7Q2/8K1/10/10/10/10/10 b - - 0 1", "info depth 0 score cp 0" },
        };
        Transcript t;
        t.send("uci");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.position);
            t.send(std::string("setoption name UCI_Variant value ") + c.variant);
            t.send(std::string("position ") + c.position);
            t.unread();
            // A clock-based go, with no depth, must still answer the finished game with depth 0.
            t.send("go wtime 1000 btime 1000");
            // The info line is compared whole, so extra fields such as nodes would fail.
            EXPECT_EQ(t.expect("info depth 0"), c.score);
            EXPECT_EQ(t.expect("bestmove"), "bestmove 0000");
        }
    }

    TEST(Uci, BadInputIsOneErrorLineAndChangesNothing)
    {
        // Each line is malformed or refused: bad go arguments, unknown commands and options,
        // out-of-range values, illegal moves, broken or wrong-board FENs. The 300-character FEN
        // and 200 control bytes check that the error stays under 200 characters and does not echo
        // the whole input.
        const std::string bad[] = {
            "go depth 0",
            "go depth",
            "go wtime soon",
            "go sideways",
            "frobnicate",
            "setoption name Threads value 0",
            "setoption name Depth value 31",
            "setoption name Depth value four",
            "setoption name Hash value 16",
            "setoption name UCI_Variant value shogi",
            "setoption name ConfigFile value /nonexistent/engine.properties",
            "setoption Threads 2",
            "position startpos moves e7e5",
            "position startpos moves e2e4 e7e5 e4e5",
            "position startpos moves e2e4 zz9",
            "position",
            "position midgame",
            "position fen",
            "position fen moves e2e4",
            "position fen 8/8/8 w - -",
            "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
            "position fen 4k3/8/8/8/8/8/8/4KK2 w - - 0 1",
            "position fen 4k3/8/8/8/8/8/8/4K2R w - - 0 1 0",
            "position fen 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",
            "position fen rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1",
            "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e7e5",
            "position fen " + std::string(300, '8'),
            std::string(200, '\x01'),
        };
        Transcript t;
        t.send("uci");
        t.send("setoption name Depth value 2");
        // A valid position is in force before the bad lines; the later position lines in the list
        // are refused, which leaves the session with no position.
        t.send("position startpos moves e2e4");
        for (const std::string& line : bad) {
            SCOPED_TRACE(line);
            const std::vector<std::string> reply = t.replyTo(line, "isready", "readyok");
            // Every bad line gets exactly one line back; silence or several lines both fail.
            ASSERT_EQ(reply.size(), 1U);
            EXPECT_TRUE(reply[0].starts_with("info string error: ")) << reply[0];
            // Bounds the error length; the long inputs above would break it if copied whole into
            // the message.
            EXPECT_LT(reply[0].size(), 200U);
        }
        // A refused position is not searched: the old one is not the host's game.
        EXPECT_EQ(t.replyTo("go", "isready", "readyok").back(), "bestmove 0000");
        // A valid position restores searching after the refusals.
        t.send("position startpos moves e2e4");
        t.send("go");
        const std::optional<std::string> best = t.expect("bestmove");
        EXPECT_TRUE(isLegalAfter(BoardKind::STANDARD, "e2e4", bestMoveOf(best)))
            << best.value_or("");
    }

    // Depth 12 takes far longer than any wait here: every answer below comes from the reader
    // thread while the search goes on, or from the search ending on stop.
    TEST(Uci, StopAndIsReadyDuringASearch)
    {
        Transcript t;
        t.send("uci");
        t.send("setoption name Depth value 12");
        t.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5");
        t.send("go infinite");
        // Waiting for depth 2 makes sure the search is running before isready is sent.
        ASSERT_TRUE(t.expect("info depth 2"));
        t.send("isready");
        // readyok must arrive while the search is still running.
        EXPECT_TRUE(t.expect("readyok"));
        // Gives the search time to run on; no bestmove may have come out before stop.
        std::this_thread::sleep_for(200ms);
        for (const std::string& line : t.unread())
            EXPECT_FALSE(line.starts_with("bestmove")) << "before stop: " << line;

        // Latency is measured from sending stop to reading bestmove, taking in the wait for the
        // output to be collected.
        const auto stopped = std::chrono::steady_clock::now();
        t.send("stop");
        const std::optional<std::string> best = t.expect("bestmove");
        const auto latency = std::chrono::steady_clock::now() - stopped;
        ASSERT_TRUE(best);
        EXPECT_TRUE(
            isLegalAfter(BoardKind::STANDARD, "e2e4 e7e5 g1f3 b8c6 f1b5", bestMoveOf(best)));
        EXPECT_LT(latency, stopBound());
        // Printed for information only; the test's verdict rests on the bound above.
        std::printf("stop answered after %.1f ms\n",
            std::chrono::duration<double, std::milli>(latency).count());
    }

    TEST(Uci, InfiniteSearchHoldsItsMoveUntilStop)
    {
        // Depth 2 would end almost at once, so a bestmove before stop would show that infinite was
        // ignored.
        Transcript t;
        t.send("uci");
        t.send("setoption name Depth value 2");
        t.send("position startpos");
        t.send("go infinite");
        ASSERT_TRUE(t.expect("info depth 2"));
        // 300 ms with no bestmove after depth 2 has finished.
        EXPECT_FALSE(t.expect("bestmove", 300ms));
        t.send("stop");
        EXPECT_TRUE(t.expect("bestmove"));
        // quit after the answer ends the session before the Transcript is destroyed.
        t.send("quit");
    }

    // A host may send go (or setoption, or ucinewgame) right after stop, before the stopped
    // search has answered: the stopped search answers first, then the command is carried out. Every
    // go gets exactly one bestmove, in the order of the go commands (the sides to move alternate,
    // so a bestmove shows its go).
    TEST(Uci, GoRightAfterStopIsAnsweredInTurn)
    {
        Transcript t;
        t.send("uci");
        // Depth 30 keeps "go" and "go infinite" running until stop; "go depth 1" and "go movetime
        // 5" may end by themselves before it.
        t.send("setoption name Depth value 30");
        t.send("isready");
        ASSERT_TRUE(t.expect("readyok"));
        const char* const positions[] = { "startpos", "startpos moves e2e4" };
        const char* const goes[] = { "go infinite", "go depth 1", "go movetime 5", "go" };
        // 40 position/go/stop triples plus one final go, so 41 bestmoves are expected.
        constexpr int PAIRS = 40;
        for (int i = 0; i < PAIRS; ++i) {
            // Positions alternate with i % 2 and go forms cycle with i % 4: for example i = 5
            // sends "startpos moves e2e4" with "go depth 1".
            t.send(std::string("position ") + positions[i % 2]);
            t.send(goes[i % 4]);
            t.send("stop");
        }
        // The final go searches one ply and ends without a stop.
        t.send("setoption name Depth value 1");
        t.send("position startpos");
        t.send("go");
        std::vector<std::string> answers;
        // i runs from 0 to PAIRS inclusive: 41 answers, in the order read.
        for (int i = 0; i <= PAIRS; ++i) {
            const std::optional<std::string> best = t.expect("bestmove");
            ASSERT_TRUE(best) << "no answer to go " << i;
            answers.push_back(bestMoveOf(best));
        }
        // Once readyok has come, any further bestmove or error line before it is unread and caught
        // by the loop below.
        t.send("isready");
        ASSERT_TRUE(t.expect("readyok"));
        for (const std::string& line : t.unread()) {
            EXPECT_FALSE(line.starts_with("bestmove")) << "one bestmove too many: " << line;
            EXPECT_FALSE(line.starts_with("info string error")) << line;
        }
        for (int i = 0; i <= PAIRS; ++i) {
            // Odd i before the last uses the position after e2e4 and needs a Black move; others
            // need a White move from the start. For example, i = 3 is checked after "e2e4" and i =
            // 40 from the start. The two sides' moves start from different ranks, so an answer out
            // of order fails.
            const std::string moves = i < PAIRS && i % 2 == 1 ? "e2e4" : "";
            EXPECT_TRUE(isLegalAfter(BoardKind::STANDARD, moves, answers[i]))
                << "go " << i << " answered '" << answers[i] << "'";
        }
    }

    // Depth 30 never ends by itself: a bestmove shows that the clock stopped the search. The
    // bound below the game's three seconds catches a budget that spends the whole clock.
    TEST(Uci, ClockLimitsTheSearch)
    {
        Transcript t;
        t.send("uci");
        t.send("setoption name Depth value 30");
        t.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6");
        const auto start = std::chrono::steady_clock::now();
        // Three seconds each and no increment; the engine must budget a fraction of that.
        t.send("go wtime 3000 btime 3000 winc 0 binc 0");
        ASSERT_TRUE(t.expect("bestmove"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, patient(2500ms));
        // movetime must also end the depth-30 search.
        t.send("go movetime 200");
        ASSERT_TRUE(t.expect("bestmove"));
    }

    TEST(Uci, ConfigFileReplacesTheConfiguration)
    {
        // The file lives in gtest's temporary directory; it is removed at the end, though an
        // earlier failed ASSERT leaves it behind.
        const std::string path = testing::TempDir() + "uci_config.properties";
        Transcript t;
        t.send("uci");
        // The temporary ofstream is flushed and closed at the end of its statement, so the file is
        // complete before setoption reads it.
        const auto load = [&](const std::string& text) {
            std::ofstream(path) << text;
            return t.replyTo("setoption name ConfigFile value " + path, "isready", "readyok");
        };
        // The tuning run's one-line form, at depth 2.
        EXPECT_EQ(load("depth=2.0,Pawn=1.0,Knight=3.0,Bishop=3.0,Rook=5.0,Queen=9.0,King=1000.0,"
                       "Chancellor=8.5,Archbishop=6.0,material=1.0,safety=0.15,mobility=0.01,"),
            std::vector<std::string> {});
        // This file lacks most of the keys in the line above, and loading it must fail with one
        // error line and keep the old configuration.
        const std::vector<std::string> missing = load("depth = 4\nPawn = 1.0\n");
        ASSERT_EQ(missing.size(), 1U);
        EXPECT_TRUE(missing[0].starts_with("info string error: configuration file")) << missing[0];
        // The depth-2 configuration is still the one in force.
        t.send("position startpos");
        t.send("go");
        ASSERT_TRUE(t.expect("bestmove"));
        // A second "uci" reports option defaults from the configuration in force: a Depth default
        // of 2 shows the depth-4 file was not applied.
        t.send("uci");
        EXPECT_TRUE(t.expect("option name Depth type spin default 2 "));
        std::remove(path.c_str());
    }

} // namespace
} // namespace chess::protocols::test
