/*
 * Drives the XBoard side of EngineSession through a Transcript, checking the feature handshake,
 * the moves the engine answers with, the thinking output, the game-result lines and the error
 * lines. XboardSession runs the handshake and sets one thread and a two-ply search, and its
 * reply() uses "ping 99"/"pong 99" as the marker, the way the UCI tests use isready/readyok, so a
 * command that should print nothing can be checked. Moves are checked by replaying them with
 * isLegalAfter, since a search's choice is not fixed. Most tests work in force mode so that only
 * "go" makes the engine move.
 */
#include <chrono>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "Transcript.h"
#include "protocols/LevelBrain.h"
#include "protocols/Words.h"

namespace chess::protocols::test {
namespace {

    using namespace std::chrono_literals;

    // Skips the 5 characters of "move " and keeps the move; any other line, or none, gives an
    // empty string.
    std::string moveOf(const std::optional<std::string>& line)
    {
        return line && line->starts_with("move ") ? line->substr(5) : "";
    }

    // A session past the handshake, searching two plies with one worker.
    struct XboardSession : Transcript
    {
        // Sends the handshake, then waits for "feature done=1" so that the feature lines are read
        // before the options are set, and later reads start after them.
        explicit XboardSession(std::unique_ptr<Brain> brain = std::make_unique<MinimaxBrain>())
            : Transcript(std::move(brain))
        {
            send("xboard");
            send("protover 2");
            expect("feature done=1");
            send("option Threads=1");
            send("option Depth=2");
        }
        std::vector<std::string> reply(std::string_view line)
        {
            return replyTo(line, "ping 99", "pong 99");
        }
    };

    // Five lines come before pong: the features, the Threads option, Depth, ConfigFile and done.
    TEST(Xboard, AnnouncesFeaturesAndAnswersPing)
    {
        Transcript t;
        t.send("xboard");
        const std::vector<std::string> lines = t.replyTo("protover 2", "ping 1", "pong 1");
        // lines[1] is not compared; in the UCI handshake the Threads default depends on the
        // machine.
        ASSERT_EQ(lines.size(), 5U);
        EXPECT_EQ(lines[0],
            "feature ping=1 setboard=1 usermove=1 sigint=0 sigterm=0 colors=0 analyze=0 "
            "myname=\"test-engine 1.0\" variants=\"normal,gothic\"");
        EXPECT_EQ(lines[2], "feature option=\"Depth -spin 4 1 30\"");
        EXPECT_EQ(lines[3], "feature option=\"ConfigFile -file \"");
        EXPECT_EQ(lines[4], "feature done=1");
    }

    TEST(Xboard, AnswersTheUsersMovesOnBothBoards)
    {
        XboardSession t;
        t.send("new");
        // post turns thinking output on, so a depth-2 line precedes the move.
        t.send("post");
        t.unread();
        t.send("usermove e2e4");
        // With Depth 2 from the fixture, the deepest thinking line starts with "2 ".
        const std::optional<std::string> thinking = t.expect("2 ");
        ASSERT_TRUE(thinking);
        // Four numbers and a one-move line in 8x8 squares; the field order is given in the comment
        // below.
        EXPECT_TRUE(
            std::regex_match(*thinking, std::regex(R"(2 -?\d+ \d+ \d+ [a-h][1-8][a-h][1-8])")))
            << *thinking;
        const std::optional<std::string> reply = t.expect("move ");
        EXPECT_TRUE(isLegalAfter(BoardKind::STANDARD, "e2e4", moveOf(reply)));
        // Thinking output came first: ply, score in centipawns, time in centiseconds, nodes, line.
        t.send("nopost");
        t.send("new");
        t.unread();
        // The variant must follow "new", which starts the game on the Gothic board.
        t.send("variant gothic");
        t.send("usermove e2e4");
        const std::optional<std::string> gothic = t.expect("move ");
        EXPECT_TRUE(isLegalAfter(BoardKind::GOTHIC, "e2e4", moveOf(gothic))) << *gothic;
        // j2j3 uses the tenth file, which exists only on the 10x8 board, so an answer shows the
        // Gothic game went on.
        t.send("usermove j2j3");
        EXPECT_TRUE(t.expect("move "));
    }

    TEST(Xboard, ForceGoUndoAndRemove)
    {
        XboardSession t;
        t.send("new");
        t.send("force");
        // In force mode a move is taken without an answer; the bare "e2e4" is read as a move just
        // like "usermove e7e5".
        EXPECT_EQ(t.reply("e2e4"), std::vector<std::string> {});
        EXPECT_EQ(t.reply("usermove e7e5"), std::vector<std::string> {});
        // undo takes back e7e5, leaving Black to move.
        t.send("undo");
        t.send("go"); // Black to move after 1. e4
        const std::string black = moveOf(t.expect("move "));
        EXPECT_TRUE(isLegalAfter(BoardKind::STANDARD, "e2e4", black)) << black;
        // force stops the engine from moving again; remove then takes back two plies, e2e4 and the
        // engine's reply, back to 0.
        t.send("force");
        t.send("remove"); // back to the start: White to move
        t.send("go");
        const std::string white = moveOf(t.expect("move "));
        EXPECT_TRUE(isLegalAfter(BoardKind::STANDARD, "", white)) << white;
    }

    // The user's under-promotions, the chancellor's and archbishop's on the Gothic board, are
    // read and the engine answers them with a legal move.
    TEST(Xboard, ReadsEveryPromotionOnBothBoards)
    {
        struct Case
        {
            const char* variant;
            BoardKind kind;
            const char* moves;
        };
        const Case cases[] = {
            { "normal", BoardKind::STANDARD,
                "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8n g7g5 h2h4 g5h4 g2g3 h4g3 h1h2 g3h2 "
                "f1g2 h2g1r" },
            { "gothic", BoardKind::GOTHIC,
                "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8c d8a8 e2e4 i7i5 e4e5 i5i4 e5e6 i4i3 "
                "e6f7 f8f7 b2b3 i3h2 b3b4 h2g1a" },
            { "gothic", BoardKind::GOTHIC, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7b8a" },
        };
        XboardSession t;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.moves);
            t.send("new");
            t.send(std::string("variant ") + c.variant);
            t.send("force");
            // The moves are fed one by one, each with an empty reply, in force mode so the engine
            // does not answer them.
            std::istringstream words(c.moves);
            for (std::string move; words >> move;)
                EXPECT_EQ(t.reply("usermove " + move), std::vector<std::string> {}) << move;
            // go makes the engine play the side to move after the whole line.
            t.send("go");
            const std::string reply = moveOf(t.expect("move "));
            EXPECT_TRUE(isLegalAfter(c.kind, c.moves, reply)) << reply;
        }
    }

    TEST(Xboard, SetboardOnBothBoards)
    {
        struct Case
        {
            const char* variant;
            const char* fen;
            const char* move;
            const char* result;
        };
        // Black to move and mate in one: a move for White would be read as the wrong side's.
        const Case cases[] = {
            { "normal", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "move a8a1", "0-1 {Black mates}" },
            { "gothic", "r8k/10/10/10/10/10/7PPP/8K1 b - - 0 1", "move a8a1", "0-1 {Black mates}" },
            { "normal", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "move a1a8", "1-0 {White mates}" },
        };
        XboardSession t;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fen);
            t.send("new");
            t.send(std::string("variant ") + c.variant);
            t.send("force");
            // setboard in force mode is accepted without a word.
            EXPECT_EQ(t.reply(std::string("setboard ") + c.fen), std::vector<std::string> {});
            t.send("go");
            // post is off, so the mating move is the only line up to "move ".
            EXPECT_EQ(t.until("move "), std::vector<std::string> { c.move });
            // The result line follows the mating move directly.
            EXPECT_EQ(t.until(c.result), std::vector<std::string> { c.result });
        }
    }

    // Thinking output gives a mate in N as 100000 + N and being mated in N as -100000 - N, as
    // XBoard reads them, at the classic level and a strong one; a strong level also plays a
    // set-up en passant capture that is the only legal move.
    TEST(Xboard, PostsMatesInTheMateConventionAtEveryLevel)
    {
        struct Case
        {
            const char* level;
            const char* fen;
            const char* move; // "move " for any
            const char* score; // of the deepest depth; nullptr: not asked
        };
        const Case cases[] = {
            { "Standard", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "move a8a1", "100001" },
            { "Standard", "k7/8/1K6/4p3/8/8/8/7R b - - 0 1", "move ", "-100001" },
            { "Hard", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "move a8a1", "100001" },
            { "Hard", "k7/8/1K6/4p3/8/8/8/7R b - - 0 1", "move ", "-100001" },
            { "Hard", "k5r1/8/4p3/3pP3/8/8/r7/7K w - d6 0 1", "move e5d6", nullptr },
        };
        // Captures the score, the second field of a thinking line.
        const std::regex thinking(R"(\d+ (-?\d+) \d+ \d+ .*)");
        // LevelBrain is the brain that takes the Level option.
        XboardSession t(std::make_unique<LevelBrain>());
        t.send("post");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.level) + ": " + c.fen);
            t.send("new");
            t.send("force");
            t.send(std::string("option Level=") + c.level);
            t.send(std::string("setboard ") + c.fen);
            // sd 4 limits the search to four plies, over the fixture's Depth of 2.
            t.send("sd 4");
            t.unread();
            t.send("go");
            const std::vector<std::string> lines = t.until("move ", 60s);
            ASSERT_FALSE(lines.empty());
            // A case's move of "move " accepts any move.
            EXPECT_TRUE(lines.back().starts_with(c.move)) << lines.back();
            std::string last;
            for (const std::string& line : lines) {
                std::smatch m;
                if (std::regex_match(line, m, thinking))
                    last = m[1];
            }
            // The en passant case asks only for the move, not the score.
            if (c.score) {
                EXPECT_EQ(last, c.score);
            }
        }
    }

    TEST(Xboard, AnnouncesTheEndOfAGame)
    {
        struct Case
        {
            const char* variant;
            const char* fen; // the start when null
            const char* moves;
            const char* result;
        };
        const Case cases[] = {
            { "normal", nullptr, "f2f3 e7e5 g2g4 d8h4", "0-1 {Black mates}" },
            { "normal", nullptr,
                "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 "
                "b8c8 f7g6 c8e6",
                "1/2-1/2 {Stalemate}" },
            { "normal", "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", "f1f8", "1-0 {White mates}" },
            { "normal", "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", "f1f7", "1/2-1/2 {Stalemate}" },
            // The start stands for the third time.
            { "normal", nullptr, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8",
                "1/2-1/2 {Draw by repetition}" },
            { "gothic", nullptr, "b1c3 b8c6 c3b1 c6b8 b1c3 b8c6 c3b1 c6b8",
                "1/2-1/2 {Draw by repetition}" },
            { "normal", "7k/8/8/8/8/8/8/R6K w - - 99 80", "a1a2",
                "1/2-1/2 {Draw by fifty-move rule}" },
            { "normal", "7k/8/8/8/8/8/6r1/K4B2 w - - 0 1", "f1g2",
                "1/2-1/2 {Draw by insufficient material}" },
            { "gothic", "9k/10/10/10/10/10/8r1/K6B2 w - - 0 1", "h1i2",
                "1/2-1/2 {Draw by insufficient material}" },
        };
        XboardSession t;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.variant) + ": " + (c.fen ? c.fen : "start") + " " + c.moves);
            t.send("new");
            t.send(std::string("variant ") + c.variant);
            t.send("force");
            // Without setboard the game starts from the initial position of the variant.
            if (c.fen)
                t.send(std::string("setboard ") + c.fen);
            std::vector<std::string> lines;
            // Each move is sent alone; only the last one ends the game, so only its reply may hold
            // the result.
            for (const std::string_view move : splitWords(c.moves)) {
                for (std::string& line : t.reply("usermove " + std::string(move)))
                    lines.push_back(std::move(line));
            }
            // Exactly one line over the whole game: the result, and no move from the engine.
            EXPECT_EQ(lines, std::vector<std::string> { c.result });
        }
        // The engine's own mating move, and nothing after it: two plies see mate in one.
        t.send("new");
        t.send("force");
        // Sent without waiting: in force mode these moves print nothing.
        for (const char* move : { "f2f3", "e7e5", "g2g4" })
            t.send(std::string("usermove ") + move);
        t.unread();
        t.send("go");
        // d8h4 is the queen's mate after f3, e5, g4.
        EXPECT_EQ(t.expect("move "), "move d8h4");
        // The result follows the move from the search's thread: wait for it, not just read.
        EXPECT_EQ(t.until("0-1"), std::vector<std::string> { "0-1 {Black mates}" });
        // The host's result command is taken without a reply.
        EXPECT_EQ(t.reply("result 0-1 {Black mates}"), std::vector<std::string> {});
        // Asked to move in a position that is over already: the result line, and no move.
        const std::pair<const char*, const char*> over[] = {
            { "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}" },
            { "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "1-0 {White mates}" },
        };
        for (const auto& [fen, result] : over) {
            SCOPED_TRACE(fen);
            t.send("new");
            t.send("force");
            t.send(std::string("setboard ") + fen);
            // go in a finished game answers the result line alone, with no move.
            EXPECT_EQ(t.reply("go"), std::vector<std::string> { result });
        }
    }

    TEST(Xboard, BadInputIsOneErrorLineAndChangesNothing)
    {
        struct Case
        {
            const char* line;
            const char* reply;
        };
        const Case cases[] = {
            { "usermove e2e5", "Illegal move: e2e5" },
            { "usermove e7e5", "Illegal move: e7e5" },
            { "e2", "Error (unknown command): e2" },
            { "frobnicate now", "Error (unknown command): frobnicate now" },
            { "variant shogi", "Error (unsupported variant): variant shogi" },
            { "level 40 five 0", "Error (bad level" },
            { "level 40 5:7 0", "Error (bad level" },
            { "st 0", "Error (bad time" },
            { "sd -1", "Error (bad depth" },
            { "time soon", "Error (bad time" },
            { "undo", "Error (command not legal now): undo" },
            { "option Threads=0", "Error (Threads must be an integer from 1 to 256" },
            { "option Frobs=1", "Error (unknown option 'Frobs'" },
            { "setboard", "tellusererror Illegal position: bad FEN \"\": expected 6 fields" },
            { "setboard 8/8/8 w - -", "tellusererror Illegal position: bad FEN \"8/8/8 w - -\"" },
            { "setboard 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",
                "tellusererror Illegal position: bad FEN" },
            { "setboard rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1",
                "tellusererror Illegal position: a FEN of the 10x8 board in a game of normal "
                "chess" },
        };
        // force keeps the engine from moving between the bad lines.
        XboardSession t;
        t.send("new");
        t.send("force");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            const std::vector<std::string> reply = t.reply(c.line);
            // Exactly one line per bad line; the prefix check allows detail after it.
            ASSERT_EQ(reply.size(), 1U);
            EXPECT_TRUE(reply[0].starts_with(c.reply)) << reply[0];
        }
        // Nothing changed the start position, so go must answer a legal White move.
        t.send("go");
        EXPECT_TRUE(isLegalAfter(BoardKind::STANDARD, "", moveOf(t.expect("move "))));
    }

    TEST(Xboard, MoveNowAndTheClock)
    {
        XboardSession t;
        // Depth 12 overrides the fixture's 2, so the search cannot end before "?".
        t.send("option Depth=12");
        t.send("new");
        t.send("post");
        t.send("force");
        t.send("usermove e2e4");
        t.send("go");
        ASSERT_TRUE(t.expect("2 ")); // the first depth is done
        std::this_thread::sleep_for(100ms);
        const auto asked = std::chrono::steady_clock::now();
        // "?" asks the engine to move now with the best move found so far.
        t.send("?");
        const std::optional<std::string> move = t.expect("move ");
        EXPECT_LT(std::chrono::steady_clock::now() - asked, stopBound());
        EXPECT_TRUE(isLegalAfter(BoardKind::STANDARD, "e2e4", moveOf(move)));

        // Three seconds for the game: a move in about a thirtieth of them. Depth 12 would take
        // far longer, so the move shows that the clock ended the search; the bound catches a
        // budget that spends the whole clock.
        t.send("level 0 0:03 0");
        // time is in centiseconds: 300 is the three seconds of the level.
        t.send("time 300");
        const auto start = std::chrono::steady_clock::now();
        // The engine is no longer in force mode after "go", so this move for White gets an answer
        // for Black.
        t.send("usermove d2d4");
        EXPECT_TRUE(t.expect("move "));
        EXPECT_LT(std::chrono::steady_clock::now() - start, patient(2500ms));
    }

} // namespace
} // namespace chess::protocols::test
